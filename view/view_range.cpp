/*
 * Finds the smallest and largest x and y of the points and widens each span by its two margins.
 * Both public overloads go through RangeOf and differ only in where y comes from; x is read from
 * the table either way.
 */
#include "view_range.h"

#include "percent.h"

namespace zorvell {

namespace {

struct Extent {
    long double min, max;
};

// One pass: a value above the running maximum becomes the maximum, otherwise
// one below the running minimum becomes the minimum; ties change nothing.
template <typename Get>
Extent ExtentOf(int count, Get get) {
    // Item 1 is read whatever the count, so there must be at least one point.
    Extent e{get(1), get(1)};
    for (int i = 2; i <= count; ++i) {
        const long double v = get(i);
        if (v > e.max) {
            // A new maximum cannot also be a new minimum, since min never exceeds max; hence the
            // else.
            e.max = v;
        } else if (v < e.min) {
            e.min = v;
        }
    }
    return e;
}

template <typename GetY>
ViewRange RangeOf(const PointTable& t, GetY getY, const MarginPositions& p) {
    const Extent x = ExtentOf(t.ParamCount, [&](int i) { return t.X(i); });
    const Extent y = ExtentOf(t.ParamCount, getY);
    // The minimum sides count backwards: position kMarginPositionMax means no margin, and lower
    // positions widen it.
    const std::int32_t xMinFactor = kMarginPositionMax - std::int32_t{p.xMin};
    const std::int32_t xMaxFactor = p.xMax;
    const std::int32_t yMinFactor = kMarginPositionMax - std::int32_t{p.yMin};
    const std::int32_t yMaxFactor = p.yMax;

    ViewRange r;
    // With x from 2 to 12 and a factor of 25, the margin is 25 * 10 * 0.01, so xMin is about -0.5.
    // A zero span gives no margin at any factor, leaving both ends equal.
    r.xMin = x.min - (static_cast<long double>(xMinFactor) * (x.max - x.min)) * kPercent;
    r.xMax = x.max + (static_cast<long double>(xMaxFactor) * (x.max - x.min)) * kPercent;
    r.yMin = y.min - (static_cast<long double>(yMinFactor) * (y.max - y.min)) * kPercent;
    r.yMax = y.max + (static_cast<long double>(yMaxFactor) * (y.max - y.min)) * kPercent;
    return r;
}

}  // namespace

ViewRange ComputeViewRange(const PointTable& t, const MarginPositions& p) {
    return RangeOf(
        t, [&](int i) { return t.Y(i); }, p);
}

ViewRange ComputeViewRange(const PointTable& t, const long double* y, const MarginPositions& p) {
    return RangeOf(
        t, [&](int i) { return y[i - 1]; }, p);
}

}  // namespace zorvell
