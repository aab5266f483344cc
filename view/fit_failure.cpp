#include "fit_failure.h"

#include "core/fp_environment.h"
#include "recalculation.h"

namespace zorvell {

namespace {

constexpr char kLowerTheDegreeOrSwitch[] = "次数を下げるか、高精度計算に切り替えてください";
constexpr char kLowerTheDegree[] = "次数を下げてください";

// The advice as a sentence of its own, after a line break; nothing without one.
std::string AdviceSentence(const Recalculation& r) {
    return r.failureAdvice.empty() ? std::string() : "\n" + r.failureAdvice + "。";
}

}  // namespace

std::string FitFailureAdvice(const std::exception_ptr& failure, FitSolver solver) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const FloatingPointError&) {
        // The program's own arithmetic keeps its sums in single precision,
        // which overflows and loses the columns long before the accurate
        // solver does.
        return solver == FitSolver::Accurate ? kLowerTheDegree : kLowerTheDegreeOrSwitch;
    } catch (...) {
        return {};
    }
}

bool FitFailed(const Recalculation& r) { return r.failure && !r.Reached(RecalcStage::Coefficients); }

std::string FailureBoxText(const Recalculation& r) { return r.failureMessage + AdviceSentence(r); }

FitFailureLine FailureLine(const Recalculation& r) {
    if (!FitFailed(r)) return {};
    return {"近似に失敗", r.failureMessage, r.failureAdvice};
}

std::string StaleFitExplanation(const Recalculation& r) {
    if (!FitFailed(r)) return {};
    std::string text = "今の点と次数では近似できませんでした: " + r.failureMessage;
    if (r.shown == ShownFit::Stale) {
        text +=
            "\n計算結果テーブル (灰色の係数) とグラフは、前のデータの近似のままです。"
            "次の再計算が通るまで、係数はコピーできません。";
    }
    return text + AdviceSentence(r);
}

std::string StaleCoefficientToolTip(const Recalculation& r) {
    return "前のデータの係数です。今の点と次数では近似に失敗しました (" + r.failureMessage + ")。" +
        AdviceSentence(r);
}

std::string StaleCopyRefusal(const Recalculation& r) {
    return "係数をコピーできません。表示中の係数は前のデータのもので、今の点と次数では近似に失敗しました (" +
        r.failureMessage + ")。" + AdviceSentence(r);
}

}  // namespace zorvell
