// The bands around the curve and the residual view, as the pipeline computes
// them for the chart: against the closed form of a straight line's bands,
// and against the residuals the fit-quality line measures.
#include <gtest/gtest.h>

#include "core/curve_bands.h"
#include "core/fit_quality.h"
#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/working_state.h"
#include "tests/core/accurate_cases.h"
#include "view/fit_quality_text.h"
#include "view/percent.h"
#include "view/recalculation.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace zorvell;

namespace {

// Student's t for 97.5 % at 3 degrees of freedom, to 20 digits (mpmath).
constexpr long double kT3 = 3.1824463052837095204L;

void SetPoints(WorkingState& s, std::initializer_list<long double> xs, std::initializer_list<long double> ys,
               int degree) {
    PointTable& t = s.Points;
    t.ParamCount = static_cast<int>(xs.size());
    int i = 1;
    for (long double x : xs) t.SetX(i++, x);
    i = 1;
    for (long double y : ys) t.SetY(i++, y);
    t.CoefCount = degree + 1;
    s.WritePointTexts();
}

// A straight line's bands by the textbook formulas: centred on b0 + b1 x,
// half-widths t s sqrt(1/n + (x - mean)^2 / Sxx) and t s sqrt(1 + 1/n + ...).
struct LineBands {
    long double mean = 0, sxx = 0, b0 = 0, b1 = 0, s = 0, t = 0;
    int n = 0;

    LineBands(const std::vector<long double>& xs, const std::vector<long double>& ys, long double quantile) {
        n = static_cast<int>(xs.size());
        long double meanY = 0;
        for (int i = 0; i < n; ++i) {
            mean += xs[i];
            meanY += ys[i];
        }
        mean /= n;
        meanY /= n;
        long double sxy = 0;
        for (int i = 0; i < n; ++i) {
            sxx += (xs[i] - mean) * (xs[i] - mean);
            sxy += (xs[i] - mean) * (ys[i] - meanY);
        }
        b1 = sxy / sxx;
        b0 = meanY - b1 * mean;
        long double rss = 0;
        for (int i = 0; i < n; ++i) {
            const long double r = ys[i] - (meanY + b1 * (xs[i] - mean));
            rss += r * r;
        }
        s = sqrtl(rss / (n - 2));
        t = quantile;
    }
    // At x, as an offset from the mean, so that x far from 0 costs nothing.
    long double Centre(long double dx) const { return b0 + b1 * mean + b1 * dx; }
    long double Confidence(long double dx) const { return t * s * sqrtl(1.0L / n + dx * dx / sxx); }
    long double Prediction(long double dx) const { return t * s * sqrtl(1 + 1.0L / n + dx * dx / sxx); }
};

// Every sample's band limits against the closed form, for points offset by
// `offset` from the small ones.
void ExpectLineBands(long double offset, FitSolver solver, long double tolerance) {
    auto state = std::make_unique<WorkingState>();
    auto r = std::make_unique<Recalculation>();
    const std::vector<long double> dxs = {0, 1, 2, 3, 4}, ys = {1, 3, 2, 5, 4};
    SetPoints(*state, {offset + 0, offset + 1, offset + 2, offset + 3, offset + 4}, {1, 3, 2, 5, 4}, 1);
    const LineBands line(dxs, ys, kT3);
    ViewOptions options;
    options.bands = true;
    Recalculate(*state, *r, solver, options);
    ASSERT_FALSE(r->failure);
    ASSERT_TRUE(r->bandsDefined);
    const long double step = (r->range.xMax - r->range.xMin) * kPercent;
    long double x = r->range.xMin;
    ASSERT_GT(r->curveCount, 90);
    for (int i = 0; i < r->curveCount; ++i, x = step + x) {
        SCOPED_TRACE(i);
        const long double dx = x - (offset + 2);  // exact: both lie near the offset
        const long double centre = line.Centre(dx);
        const long double confidence = line.Confidence(dx), prediction = line.Prediction(dx);
        const BandLimits& b = r->bands[i];
        EXPECT_NEAR(b.confidenceLow, static_cast<double>(centre - confidence), tolerance);
        EXPECT_NEAR(b.confidenceHigh, static_cast<double>(centre + confidence), tolerance);
        EXPECT_NEAR(b.predictionLow, static_cast<double>(centre - prediction), tolerance);
        EXPECT_NEAR(b.predictionHigh, static_cast<double>(centre + prediction), tolerance);
    }
}

}  // namespace

