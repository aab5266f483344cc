/*
 * Checks the quality figures of a polynomial fit (R², RMS residual, largest residual and its
 * point) and the count of digits a fit shares with the accurate one. Each test fills a PointTable,
 * takes coefficients from a fit or from a literal list, and passes both to the function under
 * test. The floating-point flags are state shared with the code being measured, so some tests set
 * or clear them first and then check that the call left them unchanged.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <memory>
#include <vector>

#include "core/accurate_fit.h"
#include "core/fit_quality.h"
#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/point_table.h"

using namespace zorvell;

namespace {

class FitQualityTest : public ::testing::Test {
protected:
    void SetUp() override { SetupFloatingPointEnvironment(); }

    // Points in the table count from 1 and the vectors from 0, hence the shift. ys must be at
    // least as long as xs. The table's Coef is not filled here, so callers pass their own
    // coefficients.
    void Load(const std::vector<long double>& xs, const std::vector<long double>& ys, int coefCount) {
        t->ParamCount = static_cast<int>(xs.size());
        t->CoefCount = coefCount;
        for (int i = 1; i <= t->ParamCount; ++i) {
            t->SetX(i, xs[i - 1]);
            t->SetY(i, ys[i - 1]);
        }
    }

    std::unique_ptr<PointTable> t = std::make_unique<PointTable>();
};

// The sample's degree-5 fit, checked against sums written out here: each
// residual from explicit powers, SS_tot as sum y² - (sum y)² / n.
TEST_F(FitQualityTest, SampleFitAgainstItsResidualsWrittenOut) {
    // The fit must run before the measurement, since it fills the Coef that is then measured.
    t->LoadDefaultData();
    FitPolynomial(*t);
    FitQuality q;
    ASSERT_TRUE(MeasureFitQuality(*t, t->Coef, q));

    long double ssRes = 0, sumY = 0, sumY2 = 0, largest = 0;
    int largestPoint = 0;
    // The bounds are the sample's 8 points and 6 coefficients, with Coef[k] multiplying x^k.
    for (int i = 1; i <= 8; ++i) {
        long double p = 0;
        for (int k = 0; k < 6; ++k) p += t->Coef[k] * std::pow(t->X(i), static_cast<long double>(k));
        const long double r = t->Y(i) - p;
        ssRes += r * r;
        sumY += t->Y(i);
        sumY2 += t->Y(i) * t->Y(i);
        // The strict comparison keeps the earliest point when residuals tie in size.
        if (std::fabs(r) > largest) largest = std::fabs(r), largestPoint = i;
    }
    EXPECT_EQ(q.pointCount, 8);
    ASSERT_TRUE(q.rSquaredDefined);
    EXPECT_NEAR(static_cast<double>(q.rSquared), static_cast<double>(1 - ssRes / (sumY2 - sumY * sumY / 8)),
                1e-15);
    EXPECT_NEAR(static_cast<double>(q.rmsResidual), static_cast<double>(std::sqrt(ssRes / 8)), 1e-13);
    EXPECT_NEAR(static_cast<double>(q.largestResidual), static_cast<double>(largest), 1e-13);
    EXPECT_EQ(q.largestResidualPoint, largestPoint);
    EXPECT_EQ(q.largestResidualPoint, 3);
}

// coef runs from the constant term up and its length sets the coefficient count. rSquared is
// ignored when rSquaredDefined is false.
struct Case {
    const char* name;
    std::vector<long double> xs, ys, coef;
    bool rSquaredDefined;
    long double rSquared, rms, largest;
    int largestPoint;
};

// Small fits whose figures are known exactly.
TEST_F(FitQualityTest, KnownFigures) {
    // R² may be negative: the point off the line gives 1 - 4 / (2/3) = -5, worse than the mean.
    // When residuals tie the first point is expected, even when all are 0, so an exact fit reports
    // point 1 and not 0.
    const Case cases[] = {
        // y = 1 - 2x + 3x² exactly.
        {"points on the polynomial", {-1, 0, 2, 5}, {6, 1, 9, 66}, {1, -2, 3}, true, 1, 0, 0, 1},
        // The constant 2 is the mean: residuals 1, -1, 1, -1, SS_res = SS_tot.
        {"the mean of alternating points", {0, 1, 2, 3}, {3, 1, 3, 1}, {2}, true, 0, 1, 1, 1},
        // Residuals 0, 0, -2: SS_res 4; mean 1/3, SS_tot 2/3.
        {"one point off the line",
         {0, 1, 2},
         {0, 1, 0},
         {0, 1},
         true,
         1 - 4 / (2.0L / 3),
         std::sqrt(4.0L / 3),
         2,
         3},
        // Residuals 1, 0, -1.
        {"every y the same", {0, 1, 2}, {5, 5, 5}, {4, 1}, false, 0, std::sqrt(2.0L / 3), 1, 1},
        // Residuals 1, -1 about 0; mean 0, SS_tot 2.
        {"the first of equal residuals", {0, 1}, {1, -1}, {0}, true, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Load(c.xs, c.ys, static_cast<int>(c.coef.size()));
        FitQuality q;
        ASSERT_TRUE(MeasureFitQuality(*t, c.coef.data(), q)) << c.name;
        EXPECT_EQ(q.pointCount, static_cast<int>(c.xs.size())) << c.name;
        EXPECT_EQ(q.rSquaredDefined, c.rSquaredDefined) << c.name;
        if (c.rSquaredDefined) {
            // For the nonzero figures here this tolerance is finer than the spacing of doubles, so
            // the two must round to the same double; an expected 0 leaves room for 1e-17.
            EXPECT_NEAR(static_cast<double>(q.rSquared), static_cast<double>(c.rSquared), 1e-17) << c.name;
        }
        EXPECT_NEAR(static_cast<double>(q.rmsResidual), static_cast<double>(c.rms), 1e-18) << c.name;
        EXPECT_EQ(q.largestResidual, c.largest) << c.name;
        EXPECT_EQ(q.largestResidualPoint, c.largestPoint) << c.name;
    }
}

// A polynomial that overflows at a point gives no figures, and the flags
// that tell the fit's failures stay as they were.
TEST_F(FitQualityTest, OverflowGivesNoFiguresAndLeavesTheFlags) {
    // 21 coefficients reach degree 20, so the second point needs 1e300 * (1e300)^20 = 1e6300,
    // beyond long double's limit near 1e4932. The point at x = 0 evaluates without trouble.
    Load({0, 1e300L}, {0, 1}, 21);
    long double coef[kMaxCoefs] = {};
    coef[20] = 1e300L;
    ClearFloatingPointFlags();
    FitQuality q;
    // A marker no measurement would produce: finding it afterwards shows that the failed call did
    // not write the count.
    q.pointCount = -7;
    EXPECT_FALSE(MeasureFitQuality(*t, coef, q));
    EXPECT_EQ(q.pointCount, -7);
    EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), 0);

    // The other direction: a flag raised earlier must survive a successful call, with no other
    // watched flag added.
    std::feraiseexcept(FE_DIVBYZERO);
    Load({0, 1, 2}, {1, 2, 3}, 2);
    const long double line[] = {1, 1};
    EXPECT_TRUE(MeasureFitQuality(*t, line, q));
    EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), FE_DIVBYZERO);
    // Flags outlive the test body, so the one raised on purpose is cleared here.
    ClearFloatingPointFlags();
}

TEST_F(FitQualityTest, DigitsSharedWithTheAccurateFit) {
    // The sample under the program's own arithmetic: three digits.
    t->LoadDefaultData();
    FitPolynomial(*t);
    EXPECT_EQ(DigitsSharedWithAccurateFit(*t, t->Coef), 3);
    // The accurate fit's own coefficients share all of them.
    long double accurate[kMaxCoefs];
    FitAccurately(*t, accurate);
    EXPECT_EQ(DigitsSharedWithAccurateFit(*t, accurate), 15);

    // x = 0, 1, 1, 1 allow degree 3 but do not determine it: nothing to
    // measure against, and the flags are left alone.
    Load({0, 1, 1, 1}, {1, 2, 3, 4}, 4);
    // The values don't matter: two distinct x cannot fix four coefficients, so -1 is expected
    // whatever is passed.
    const long double any[] = {1, 2, 3, 4};
    ClearFloatingPointFlags();
    EXPECT_EQ(DigitsSharedWithAccurateFit(*t, any), -1);
    EXPECT_EQ(std::fetestexcept(kWatchedFloatingPointFlags), 0);
}

TEST_F(FitQualityTest, CopyTakesPointsCountsAndCoefficients) {
    t->LoadDefaultData();
    FitPolynomial(*t);
    auto copy = std::make_unique<PointTable>();
    CopyPointsAndCoefficients(*t, *copy);
    EXPECT_EQ(copy->ParamCount, 8);
    EXPECT_EQ(copy->CoefCount, 6);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(copy->X(i), t->X(i));
        EXPECT_EQ(copy->Y(i), t->Y(i));
    }
    // Runs over the whole array, so entries past the six in use must match too.
    for (int k = 0; k < kMaxCoefs; ++k) EXPECT_EQ(copy->Coef[k], t->Coef[k]);
    FitQuality a, b;
    ASSERT_TRUE(MeasureFitQuality(*t, t->Coef, a));
    ASSERT_TRUE(MeasureFitQuality(*copy, copy->Coef, b));
    // Exact equality is fair here, because the same inputs go through the same arithmetic.
    EXPECT_EQ(a.rSquared, b.rSquared);
    EXPECT_EQ(a.rmsResidual, b.rmsResidual);
}

}  // namespace
