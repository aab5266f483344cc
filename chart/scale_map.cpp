/*
 * Converts linearly between a value interval and a paint interval, both directions reading the
 * same four stored ends.
 */
#include "chart/scale_map.h"

namespace zorvell::chart {

ScaleMap::ScaleMap(long double s1, long double s2, double p1, double p2)
    : s1_(s1), s2_(s2), p1_(p1), p2_(p2) {}

void ScaleMap::setScaleInterval(long double s1, long double s2) {
    s1_ = s1;
    s2_ = s2;
}

void ScaleMap::setPaintInterval(double p1, double p2) {
    p1_ = p1;
    p2_ = p2;
}

double ScaleMap::transform(long double value) const {
    const long double ds = s2_ - s1_;
    // An empty scale interval puts every value in the middle rather than at infinity.
    if (ds == 0) return (p1_ + p2_) / 2;
    // With 0 … 10 mapped onto 100 … 0, value 2.5 gives 100 + 0.25 × (-100) = 75.
    return static_cast<double>(p1_ + (value - s1_) / ds * (static_cast<long double>(p2_) - p1_));
}

long double ScaleMap::invTransform(double position) const {
    const long double dp = static_cast<long double>(p2_) - p1_;
    // A paint interval of no length would divide by zero, so every position then reads as s1.
    if (dp == 0) return s1_;
    return s1_ + (position - static_cast<long double>(p1_)) / dp * (s2_ - s1_);
}

}  // namespace zorvell::chart