// Five points on a line: x 0 … 4, y 1 3 2 5 4 give y = 1.4 + 0.8 x with the
// residual sum 3.6, so s^2 = 1.2; at the mean x = 2 the confidence band is
// 3 -+ t sqrt(1.2 / 5) and the prediction band 3 -+ t sqrt(1.2 (1 + 1/5)) = 3 -+ 1.2 t.
TEST(CurveBands, StraightLineByHand) {
    SetupFloatingPointEnvironment();
    auto state = std::make_unique<WorkingState>();
    SetPoints(*state, {0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}, 1);
    AccurateFit fit;
    FitAccurately(state->Points, fit);
    const long double x[] = {2, 0, 4};
    CurveBand bands[3];
    ASSERT_TRUE(MeasureCurveBands(fit, state->Points, 3.6L, x, 3, bands));
    EXPECT_NEAR(static_cast<double>(bands[0].centre), 3.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(bands[0].confidence), static_cast<double>(kT3 * sqrtl(0.24L)), 1e-14);
    EXPECT_NEAR(static_cast<double>(bands[0].prediction), static_cast<double>(kT3 * 1.2L), 1e-14);
    // At the ends (x - 2)^2 / Sxx = 4 / 10.
    for (int i : {1, 2}) {
        EXPECT_NEAR(static_cast<double>(bands[i].confidence), static_cast<double>(kT3 * sqrtl(1.2L * 0.6L)),
                    1e-14);
        EXPECT_NEAR(static_cast<double>(bands[i].prediction), static_cast<double>(kT3 * sqrtl(1.2L * 1.6L)),
                    1e-14);
    }
    EXPECT_NEAR(static_cast<double>(bands[1].centre), 1.4, 1e-15);
    EXPECT_NEAR(static_cast<double>(bands[2].centre), 4.6, 1e-15);
}

TEST(CurveBands, FollowTheStraightLinesClosedFormAtEverySample) {
    SetupFloatingPointEnvironment();
    for (FitSolver solver : {FitSolver::Accurate, FitSolver::Standard}) {
        SCOPED_TRACE(static_cast<int>(solver));
        ExpectLineBands(0, solver, 1e-13);
    }
}

// x about a million: the bands come from the solver's own basis and keep
// their digits, where powers of x would cancel.
TEST(CurveBands, KeepTheirDigitsForXFarFromZero) {
    SetupFloatingPointEnvironment();
    ExpectLineBands(1e6L, FitSolver::Accurate, 1e-9);
    ExpectLineBands(-3e9L, FitSolver::Accurate, 1e-7);
}

// Under the accurate solver the bands are centred on the curve itself, and
// the confidence band lies inside the prediction band.
TEST(CurveBands, SurroundTheAccurateCurve) {
    SetupFloatingPointEnvironment();
    auto state = std::make_unique<WorkingState>();
    auto r = std::make_unique<Recalculation>();
    ViewOptions options;
    options.bands = true;
    Recalculate(*state, *r, FitSolver::Accurate, options);
    ASSERT_FALSE(r->failure);
    ASSERT_TRUE(r->bandsDefined);
    for (int i = 0; i < r->curveCount; ++i) {
        const BandLimits& b = r->bands[i];
        const double y = r->curve[i].y;
        EXPECT_NEAR((b.confidenceLow + b.confidenceHigh) / 2, y, 1e-9 * (1 + fabs(y)));
        EXPECT_NEAR((b.predictionLow + b.predictionHigh) / 2, y, 1e-9 * (1 + fabs(y)));
        EXPECT_LT(b.predictionLow, b.confidenceLow);
        EXPECT_LT(b.confidenceLow, b.confidenceHigh);
        EXPECT_LT(b.confidenceHigh, b.predictionHigh);
    }
}

