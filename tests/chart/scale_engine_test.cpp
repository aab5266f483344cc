// Axis ticks: nice steps, tick values and labels over the whole double range.

#include "chart/scale_engine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace zorvell::chart {
namespace {

// Checks how two axis ends become labelled ticks: DrawableRange turns them into a finite range of
// non-zero width, DivideScale places ticks in it at a nice step, and TickLabel writes each tick as
// text. NiceStep is also tested by itself, against the two helpers below, which work out niceness
// independently. Values run from denormals to DBL_MAX, with NaN and infinities, so sums are done
// in long double and tolerances are mostly relative to the step or width.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 1, 2 or 5 times a power of ten.
bool IsNice(long double step) {
    // Scales the step to its leading digit. If log10 of an exact power of ten comes out a hair
    // low, floor picks the decade below and the quotient is 10 instead of 1, which is why 10 is
    // accepted too.
    const long double power = std::pow(10.0L, std::floor(std::log10(step)));
    for (long double m : {1.0L, 2.0L, 5.0L, 10.0L}) {
        if (std::fabs(step / power - m) < 1e-12L) return true;
    }
    return false;
}

// The nice step just below a nice step.
long double NiceBelow(long double step) {
    // The nudge keeps an exact power of ten in its own decade. Without it, 100 could give power 10
    // and m 10, and the answer would be 5 instead of 50.
    const long double power = std::pow(10.0L, std::floor(std::log10(step) + 1e-12L));
    const long double m = std::round(step / power);
    if (m == 5) return 2 * power;
    if (m == 2) return power;
    return power / 2;
}

TEST(NiceStepTest, IsTheSmallestNiceStepWithinTheIntervalCount) {
    for (int exponent = -310; exponent <= 307; exponent += 7) {
        for (long double mantissa : {1.0L, 1.5L, 2.0L, 3.3L, 5.0L, 7.2L, 9.99L}) {
            for (int intervals : {1, 3, 4, 7, 10, 25}) {
                const long double width = mantissa * std::pow(10.0L, exponent);
                const long double step = NiceStep(width, intervals);
                SCOPED_TRACE(testing::Message()
                             << "width " << static_cast<double>(width) << " intervals " << intervals);
                ASSERT_TRUE(std::isfinite(step));
                EXPECT_TRUE(IsNice(step)) << static_cast<double>(step);
                // Up to a rounding hair of the range's ends.
                EXPECT_LE(width / step, intervals * (1 + 1e-9L));
                // Proves the step is the smallest: the next nice step down must need too many
                // intervals. Width 10 with 5 intervals gives step 2, exactly 5 intervals, while
                // step 1 would need 10. The last factor forgives rounding when that quotient lands
                // right on the limit.
                EXPECT_GT(width / NiceBelow(step), intervals * (1 + 1e-9L) * (1 - 1e-12L));
            }
        }
    }
}

TEST(NiceStepTest, KnownSteps) {
    struct Case {
        long double width;
        int intervals;
        long double step;
    };
    // Worked by hand: 344 over 7 intervals takes 50 (6.88 intervals), since 20 would need 17.2.
    // Widths are long double because 3.4e308, the span from -1.7e308 to 1.7e308, does not fit a
    // double.
    const Case cases[] = {
        {10, 10, 1},
        {10, 5, 2},
        {10, 4, 5},
        {10, 1, 10},
        {20, 11, 2},
        {344, 7, 50},
        {1000, 11, 100},
        {0.3L, 3, 0.1L},
        {7, 1, 10},
        {1e-300L, 10, 1e-301L},
        {3.4e308L, 7, 5e307L},
        // An interval count outside what an axis can show is clamped.
        {10, 0, 10},
        {10, -5, 10},
        {10, 1000000, 0.2L},
    };
    for (const Case& c : cases) {
        const long double step = NiceStep(c.width, c.intervals);
        // Compares the ratio with 1, because an absolute tolerance would accept any tiny step near
        // 1e-301 and be far too strict near 5e307.
        EXPECT_NEAR(static_cast<double>(step / c.step), 1.0, 1e-12)
            << static_cast<double>(c.width) << " / " << c.intervals;
    }
}

struct RangeCase {
    const char* name;
    double minimum;
    double maximum;
};

// Each entry strains one thing: spans that overflow a double, denormals, no width, or missing
// ends. From 1 to 1 + 4e-16 every value reads "1" at fifteen digits, so distinct labels are
// possible only if the range is widened.
const RangeCase kRanges[] = {
    {"unit", 0, 1},
    {"sample x", -7, 13},
    {"sample y", -96, 248},
    {"widest margins y", -8524, 8676},
    {"small positive", 1e-6, 0.000123},
    {"tiny", 1e-300, 2e-300},
    {"tiny from zero", 0, 1e-300},
    {"denormal", -5e-310, 5e-310},
    {"negative tiny", -1e-300, -5e-301},
    {"negative", -250, -3},
    {"huge", -1e300, 1e300},
    {"near overflow", -1.7e308, 1.7e308},
    {"whole double range", -DBL_MAX, DBL_MAX},
    {"narrow at huge magnitude", 1e300, 1.0000001e300},
    {"narrow at one", 1, 1.000001},
    {"zero width", 3, 3},
    {"zero width at zero", 0, 0},
    {"zero width tiny", 1e-300, 1e-300},
    {"zero width huge negative", -1e300, -1e300},
    {"zero width at max", DBL_MAX, DBL_MAX},
    {"narrower than 15 digits", 1, 1 + 4e-16},
    {"not a number", kNaN, kNaN},
    {"infinite", -kInf, kInf},
    {"half infinite", -kInf, 5},
    {"half not a number", 2, kNaN},
};

TEST(DivideScaleTest, TicksAreFiniteEvenAndDistinctlyLabelled) {
    for (const RangeCase& c : kRanges) {
        const ScaleRange range = DrawableRange(c.minimum, c.maximum);
        // Fatal checks, since ticks and slack mean nothing on an infinite or empty range.
        ASSERT_TRUE(std::isfinite(range.lower) && std::isfinite(range.upper)) << c.name;
        ASSERT_LT(range.lower, range.upper) << c.name;
        for (int intervals : {1, 2, 5, 10, 40, 1000}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << intervals << " intervals");
            const ScaleDiv div = DivideScale(range, intervals);
            ASSERT_GE(div.ticks.size(), 2u);
            ASSERT_LE(div.ticks.size(), static_cast<std::size_t>(kMaxTicks));
            // N intervals have N + 1 ticks, but small counts may go up to 6 ticks because two are
            // required. For -7 to 13 and one interval, step 20 would put only 0 inside the range,
            // so a finer step is needed.
            EXPECT_LE(div.ticks.size(), static_cast<std::size_t>(std::max(intervals, 5) + 1));
            EXPECT_TRUE(IsNice(div.step));
            // An end tick may miss the range's end by rounding alone, so the allowance is a small
            // share of the step.
            const long double slack = div.step * 1e-6L;
            std::set<std::string> labels;
            for (std::size_t i = 0; i < div.ticks.size(); ++i) {
                const long double t = div.ticks[i];
                ASSERT_TRUE(std::isfinite(t));
                EXPECT_GE(t, range.lower - slack);
                EXPECT_LE(t, range.upper + slack);
                if (i > 0) {
                    EXPECT_NEAR(static_cast<double>((t - div.ticks[i - 1]) / div.step), 1.0, 1e-9);
                }
                // The set keeps equal texts once, so a repeated label makes it smaller than the
                // tick list.
                labels.insert(TickLabel(t));
            }
            EXPECT_EQ(labels.size(), div.ticks.size()) << "labels repeat";
        }
    }
}

