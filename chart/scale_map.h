#pragma once
// Maps axis values to device coordinates and back. Works in long double so
// that ranges whose width overflows a double (-1.7e308 … 1.7e308) still map.
// Toolkit-free.

namespace zorvell::chart {

class ScaleMap {
public:
    ScaleMap() = default;
    // Value s1 goes to p1, s2 to p2; p2 < p1 is fine (the left axis grows upwards).
    ScaleMap(long double s1, long double s2, double p1, double p2);

    void setScaleInterval(long double s1, long double s2);
    void setPaintInterval(double p1, double p2);

    long double s1() const { return s1_; }
    long double s2() const { return s2_; }
    double p1() const { return p1_; }
    double p2() const { return p2_; }

    // Value to device coordinate. Non-finite values give non-finite results;
    // callers skip them.
    double transform(long double value) const;
    // Device coordinate to value.
    long double invTransform(double position) const;

private:
    long double s1_ = 0.0L;
    long double s2_ = 1.0L;
    double p1_ = 0.0;
    double p2_ = 1.0;
};

}  // namespace zorvell::chart
