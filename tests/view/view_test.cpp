#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/fp_environment.h"
#include "core/number_text.h"
#include "view/curve.h"
#include "view/recalculation.h"
#include "view/view_range.h"

using namespace zorvell;

namespace {

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetupFloatingPointEnvironment();
        s = std::make_unique<WorkingState>();
        t = &s->Points;
        r = std::make_unique<Recalculation>();
    }
    void LoadXs(const std::vector<long double>& xs) {
        t->ParamCount = static_cast<int>(xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            t->SetX(static_cast<int>(i) + 1, xs[i]);
            t->SetY(static_cast<int>(i) + 1, static_cast<long double>(i));
        }
        s->WritePointTexts();
    }
    static MarginPositions AllMargins(int percent) {
        MarginPositions p;
        p.xMin = static_cast<std::int16_t>(4950 - percent);
        p.xMax = static_cast<std::int16_t>(percent);
        p.yMin = static_cast<std::int16_t>(4950 - percent);
        p.yMax = static_cast<std::int16_t>(percent);
        return p;
    }
    std::unique_ptr<WorkingState> s;  // the start-up state
    PointTable* t = nullptr;
    std::unique_ptr<Recalculation> r;
};

TEST_F(ViewTest, MarginPositionsSetTheRangeOfTheSample) {
    // Sample data: x from -2 to 8, y from -10 to 162.
    struct Case {
        MarginPositions p;
        long double xMin, xMax, yMin, yMax;
    };
    const Case cases[] = {
        {AllMargins(50), -7, 13, -96, 248},  // start-up
        {AllMargins(0), -2, 8, -10, 162},  // maximum
        {AllMargins(4950), -497, 503, -8524, 8676},  // minimum
        {AllMargins(25), -4.5L, 10.5L, -53, 205},  // one enlargement from start-up
        // Each control governs its own end; udXMin and udYMin count backwards.
        {{4850, 0, 4950, 0}, -12, 8, -10, 162},
        {{4950, 100, 4950, 0}, -2, 18, -10, 162},
        {{4950, 0, 4850, 0}, -2, 8, -182, 162},
        {{4950, 0, 4950, 100}, -2, 8, -10, 334},
    };
    for (const Case& c : cases) {
        const ViewRange v = ComputeViewRange(*t, c.p);
        const std::string at = std::to_string(c.p.xMin) + " " + std::to_string(c.p.xMax) + " " +
            std::to_string(c.p.yMin) + " " + std::to_string(c.p.yMax);
        EXPECT_EQ(FormatNumber(v.xMin), FormatNumber(c.xMin)) << at;
        EXPECT_EQ(FormatNumber(v.xMax), FormatNumber(c.xMax)) << at;
        EXPECT_EQ(FormatNumber(v.yMin), FormatNumber(c.yMin)) << at;
        EXPECT_EQ(FormatNumber(v.yMax), FormatNumber(c.yMax)) << at;
    }
}

TEST_F(ViewTest, EqualValuesGiveAZeroWidthRange) {
    LoadXs({3, 3, 3});
    const ViewRange v = ComputeViewRange(*t, AllMargins(4950));
    EXPECT_EQ(v.xMin, 3);
    EXPECT_EQ(v.xMax, 3);
}

TEST_F(ViewTest, StartUpCurveHas101SamplesFromMinus7To13) {
    Recalculate(*s, *r);
    ASSERT_EQ(r->curveCount, 101);
    EXPECT_EQ(r->curve[0].x, -7);
    EXPECT_EQ(r->curve[100].x, 13);
    EXPECT_EQ(FormatNumber(r->curve[1].x), "-6.8");
    EXPECT_EQ(r->pointCount, 8);
    EXPECT_EQ(r->points[4].x, 4);
    EXPECT_EQ(r->points[4].y, -10);
    // The texts are those of the fitted coefficients (their digits: least_squares_test).
    ASSERT_EQ(r->completed, RecalcStage::Curve);
    for (int i = 0; i < kMaxCoefs; ++i) EXPECT_EQ(r->coefText[i], FormatNumber(t->Coef[i])) << i;
    EXPECT_STREQ(r->coefText[6], "0");
}

TEST_F(ViewTest, CurveSampleCountsDependOnHowTheStepsRound) {
    struct Case {
        std::vector<long double> xs;
        int count;
        double last;
    };
    const Case cases[] = {
        {{0, 10}, 100, 9.9},  // the hundredth step lands just above the end
        {{-2, 8}, 101, 8},
    };
    for (const Case& c : cases) {
        LoadXs(c.xs);
        t->CoefCount = 2;
        ViewOptions view;
        view.margins = AllMargins(0);
        Recalculate(*s, *r, FitSolver::Standard, view);
        ASSERT_EQ(r->curveCount, c.count);
        EXPECT_NEAR(r->curve[c.count - 1].x, c.last, 1e-12);
    }
}

TEST_F(ViewTest, ConstantFitDrawsAHorizontalLine) {
    t->CoefCount = 1;
    Recalculate(*s, *r);
    for (int i = 0; i < r->curveCount; ++i) EXPECT_EQ(r->curve[i].y, static_cast<double>(t->Coef[0]));
    for (int i = 1; i < kMaxCoefs; ++i) EXPECT_STREQ(r->coefText[i], "0");
}