// No bands without residual degrees of freedom, nor when the accurate fit
// cannot be made.
TEST(CurveBands, NoneWithoutFreedomOrAccurateFit) {
    SetupFloatingPointEnvironment();
    auto state = std::make_unique<WorkingState>();
    auto r = std::make_unique<Recalculation>();
    ViewOptions options;
    options.bands = true;
    for (FitSolver solver : {FitSolver::Accurate, FitSolver::Standard}) {
        SetPoints(*state, {0, 1, 3}, {1, 2, 0}, 2);  // three points, three coefficients
        Recalculate(*state, *r, solver, options);
        ASSERT_FALSE(r->failure);
        EXPECT_FALSE(r->bandsDefined);
        SetPoints(*state, {0, 1, 3, 4}, {1, 2, 0, 5}, 2);
        Recalculate(*state, *r, solver, options);
        ASSERT_FALSE(r->failure);
        EXPECT_TRUE(r->bandsDefined);
    }
    // The accurate fit refuses these (powers of x lose every digit); the
    // program's own arithmetic still fits them.
    for (const test::AccurateCase& c : test::ReadAccurateCases("offset")) {
        if (c.kind != test::AccurateKind::RefuseMapping) continue;
        SCOPED_TRACE(c.name);
        c.LoadInto(*state);
        Recalculate(*state, *r, FitSolver::Standard, options);
        if (r->failure) continue;
        EXPECT_FALSE(r->bandsDefined);
    }
}

// Under the program's own arithmetic the bands are drawn exactly where the
// fit-quality line offers no switch to the accurate solver: none for years
// as x at degree 3, where its curve lies nowhere near the accurate one.
TEST(CurveBands, UnderTheProgramsArithmeticOnlyWhereTheLineOffersNoSwitch) {
    SetupFloatingPointEnvironment();
    auto state = std::make_unique<WorkingState>();
    auto r = std::make_unique<Recalculation>();
    ViewOptions options;
    options.bands = true;
    int offered = 0, drawn = 0;
    for (const char* family : {"offset", "high_degree", "exact"}) {
        for (const test::AccurateCase& c : test::ReadAccurateCases(family)) {
            SCOPED_TRACE(c.name);
            c.LoadInto(*state);
            Recalculate(*state, *r, FitSolver::Standard, options);
            if (r->failure) continue;
            const FitReport report = MeasureFit(state->Points, FitSolver::Standard);
            if (!report.measured || !report.accurateFitted ||
                report.uncertainty.absence != UncertaintyAbsence::None)
                continue;
            EXPECT_EQ(r->bandsDefined, !report.accurateFitsBetter);
            EXPECT_EQ(r->bandsDefined, SwitchToAccurateText(report).empty());
            offered += report.accurateFitsBetter ? 1 : 0;
            drawn += r->bandsDefined ? 1 : 0;
        }
    }
    EXPECT_GT(offered, 0);
    EXPECT_GT(drawn, 0);
}

// Without options the pipeline gives what it always gave, and with the
// bands on the rest of the result stays the same.
TEST(CurveBands, LeaveTheRestOfTheResultAsItIs) {
    SetupFloatingPointEnvironment();
    auto state = std::make_unique<WorkingState>();
    auto plain = std::make_unique<Recalculation>();
    auto banded = std::make_unique<Recalculation>();
    ViewOptions options;
    options.bands = true;
    for (FitSolver solver : {FitSolver::Standard, FitSolver::Accurate}) {
        Recalculate(*state, *plain, solver);
        EXPECT_FALSE(plain->bandsDefined);
        Recalculate(*state, *banded, solver, options);
        EXPECT_TRUE(banded->bandsDefined);
        ASSERT_EQ(plain->curveCount, banded->curveCount);
        ASSERT_EQ(plain->pointCount, banded->pointCount);
        for (int i = 0; i < plain->curveCount; ++i) {
            EXPECT_EQ(plain->curve[i].x, banded->curve[i].x);
            EXPECT_EQ(plain->curve[i].y, banded->curve[i].y);
        }
        for (int i = 0; i < plain->pointCount; ++i) {
            EXPECT_EQ(plain->points[i].x, banded->points[i].x);
            EXPECT_EQ(plain->points[i].y, banded->points[i].y);
        }
        EXPECT_EQ(plain->range.yMin, banded->range.yMin);
        EXPECT_EQ(plain->range.yMax, banded->range.yMax);
        for (int k = 0; k < kMaxCoefs; ++k) EXPECT_STREQ(plain->coefText[k], banded->coefText[k]);
    }
}

