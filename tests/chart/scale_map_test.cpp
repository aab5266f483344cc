// Value-to-pixel maps: both directions, over huge, tiny and inverted intervals.

#include "chart/scale_map.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace zorvell::chart {
namespace {

struct MapCase {
    long double s1, s2;
    double p1, p2;
};

const MapCase kMaps[] = {
    {-7, 13, 40, 490},  // bottom axis of the sample
    {-96, 248, 270, 25},  // left axis: values grow upwards
    {0, 1e-300L, 0, 500},
    {-1e300L, 1e300L, 0, 500},
    {-1.7e308L, 1.7e308L, 10, 410},  // max - min overflows a double
    {-DBL_MAX, DBL_MAX, 300, 0},
    {1, 1.000000001L, 0, 1000},
};

TEST(ScaleMapTest, EndsMapToTheirPixels) {
    for (const MapCase& c : kMaps) {
        const ScaleMap map(c.s1, c.s2, c.p1, c.p2);
        EXPECT_DOUBLE_EQ(map.transform(c.s1), c.p1);
        EXPECT_DOUBLE_EQ(map.transform(c.s2), c.p2);
        EXPECT_EQ(map.invTransform(c.p1), c.s1);
        EXPECT_NEAR(static_cast<double>((map.invTransform(c.p2) - c.s2) / (c.s2 - c.s1)), 0.0, 1e-15);
    }
}

TEST(ScaleMapTest, RoundTripsBothWays) {
    for (const MapCase& c : kMaps) {
        const ScaleMap map(c.s1, c.s2, c.p1, c.p2);
        const long double width = c.s2 - c.s1;
        for (double f : {-0.5, 0.0, 0.1, 0.37, 0.5, 0.999, 1.0, 2.0}) {
            const long double value = c.s1 + f * width;
            const double pixel = map.transform(value);
            // A millionth of a pixel, a billionth of the width: far below what
            // a screen or a zoom can tell apart, whatever the magnitudes.
            EXPECT_NEAR(pixel, c.p1 + f * (c.p2 - c.p1), 1e-6);
            EXPECT_NEAR(static_cast<double>((map.invTransform(pixel) - value) / width), 0.0, 1e-9);
            const double p = c.p1 + f * (c.p2 - c.p1);
            EXPECT_NEAR(map.transform(map.invTransform(p)), p, 1e-6);
        }
    }
}

TEST(ScaleMapTest, KeepsOrder) {
    const ScaleMap up(-96, 248, 270, 25);
    EXPECT_GT(up.transform(0), up.transform(100));  // larger y is higher on screen
    const ScaleMap right(-7, 13, 40, 490);
    EXPECT_LT(right.transform(0), right.transform(1));
}

TEST(ScaleMapTest, EmptyIntervalsGiveFiniteResults) {
    const ScaleMap flat(5, 5, 0, 100);
    EXPECT_DOUBLE_EQ(flat.transform(5), 50);
    EXPECT_TRUE(std::isfinite(flat.transform(7)));
    const ScaleMap point(0, 10, 40, 40);
    EXPECT_EQ(point.invTransform(40), 0);
}

}  // namespace
}  // namespace zorvell::chart