TEST(DivideScaleTest, DecimalStepsLabelWithoutJitter) {
    struct Case {
        double minimum, maximum;
        int intervals;
        std::vector<std::string> labels;
    };
    // Ticks are multiples of the step inside the range, not counted from its lower end: -7 to 13
    // at step 2 starts at -6 and stops at 12. The double -0.3 lies a hair above the decimal -0.3,
    // yet that tick must still appear.
    const Case cases[] = {
        {0, 1, 10, {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
        {-0.3, 0.05, 4, {"-0.3", "-0.2", "-0.1", "0"}},
        {0.6, 0.75, 3, {"0.6", "0.65", "0.7", "0.75"}},  // 0.75 - 0.6 is a hair over 0.15
        {0.6, 0.75, 2, {"0.6", "0.7"}},
        {0, 3e-300, 3, {"0", "1E-300", "2E-300", "3E-300"}},
        {-7, 13, 11, {"-6", "-4", "-2", "0", "2", "4", "6", "8", "10", "12"}},
        {1e-6, 0.000123, 7, {"2E-5", "4E-5", "6E-5", "8E-5", "0.0001", "0.00012"}},
        {-1.7e308, 1.7e308, 7, {"-1.5E308", "-1E308", "-5E307", "0", "5E307", "1E308", "1.5E308"}},
    };
    for (const Case& c : cases) {
        const ScaleDiv div = DivideScale(DrawableRange(c.minimum, c.maximum), c.intervals);
        std::vector<std::string> labels;
        for (long double t : div.ticks) labels.push_back(TickLabel(t));
        // Comparing whole lists also catches a missing, extra or misplaced tick.
        EXPECT_EQ(labels, c.labels) << c.minimum << " … " << c.maximum;
    }
}

TEST(DivideScaleTest, TickAtZeroIsExactlyZero) {
    for (const auto& [lo, hi] : {std::pair{-0.7, 0.2}, {-3e-5, 1e-5}, {-1e300, 3e300}}) {
        const ScaleDiv div = DivideScale(DrawableRange(lo, hi), 9);
        int zeros = 0;
        // Adding 0.1 repeatedly from -0.7 can leave a tiny remainder where zero belongs, which
        // would fail the equality. Negative zero equals 0, so its sign bit is tested separately.
        for (long double t : div.ticks) zeros += t == 0 && !std::signbit(t);
        EXPECT_EQ(zeros, 1) << lo << " … " << hi;
    }
}

TEST(TickLabelTest, UsesFifteenDigitNumberText) {
    // Fifteen significant digits hide the binary error in the last places; a seventeen-digit text
    // would show it.
    EXPECT_EQ(TickLabel(0.30000000000000004), "0.3");
    EXPECT_EQ(TickLabel(0.1L + 0.2L), "0.3");
    EXPECT_EQ(TickLabel(-8524), "-8524");
    EXPECT_EQ(TickLabel(0.000123), "0.000123");
    EXPECT_EQ(TickLabel(1.5e20), "1.5E20");
    EXPECT_EQ(TickLabel(0), "0");
}

TEST(DrawableRangeTest, OrdinaryRangesAreKept) {
    for (const auto& [lo, hi] : {std::pair{-7.0, 13.0}, {-1.7e308, 1.7e308}, {0.0, 1e-300}, {-5.0, -4.0}}) {
        const ScaleRange r = DrawableRange(lo, hi);
        // Exact equality is right here, as widening a double to long double loses nothing.
        EXPECT_EQ(r.lower, static_cast<long double>(lo));
        EXPECT_EQ(r.upper, static_cast<long double>(hi));
        EXPECT_EQ(r.origin, 0.0L);
    }
}

// min == max: a symmetric range around the value, with the value's tick in the middle.
TEST(DrawableRangeTest, ZeroWidthCentresTheValue) {
    // Around DBL_MAX a symmetric range must reach beyond the largest double, so its bounds can be
    // held only in the wider type. 5e-324 is the smallest positive double, the opposite extreme.
    for (double v : {0.0, 3.0, -8524.0, 1e-300, -1e-300, 1e300, -1e300, 1.234, DBL_MAX, -DBL_MAX, 5e-324}) {
        SCOPED_TRACE(v);
        const ScaleRange r = DrawableRange(v, v);
        ASSERT_LT(r.lower, r.upper);
        EXPECT_NEAR(static_cast<double>((r.lower + r.upper) / 2 - v), 0.0,
                    static_cast<double>((r.upper - r.lower) * 1e-12L));
        const ScaleDiv div = DivideScale(r, 8);
        // An odd count is what makes size / 2 the middle index: of 5 ticks, index 2 has two on
        // either side.
        ASSERT_EQ(div.ticks.size() % 2, 1u);
        // Exact, not merely near: the value itself must be a tick, so a flat series sits right on
        // a labelled line.
        EXPECT_EQ(div.ticks[div.ticks.size() / 2], static_cast<long double>(v));
        EXPECT_EQ(TickLabel(div.ticks[div.ticks.size() / 2]), TickLabel(v));
    }
}

TEST(DrawableRangeTest, NonFiniteEndsGiveAFiniteRange) {
    struct Case {
        double minimum, maximum, centre;
    };
    // One finite end alone becomes the centre, as 5 does for -infinity to 5; with no finite end
    // the centre is 0. Only strict containment is checked, so the width is left open.
    const Case cases[] = {{kNaN, kNaN, 0}, {-kInf, kInf, 0}, {kInf, kInf, 0},
                          {-kInf, 5, 5},   {2, kNaN, 2},     {kNaN, -3, -3}};
    for (const Case& c : cases) {
        const ScaleRange r = DrawableRange(c.minimum, c.maximum);
        EXPECT_LT(r.lower, c.centre) << c.minimum << " … " << c.maximum;
        EXPECT_GT(r.upper, c.centre) << c.minimum << " … " << c.maximum;
    }
}

}  // namespace
}  // namespace zorvell::chart
