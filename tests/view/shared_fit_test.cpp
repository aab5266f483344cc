// The work after the repaint takes the accurate fit the pipeline already
// made instead of fitting again: the figures it gives must be those of a
// fit of its own.

#include "core/fp_environment.h"
#include "core/working_state.h"
#include "view/fit_quality_text.h"
#include "view/recalculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zorvell {
namespace {

// Both tests build a slightly disturbed cubic, recalculate it with the standard solver and check
// bandFitValid. With bands requested, bandFit is passed to MeasureFitGiven, whose report must
// match the one MeasureFit makes from the same points; without bands, the flag must stay false.
std::unique_ptr<WorkingState> NoisyCubic(int n, int degree) {
    auto s = std::make_unique<WorkingState>();
    PointTable& t = s->Points;
    t.ParamCount = n;
    for (int i = 1; i <= n; ++i) {
        // Spaces x evenly over -1 to 1: for n = 200, i = 1 gives -1 and i = 200 gives 1. n must be
        // at least 2, or the divisor is zero.
        const long double x = -1 + 2.0L * (i - 1) / (n - 1);
        t.SetX(i, x);
        t.SetY(i, 3 * x * x * x - x + 2 + 0.01L * std::sin(7.0L * i));
    }
    // A polynomial has one more coefficient than its degree, so degree 3 needs 4.
    t.CoefCount = degree + 1;
    s->WritePointTexts();
    return s;
}

TEST(SharedAccurateFit, TheBandsFitGivesTheFitQualityLineItsOwnFigures) {
    SetupFloatingPointEnvironment();
    for (int degree : {1, 3, 8, 20}) {
        SCOPED_TRACE(degree);
        auto s = NoisyCubic(200, degree);
        auto r = std::make_unique<Recalculation>();
        ViewOptions bands;
        bands.bands = true;
        Recalculate(*s, *r, FitSolver::Standard, bands);
        // Stops here on failure, because the next line reads bandFit.
        ASSERT_TRUE(r->bandFitValid);
        const FitReport given = MeasureFitGiven(s->Points, FitSolver::Standard, r->bandFit);
        const FitReport own = MeasureFit(s->Points, FitSolver::Standard);
        EXPECT_EQ(FitQualityText(given), FitQualityText(own));
        EXPECT_EQ(SolverText(given), SolverText(own));
        EXPECT_EQ(FitStats(given), FitStats(own));
        EXPECT_EQ(given.accurateFitsBetter, own.accurateFitsBetter);
    }
}

TEST(SharedAccurateFit, NoBandsNoFitToShare) {
    SetupFloatingPointEnvironment();
    auto s = NoisyCubic(50, 3);
    auto r = std::make_unique<Recalculation>();
    Recalculate(*s, *r, FitSolver::Standard);
    EXPECT_FALSE(r->bandFitValid);
}

}  // namespace
}  // namespace zorvell
