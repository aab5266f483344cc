/*
 * Turns the working state's points into coefficient texts, a view range, chart points, a curve and
 * optional confidence bands, all written into one caller-owned Recalculation. The stages run in a
 * fixed order, because each reads what earlier ones stored: the curve needs the range, and the
 * bands need the range, the curve count and the coefficients. After each stage the record is
 * marked as having reached it, so an exception leaves a usable prefix plus the stored failure.
 * Bands come last and report their absence through a reason of their own, without changing the
 * stage or the failure.
 */
#include "recalculation.h"

#include "core/curve_bands.h"
#include "core/fit_quality.h"
#include "core/fp_environment.h"
#include "core/significant_digits.h"
#include "fit_failure.h"
#include "fit_quality_text.h"
#include "typed_points.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace zorvell {

// Table rows count from 1 and `out` from 0, so row 3 lands in out[2]. `out` must have room for
// ParamCount entries.
int MeasuredPoints(const PointTable& t, PlotPoint* out) {
    for (int r = 1; r <= t.ParamCount; ++r) {
        out[r - 1].x = ToDouble(t.X(r));
        out[r - 1].y = ToDouble(t.Y(r));
    }
    return t.ParamCount;
}

int ResidualPoints(const PointTable& t, const long double* residual, PlotPoint* out) {
    for (int r = 1; r <= t.ParamCount; ++r) {
        out[r - 1].x = ToDouble(t.X(r));
        out[r - 1].y = ToDouble(residual[r - 1]);
    }
    return t.ParamCount;
}

