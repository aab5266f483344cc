// The accurate solver's curve as the chart gets it, and its fit-quality
// report, against exact answers: the curve is sampled from the solver's own
// basis, so x far from 0 costs it no digits.
#include <gtest/gtest.h>

#include "core/fp_environment.h"
#include "core/number_text.h"
#include "core/working_state.h"
#include "tests/core/accurate_cases.h"
#include "view/fit_quality_text.h"
#include "view/percent.h"
#include "view/recalculation.h"

#include <cmath>
#include <memory>
#include <string>

using namespace zorvell;
using namespace zorvell::test;

namespace {

// The exact centred form at x, in pairs of extended values.
long double ExactAt(const AccurateCase& c, long double x) {
    const WideReal shifted = TwoSum(x, -static_cast<long double>(c.centre));
    // The scale is a power of two: the division is exact.
    const WideReal u{shifted.hi / c.scale, shifted.lo / c.scale};
    WideReal p{};
    for (int k = c.degree; k >= 0; --k)
        p = p * u + WideReal{c.centredHi[static_cast<size_t>(k)], c.centredLo[static_cast<size_t>(k)]};
    return p.hi + p.lo;
}

TEST(AccurateCurve, SamplesFollowTheExactFitAtTheProgramsOwnX) {
    SetupFloatingPointEnvironment();
    auto state = std::make_unique<WorkingState>();
    auto r = std::make_unique<Recalculation>();
    for (const char* family : {"high_degree", "offset", "exact", "zero"}) {
        for (const AccurateCase& c : ReadAccurateCases(family)) {
            SCOPED_TRACE(c.name);
            c.LoadInto(*state);
            Recalculate(*state, *r, FitSolver::Accurate);
            if (r->failure) continue;  // a refusal the solver's own tests allow
            ASSERT_TRUE(r->Reached(RecalcStage::Curve));
            long double yMin = HUGE_VALL, yMax = -HUGE_VALL;
            for (const std::string& y : c.yTexts) {
                yMin = fminl(yMin, ParseNumber(y));
                yMax = fmaxl(yMax, ParseNumber(y));
            }
            // The chart takes doubles: far outside the points a degree-20
            // curve reaches values whose rounding alone exceeds the first term.
            const long double spread = 1e-10L * (yMax - yMin);
            // The samples' x as the pipeline steps them, before rounding to double.
            const long double step = (r->range.xMax - r->range.xMin) * kPercent;
            long double x = r->range.xMin;
            ASSERT_GT(r->curveCount, 90);
            for (int i = 0; i < r->curveCount; ++i, x = step + x) {
                ASSERT_EQ(r->curve[i].x, static_cast<double>(x)) << "sample " << i;
                const long double exact = ExactAt(c, x);
                EXPECT_LE(fabsl(r->curve[i].y - exact), spread + 0x1p-53L * fabsl(exact))
                    << "sample " << i << " at x " << FormatNumber(x);
            }
        }
    }
}

// The shown 15-digit coefficients of powers of x reproduce the fit near 0,
// and do not far from it: the line says so only there.
TEST(AccurateCurve, ReportSaysWhenTheShownCoefficientsCannotReproduceTheFit) {
    SetupFloatingPointEnvironment();
    auto state = std::make_unique<WorkingState>();
    auto r = std::make_unique<Recalculation>();
    struct Expectation {
        const char* family;
        const char* name;
        bool reproduces;
    };
    const Expectation cases[] = {
        {"exact", "cubic_d3", true},
        {"high_degree", "equispaced_d18_n25", true},
        {"offset", "near_1e9_d3", false},
        {"offset", "sub_1e9_d3", false},
    };
    for (const Expectation& e : cases) {
        SCOPED_TRACE(e.name);
        bool found = false;
        for (const AccurateCase& c : ReadAccurateCases(e.family)) {
            if (c.name != e.name) continue;
            found = true;
            c.LoadInto(*state);
            Recalculate(*state, *r, FitSolver::Accurate);
            ASSERT_FALSE(r->failure);
            const FitReport report = MeasureFit(state->Points, FitSolver::Accurate, &r->accurate);
            ASSERT_TRUE(report.measured);
            EXPECT_EQ(report.shownCoefficientsReproduce, e.reproduces)
                << FormatNumber(report.shownResidualSumOfSquares) << " against "
                << FormatNumber(report.accurateResidualSumOfSquares);
            EXPECT_EQ(ReproductionText(report).empty(), e.reproduces);
            EXPECT_EQ(ReproductionToolTip(report).empty(), e.reproduces);
            // The figures are the fit's own, whatever its coefficients' texts do.
            EXPECT_NEAR(static_cast<double>(report.quality.rmsResidual), static_cast<double>(c.rms),
                        1e-10 * static_cast<double>(c.rms) + 1e-300);
        }
        EXPECT_TRUE(found);
    }
}

}  // namespace
