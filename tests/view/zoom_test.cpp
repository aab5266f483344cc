// The zoom commands on the margin positions: steps, bounds, 16-bit sums.

#include "view/zoom.h"

#include <gtest/gtest.h>

using namespace zorvell;

namespace {

TEST(ZoomTest, UniformMarginsSetEveryPosition) {
    struct Case {
        std::int16_t percent;
        MarginPositions expected;
    };
    const Case cases[] = {
        {0, {4950, 0, 4950, 0}},  // 最大
        {50, {4900, 50, 4900, 50}},  // ﾃﾞﾌｫﾙﾄに戻す: the start-up positions
        {4950, {0, 4950, 0, 4950}},  // 最小
        {25, {4925, 25, 4925, 25}},
        // Beyond the bounds the up-downs keep their ends.
        {5000, {0, 4950, 0, 4950}},
        {-100, {4950, 0, 4950, 0}},
        // 4950 - (-32768) wraps to a negative 16-bit value: position 0.
        {-32768, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(UniformMargins(c.percent), c.expected) << c.percent;
    EXPECT_EQ(UniformMargins(kStartUpMarginPercent), MarginPositions{});
}

TEST(ZoomTest, EnlargeAndReduceMoveEachMarginByTwentyFiveWithinItsBounds) {
    struct Case {
        MarginPositions before, enlarged, reduced;
    };
    const Case cases[] = {
        {{4900, 50, 4900, 50}, {4925, 25, 4925, 25}, {4875, 75, 4875, 75}},  // start-up
        {{4950, 0, 4950, 0}, {4950, 0, 4950, 0}, {4925, 25, 4925, 25}},  // maximum view
        {{0, 4950, 0, 4950}, {25, 4925, 25, 4925}, {0, 4950, 0, 4950}},  // minimum view
        {{4940, 10, 10, 4940}, {4950, 0, 35, 4915}, {4915, 35, 0, 4950}},  // each stops at its own bound
        // One margin moved alone keeps its distance from the others.
        {{4850, 50, 4900, 50}, {4875, 25, 4925, 25}, {4825, 75, 4875, 75}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnlargedView(c.before), c.enlarged);
        EXPECT_EQ(ReducedView(c.before), c.reduced);
    }
}

TEST(ZoomTest, TwoEnlargementsFromStartUpEqualTheMaximumView) {
    const MarginPositions twice = EnlargedView(EnlargedView(MarginPositions{}));
    EXPECT_EQ(twice, UniformMargins(0));
    EXPECT_EQ(EnlargedView(twice), twice);
}

}  // namespace