namespace {

// A band limit for the chart: NaN, which breaks the band, beyond the double
// range.
double Limit(long double v) {
    // The test is negated so that NaN, which fails every comparison, also takes this branch.
    // Casting a long double beyond the double range would be undefined behaviour.
    if (!(fabsl(v) <= static_cast<long double>(DBL_MAX))) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(v);
}

// The bands at the curve's samples, when they are defined (see
// Recalculation::bandsDefined). Runs after the curve and never fails it.
// t: the points as typed; coef: the coefficients in use.
void MeasureBands(const PointTable& t, const long double* coef, FitSolver solver,
                  Recalculation& out) noexcept {
    const KeptFloatingPointFlags kept;
    // The reason is set ahead of the work, so that an early return already carries the right one.
    // With 3 points and 3 coefficients it is NoFreedom and nothing is fitted; with 4 points the
    // work goes on.
    out.bandsAbsence = t.ParamCount <= t.CoefCount ? BandsAbsence::NoFreedom : BandsAbsence::NoAccurateFit;
    if (out.bandsAbsence == BandsAbsence::NoFreedom) return;
    try {
        const AccurateFit* fit = &out.accurate;
        if (solver != FitSolver::Accurate) {
            FitAccurately(t, out.bandFit);
            // Set only once the fit has returned; if it throws, the flag keeps the false that
            // Recalculate gave it.
            out.bandFitValid = true;
            fit = &out.bandFit;
        }
        if (!fit->basisValid) return;
        // From here on an accurate basis exists, so the plain returns below mean that some figure
        // could not be measured.
        out.bandsAbsence = BandsAbsence::Undefined;
        FitQuality accurate;
        if (!MeasureFitQuality(t, fit->basis, accurate)) return;
        if (solver != FitSolver::Accurate) {
            FitQuality program;
            if (!MeasureFitQuality(t, coef, program)) return;
            // Keeps the digit comparison inside the coefficient arrays: a count of 0 compares one
            // coefficient, and one above kMaxCoefs compares kMaxCoefs.
            const int m = std::clamp(static_cast<int>(t.CoefCount), 1, kMaxCoefs);
            const int shared = SharedSignificantDigits(coef, fit->coef, m);
            if (AccurateFitsPlainlyBetter(t, program.residualSumOfSquares, accurate.residualSumOfSquares,
                                          shared)) {
                out.bandsAbsence = BandsAbsence::OtherCurve;
                return;
            }
        }
        long double x[kMaxCurveSamples];
        const int count = CurveAbscissae(out.range.xMin, out.range.xMax, x);
        // Band i is drawn at curve sample i, so differing counts would pair limits with the wrong
        // x.
        if (count != out.curveCount) return;
        CurveBand bands[kMaxCurveSamples];
        if (!MeasureCurveBands(*fit, t, accurate.residualSumOfSquares, x, count, bands)) return;
        for (int i = 0; i < count; ++i) {
            const CurveBand& b = bands[i];
            // The order follows BandLimits: a centre of 10 with half-widths 2 and 5 gives 8, 12, 5
            // and 15.
            out.bands[i] = {Limit(b.centre - b.confidence), Limit(b.centre + b.confidence),
                            Limit(b.centre - b.prediction), Limit(b.centre + b.prediction)};
        }
        // Set after the last limit is stored, so a partly filled array is never marked as defined.
        out.bandsDefined = true;
        out.bandsAbsence = BandsAbsence::None;
    } catch (...) {
        // The accurate fit failed or refused the points: no bands.
        out.bandsAbsence = BandsAbsence::NoAccurateFit;
    }
}

// The zero line across the x range.
int ZeroLine(const ViewRange& range, PlotPoint* out) {
    out[0] = {ToDouble(range.xMin), 0};
    // A range without width, such as 2 to 2, gives the single point (2, 0) instead of two
    // coinciding ones.
    if (!(range.xMax > range.xMin)) return 1;
    out[1] = {ToDouble(range.xMax), 0};
    return 2;
}

// Words for the failure in `out`; a fit that failed leaves the table and
// the chart with what they showed before, which is stale now unless it was
// no fit at all.
void NameFailure(Recalculation& out, FitSolver solver, ShownFit shownBefore) noexcept {
    // The outer try is needed because copying the words can itself throw, and an exception leaving
    // a noexcept function ends the program.
    try {
        try {
            std::rethrow_exception(out.failure);
        } catch (const std::exception& e) {
            out.failureMessage = e.what();
        } catch (...) {
            out.failureMessage = "不明な例外が発生しました";
        }
        // A failure after the coefficients keeps the Current that Recalculate has already set, and
        // gets no advice. Before them, an earlier Current or Stale becomes Stale, while None stays
        // None.
        if (!out.Reached(RecalcStage::Coefficients)) {
            out.failureAdvice = FitFailureAdvice(out.failure, solver);
            out.shown = shownBefore == ShownFit::None ? ShownFit::None : ShownFit::Stale;
        }
    } catch (...) {
        // No memory left for the words: the failure itself stays.
    }
}

}  // namespace

void Recalculation::ThrowIfFailed() const {
    if (failure) std::rethrow_exception(failure);
}

// Reports the Coefficients stage although nothing was fitted, so a caller applies the zero texts
// but no range, points or curve; `fitted` tells the two cases apart. The old range stays in the
// record.
void NoFitResult(Recalculation& out) noexcept {
    out.failure = nullptr;
    out.failureMessage.clear();
    out.failureAdvice.clear();
    out.shown = ShownFit::None;
    out.fitted = false;
    out.accurate.basisValid = false;
    out.bandsDefined = false;
    out.bandsAbsence = BandsAbsence::None;
    out.bandFitValid = false;
    for (auto& text : out.coefText) FormatNumber(0.0L, text);
    out.pointCount = 0;
    out.curveCount = 0;
    out.completed = RecalcStage::Coefficients;
}

std::string BandsAbsenceText(BandsAbsence absence) {
    switch (absence) {
    case BandsAbsence::None: return {};
    case BandsAbsence::NoFreedom: return "信頼帯なし: 点の数が係数の数と同じ";
    case BandsAbsence::NoAccurateFit: return "信頼帯なし: 高精度計算ができない点";
    case BandsAbsence::OtherCurve: return "信頼帯なし: 曲線が高精度計算と大きく違う";
    case BandsAbsence::Undefined: return "信頼帯なし: 求められない";
    }
    return {};
}

