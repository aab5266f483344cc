#pragma once
// The recalculation: the one routine that turns the working state into what
// the result table and the chart show. The main window and zorvell-fit both
// run it; the window only applies its result to the controls.

#include "core/accurate_fit.h"
#include "core/margin_positions.h"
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

// What the result table and the chart show after a recalculation.
enum class ShownFit {
    None,  // no fit: New's result, or nothing was shown before a failed fit
    Current,  // the fit of the points and the degree as they are
    // An earlier fit: this recalculation failed before it had coefficients,
    // so the table and the chart keep the last fit they showed, which
    // belongs to other points or another degree.
    Stale,
};

// What the chart is asked to show beside the fit: view settings, not part
// of the working state.
struct ViewOptions {
    // The up-downs' positions, which set the margins of the view range.
    MarginPositions margins;
    // The 95 % confidence and prediction bands around the curve.
    bool bands = false;
    // The residuals y - p(x) against x, with the zero line, in place of the
    // measured points and the curve; the y range is that of the residuals.
    bool residuals = false;
};

// The bands' limits at one curve sample; NaN where a limit lies beyond the
// double range.
struct BandLimits {
    double confidenceLow = 0, confidenceHigh = 0;
    double predictionLow = 0, predictionHigh = 0;
};

// Why bands asked for are not drawn.
enum class BandsAbsence {
    None,  // drawn, or not asked for
    NoFreedom,  // no more points than coefficients: no spread to measure
    NoAccurateFit,  // the accurate fit failed or refused the points
    OtherCurve,  // the program's own coefficients fit plainly worse than the accurate ones
    Undefined,  // a limit could not be measured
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
    // With the bands asked for, and defined for this fit: their limits at
    // curve[0..curveCount-1]. Not defined when there are no more points than
    // coefficients, when the accurate fit fails or refuses the points, and under the
    // program's own arithmetic when the accurate fit is plainly better
    // (AccurateFitsPlainlyBetter: the bands would surround another curve).
    bool bandsDefined = false;
    BandsAbsence bandsAbsence = BandsAbsence::None;  // with the bands asked for and not defined
    BandLimits bands[kMaxCurveSamples];
    // Under the program's own arithmetic with the bands asked for: the
    // accurate fit the bands were measured from, when it succeeded, which
    // the work after the repaint takes instead of fitting again.
    bool bandFitValid = false;
    AccurateFit bandFit;

    // The last stage that finished. The parts of the stages after it are
    // not valid; `failure` holds what stopped the next one.
    RecalcStage completed = RecalcStage::None;
    std::exception_ptr failure;
    // The coefficients come from a fit of the points; false for New's result.
    bool fitted = false;
    // What the table and the chart show now. It follows from what they
    // showed before (the same result, recalculated again) and from how far
    // this recalculation came: Current once it has coefficients, Stale when
    // it failed before them over a fit that was shown, until the next
    // recalculation that has coefficients.
    ShownFit shown = ShownFit::None;
    // With a failure: its message, and what the user can do about a failed
    // fit (FitFailureAdvice; empty for a failure after the coefficients).
    std::string failureMessage;
    std::string failureAdvice;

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
//
// With options.residuals the measured points are (x, y - p(x)), each
// residual evaluated as the fit-quality line evaluates it for `solver`, the
// curve is the zero line across the x range, and the y range comes from the
// residuals by the margins' rule. With options.bands (and not residuals) the
// bands follow the curve: the accurate fit (the pipeline's under the
// accurate solver, one of its own otherwise) gives their limits, centred on
// its own curve. Without options nothing beyond the fit and its samples is
// computed. The view range has the margins of options.margins.
void Recalculate(WorkingState& state, Recalculation& out, FitSolver solver = FitSolver::Standard,
                 const ViewOptions& options = {}) noexcept;

// A few words for the fit-quality line on why the bands asked for are not
// drawn; empty where they are, or where nothing was asked.
std::string BandsAbsenceText(BandsAbsence absence);

// What the window shows after New, which does not fit: every coefficient
// "0", neither measured points nor a curve, and no view range, so the axes
// keep theirs. Nothing is shown as stale after it.
void NoFitResult(Recalculation& out) noexcept;

// The result table's texts A0 ... A20 of a result that reached its
// coefficients.
std::vector<std::string> CoefficientTexts(const Recalculation& r);

// The measured points as the chart gets them: (x, y) rounded to double.
int MeasuredPoints(const PointTable& t, PlotPoint* out);

// The residuals as the residual view gets them: (x, residual[i - 1]) for
// points 1..ParamCount, rounded to double.
int ResidualPoints(const PointTable& t, const long double* residual, PlotPoint* out);

}  // namespace zorvell