TEST_F(ViewTest, AFailingFitCompletesNoStage) {
    LoadXs({0, 0, 0});
    t->CoefCount = 2;
    Recalculate(*s, *r);
    EXPECT_EQ(r->completed, RecalcStage::None);
    EXPECT_FALSE(r->Reached(RecalcStage::Coefficients));
    ASSERT_TRUE(r->failure);
    EXPECT_THROW(r->ThrowIfFailed(), FloatingPointError);

    // The next recalculation starts afresh.
    LoadXs({0, 1, 2});
    Recalculate(*s, *r);
    EXPECT_EQ(r->completed, RecalcStage::Curve);
    EXPECT_FALSE(r->failure);
    EXPECT_NO_THROW(r->ThrowIfFailed());
}

// Whatever the chart gets is a double: a value beyond the double range stops
// the recalculation with the overflow at the stage that converts it, after the
// stages before it, never as an infinity on the chart.
TEST_F(ViewTest, ValuesBeyondTheDoubleRangeOverflow) {
    // All x equal keep one coefficient, which never looks at x; the view
    // range's x ends are the x itself.
    LoadXs({1e400L, 1e400L});
    t->SetY(1, 1);
    t->SetY(2, 3);
    t->CoefCount = 1;
    Recalculate(*s, *r);
    EXPECT_EQ(r->completed, RecalcStage::Coefficients);
    EXPECT_STREQ(r->coefText[0], "2");
    try {
        r->ThrowIfFailed();
        ADD_FAILURE() << "no failure";
    } catch (const FloatingPointError& e) {
        EXPECT_EQ(e.fault(), FloatingPointFault::Overflow);
    }

    // Each conversion on its own.
    PlotPoint out[kMaxCurveSamples];
    EXPECT_THROW(MeasuredPoints(*t, out), FloatingPointError);
    const long double steep[2] = {1e308L, 1e308L};
    EXPECT_THROW(SampleCurve(steep, 2, 0, 10, out), FloatingPointError);
    const long double flat[1] = {-1e308L};
    EXPECT_GT(SampleCurve(flat, 1, 0, 10, out), 0);  // large doubles pass
    EXPECT_EQ(out[0].y, -1e308);
    EXPECT_EQ(ToDouble(-1.7976931348623157e308L), -1.7976931348623157e308);
    EXPECT_THROW(ToDouble(-1.7976931348623159e308L), FloatingPointError);
    EXPECT_THROW(ToDouble(INFINITY), FloatingPointError);
    EXPECT_TRUE(std::isnan(ToDouble(NAN)));
}

// The accurate solver feeds every stage: the texts, and the curve from its
// coefficients; it fails as a recalculation fails.
TEST_F(ViewTest, AccurateSolverFeedsTheTextsAndTheCurve) {
    Recalculate(*s, *r, FitSolver::Accurate);
    ASSERT_EQ(r->completed, RecalcStage::Curve);
    EXPECT_EQ(std::string(r->coefText[0]).rfind("-1.10154", 0), 0u) << r->coefText[0];
    EXPECT_STREQ(r->coefText[6], "0");
    long double y = 0;
    for (int k = 5; k >= 0; --k) y = y * r->curve[0].x + t->Coef[k];
    EXPECT_NEAR(r->curve[0].y, static_cast<double>(y), 1e-12 * fabsl(y));

    LoadXs({0, 0, 0});
    t->CoefCount = 2;
    Recalculate(*s, *r, FitSolver::Accurate);
    EXPECT_EQ(r->completed, RecalcStage::None);
    EXPECT_THROW(r->ThrowIfFailed(), FloatingPointError);
}

TEST(SampleCurve, EndsOnRangesItCannotStepThrough) {
    SetupFloatingPointEnvironment();
    const long double coef[2] = {1, 2};
    PlotPoint out[kMaxCurveSamples];
    struct Case {
        long double xMin, xMax;
        int count;
    };
    const Case cases[] = {
        {5, 5, 1},  // zero width: the one x there is
        {1e20L, 1e20L * (1 + 1e-19L), 1},  // the step is lost in rounding
        {2, 1, 0},  // reversed: nothing to sample
        {NAN, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SampleCurve(coef, 2, c.xMin, c.xMax, out), c.count) << static_cast<double>(c.xMin);
    }
}

TEST(SampleCurve, ZeroWidthRangeSamplesItsValue) {
    SetupFloatingPointEnvironment();
    const long double coef[2] = {1, 2};
    PlotPoint out[kMaxCurveSamples];
    ASSERT_EQ(SampleCurve(coef, 2, 5, 5, out), 1);
    EXPECT_EQ(out[0].x, 5);
    EXPECT_EQ(out[0].y, 11);
}

TEST(SampleCurve, NeverWritesBeyondItsCapacity) {
    SetupFloatingPointEnvironment();
    const long double coef[1] = {0};
    PlotPoint out[kMaxCurveSamples];
    // Steps of 0.6 ulp round up to a whole ulp; steps of 1.4 ulp round down.
    for (long double factor : {0.6L, 1.4L, 1.49L, 2.6L}) {
        const long double u = 1;
        const long double ulp = nextafterl(u, 2) - u;
        const int count = SampleCurve(coef, 1, u, u + 100 * factor * ulp, out);
        EXPECT_GT(count, 0);
        EXPECT_LE(count, kMaxCurveSamples);
    }
}

}  // namespace