std::vector<std::string> CoefficientTexts(const Recalculation& r) {
    std::vector<std::string> texts;
    texts.reserve(kMaxCoefs);
    for (const auto& text : r.coefText) texts.emplace_back(text);
    return texts;
}

void Recalculate(WorkingState& state, Recalculation& out, FitSolver solver,
                 const ViewOptions& options) noexcept {
    PointTable& t = state.Points;
    // Staleness depends on the previous result, so callers must pass the same record each time
    // rather than a fresh one.
    const ShownFit shownBefore = out.shown;
    out.completed = RecalcStage::None;
    out.failure = nullptr;
    out.failureMessage.clear();
    out.failureAdvice.clear();
    out.fitted = false;
    out.bandFitValid = false;
    out.pointCount = 0;
    out.curveCount = 0;
    out.bandsDefined = false;
    out.bandsAbsence = BandsAbsence::None;
    // FitAccurately starts the record afresh; the other solver leaves no basis.
    out.accurate.basisValid = false;
    try {
        // The accurate figures belong to the points as typed; the program's
        // own arithmetic without the bands needs none of them.
        const bool bands = options.bands && !options.residuals;
        const PointTable& typed = solver == FitSolver::Accurate || bands ? TypedPoints(state) : t;
        if (solver == FitSolver::Accurate) {
            // Cleared before the fit, so that a throw from it leaves zeros in the table instead of
            // the previous fit's coefficients.
            for (long double& c : t.Coef) c = 0;
            FitAccurately(typed, out.accurate);
            for (int i = 0; i < kMaxCoefs; ++i) t.Coef[i] = out.accurate.coef[i];
        } else {
            FitPolynomial(t, solver);
        }
        for (int i = 0; i < kMaxCoefs; ++i) FormatNumber(t.Coef[i], out.coefText[i]);
        out.completed = RecalcStage::Coefficients;
        out.fitted = true;
        out.shown = ShownFit::Current;

        // One buffer per thread, kept off the stack; it is filled and read only when residuals are
        // asked for.
        static thread_local long double residuals[kMaxPoints];
        if (options.residuals) {
            if (solver == FitSolver::Accurate)
                FitResiduals(typed, out.accurate.basis, residuals);
            else
                FitResiduals(t, t.Coef, residuals);
        }
        out.range = options.residuals ? ComputeViewRange(t, residuals, options.margins)
                                      : ComputeViewRange(t, options.margins);
        // The chart's axes take the ends as doubles.
        for (long double end : {out.range.xMin, out.range.xMax, out.range.yMin, out.range.yMax})
            ToDouble(end);
        out.completed = RecalcStage::ViewRange;

        out.pointCount =
            options.residuals ? ResidualPoints(t, residuals, out.points) : MeasuredPoints(t, out.points);
        out.completed = RecalcStage::MeasuredPoints;

        if (options.residuals) {
            out.curveCount = ZeroLine(out.range, out.curve);
        } else {
            // The accurate curve is sampled from its own basis, the same form its residuals are
            // taken from, and not from the powers-of-x coefficients copied into the table.
            out.curveCount = solver == FitSolver::Accurate
                ? SampleCurve(out.accurate.basis, out.range.xMin, out.range.xMax, out.curve)
                : SampleCurve(t.Coef, t.CoefCount, out.range.xMin, out.range.xMax, out.curve);
        }
        out.completed = RecalcStage::Curve;
        // Runs after the Curve stage is recorded, so missing bands leave a complete chart.
        if (bands) MeasureBands(typed, t.Coef, solver, out);
    } catch (...) {
        out.failure = std::current_exception();
        NameFailure(out, solver, shownBefore);
    }
}

}  // namespace zorvell
