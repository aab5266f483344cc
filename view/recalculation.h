#pragma once
// The recalculation: the one routine that turns the working state into what
// the result table and the chart show. The main window and zorvell-fit both
// run it; the window only applies its result to the controls.

#include "core/accurate_fit.h"
#include "core/fit_solver.h"
#include "core/number_text.h"
#include "core/point_table.h"
#include "core/working_state.h"
#include "curve.h"
#include "view_range.h"

#include <exception>
#include <string>
#include <vector>

namespace zorvell {

// The stages in the order they run. The window applies them in this order
// too: the result table, then (after emptying both series) the axes, the
// measured points and the curve.
enum class RecalcStage {
    None,  // the fit failed: nothing to show, the coefficients are cleared
    Coefficients,  // coefText
    ViewRange,  // range
    MeasuredPoints,  // points
    Curve,  // curve
};

struct Recalculation {
    char coefText[kMaxCoefs][kNumberTextCapacity];  // A0 ... A20 as the result table shows them
    ViewRange range;
    int pointCount = 0;
    PlotPoint points[kMaxPoints];
    int curveCount = 0;
    PlotPoint curve[kMaxCurveSamples];
    // Under the accurate solver: what it found, the polynomial in its own
    // basis included (which the curve is sampled from). Its basis stays valid
    // after a refusal for the mapping to powers of x.
    AccurateFit accurate;

    // The last stage that finished. The parts of the stages after it are
    // not valid; `failure` holds what stopped the next one.
    RecalcStage completed = RecalcStage::None;
    std::exception_ptr failure;
    // The coefficients come from a fit of the points; false for New's result.
    bool fitted = false;

    bool Reached(RecalcStage stage) const { return completed >= stage; }
    // Passes the failure on, if there was one.
    void ThrowIfFailed() const;
};

// Fits the state's points with `solver` (storing the coefficients in
// state.Points.Coef; the accurate solver's curve comes from its own basis,
// the program's own arithmetic samples the coefficients term by term) and
// runs the stages in order, stopping at the first that
// throws. Never throws itself: the failure comes back in `out` with everything
// completed before it, so a caller can show that part and then report the
// failure.
void Recalculate(WorkingState& state, Recalculation& out, FitSolver solver = FitSolver::Standard) noexcept;

// What the window shows after New, which does not fit: every coefficient
// "0", neither measured points nor a curve, and no view range, so the axes
// keep theirs.
void NoFitResult(Recalculation& out) noexcept;

// The result table's texts A0 ... A20 of a result that reached its
// coefficients.
std::vector<std::string> CoefficientTexts(const Recalculation& r);

// The measured points as the chart gets them: (x, y) rounded to double.
int MeasuredPoints(const PointTable& t, PlotPoint* out);

}  // namespace zorvell
