#include "recalculation.h"

#include "core/fp_environment.h"

namespace zorvell {

int MeasuredPoints(const PointTable& t, PlotPoint* out) {
    for (int r = 1; r <= t.ParamCount; ++r) {
        out[r - 1].x = ToDouble(t.X(r));
        out[r - 1].y = ToDouble(t.Y(r));
    }
    return t.ParamCount;
}

void Recalculation::ThrowIfFailed() const {
    if (failure) std::rethrow_exception(failure);
}

void NoFitResult(Recalculation& out) noexcept {
    out.failure = nullptr;
    out.fitted = false;
    out.accurate.basisValid = false;
    for (auto& text : out.coefText) FormatNumber(0.0L, text);
    out.pointCount = 0;
    out.curveCount = 0;
    out.completed = RecalcStage::Coefficients;
}

std::vector<std::string> CoefficientTexts(const Recalculation& r) {
    std::vector<std::string> texts;
    texts.reserve(kMaxCoefs);
    for (const auto& text : r.coefText) texts.emplace_back(text);
    return texts;
}

void Recalculate(WorkingState& state, Recalculation& out, FitSolver solver) noexcept {
    PointTable& t = state.Points;
    out.completed = RecalcStage::None;
    out.failure = nullptr;
    out.fitted = false;
    out.pointCount = 0;
    out.curveCount = 0;
    // FitAccurately starts the record afresh; the other solver leaves no basis.
    out.accurate.basisValid = false;
    try {
        if (solver == FitSolver::Accurate) {
            for (long double& c : t.Coef) c = 0;
            FitAccurately(t, out.accurate);
            for (int i = 0; i < kMaxCoefs; ++i) t.Coef[i] = out.accurate.coef[i];
        } else {
            FitPolynomial(t, solver);
        }
        for (int i = 0; i < kMaxCoefs; ++i) FormatNumber(t.Coef[i], out.coefText[i]);
        out.completed = RecalcStage::Coefficients;
        out.fitted = true;

        out.range = ComputeViewRange(t, state.Margins);
        // The chart's axes take the ends as doubles.
        for (long double end : {out.range.xMin, out.range.xMax, out.range.yMin, out.range.yMax})
            ToDouble(end);
        out.completed = RecalcStage::ViewRange;

        out.pointCount = MeasuredPoints(t, out.points);
        out.completed = RecalcStage::MeasuredPoints;

        out.curveCount = solver == FitSolver::Accurate
            ? SampleCurve(out.accurate.basis, out.range.xMin, out.range.xMax, out.curve)
            : SampleCurve(t.Coef, t.CoefCount, out.range.xMin, out.range.xMax, out.curve);
        out.completed = RecalcStage::Curve;
    } catch (...) {
        out.failure = std::current_exception();
    }
}

}  // namespace zorvell