// The residual view's points are (x, y - p(x)) with each residual as the
// fit-quality line evaluates it for the solver in use; the curve is the zero
// line, and the y range is the residuals' by the margins' rule.
TEST(ResidualView, PointsAreTheResidualsTheFitQualityLineMeasures) {
    SetupFloatingPointEnvironment();
    auto state = std::make_unique<WorkingState>();
    auto r = std::make_unique<Recalculation>();
    ViewOptions options;
    options.residuals = true;
    for (FitSolver solver : {FitSolver::Standard, FitSolver::Accurate}) {
        SCOPED_TRACE(static_cast<int>(solver));
        Recalculate(*state, *r, solver, options);
        ASSERT_FALSE(r->failure);
        const PointTable& t = state->Points;
        const FitReport report = MeasureFit(t, solver, &r->accurate);
        ASSERT_TRUE(report.measured);
        ASSERT_EQ(r->pointCount, t.ParamCount);
        long double residuals[kMaxPoints];
        if (solver == FitSolver::Accurate)
            FitResiduals(t, r->accurate.basis, residuals);
        else
            FitResiduals(t, t.Coef, residuals);
        long double sum = 0, largest = 0, low = residuals[0], high = residuals[0];
        int largestAt = 0;
        for (int i = 1; i <= t.ParamCount; ++i) {
            const long double residual = residuals[i - 1];
            EXPECT_EQ(r->points[i - 1].x, static_cast<double>(t.X(i)));
            EXPECT_EQ(r->points[i - 1].y, static_cast<double>(residual));
            // By Horner's rule in extended precision: the same to far beyond what the chart draws.
            long double p = 0;
            for (int k = t.CoefCount - 1; k >= 0; --k) p = p * t.X(i) + t.Coef[k];
            EXPECT_NEAR(static_cast<double>(residual), static_cast<double>(t.Y(i) - p), 1e-9);
            sum += residual * residual;
            if (fabsl(residual) > largest || largestAt == 0) {
                largest = fabsl(residual);
                largestAt = i;
            }
            low = fminl(low, residual);
            high = fmaxl(high, residual);
        }
        EXPECT_EQ(sum, report.quality.residualSumOfSquares);
        EXPECT_EQ(largest, report.quality.largestResidual);
        EXPECT_EQ(largestAt, report.quality.largestResidualPoint);

        ASSERT_EQ(r->curveCount, 2);
        EXPECT_EQ(r->curve[0].y, 0.0);
        EXPECT_EQ(r->curve[1].y, 0.0);
        EXPECT_EQ(r->curve[0].x, static_cast<double>(r->range.xMin));
        EXPECT_EQ(r->curve[1].x, static_cast<double>(r->range.xMax));

        const MarginPositions& m = options.margins;
        const long double spread = high - low;
        EXPECT_EQ(r->range.yMin,
                  low - (static_cast<long double>(kMarginPositionMax - m.yMin) * spread) * kPercent);
        EXPECT_EQ(r->range.yMax, high + (static_cast<long double>(m.yMax) * spread) * kPercent);
        const ViewRange usual = ComputeViewRange(t, m);
        EXPECT_EQ(r->range.xMin, usual.xMin);
        EXPECT_EQ(r->range.xMax, usual.xMax);
        // The residual view draws no bands, even when they are asked for.
        ViewOptions both = options;
        both.bands = true;
        Recalculate(*state, *r, solver, both);
        EXPECT_FALSE(r->bandsDefined);
    }
}
