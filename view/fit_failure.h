#pragma once
// A recalculation whose fit failed, in words: what the error box, the
// fit-quality line, the result table, the copy commands and the chart's
// description tell while the table and the chart still show an earlier fit.

#include "core/fit_solver.h"

#include <exception>
#include <string>

namespace zorvell {

struct Recalculation;

// What the user can do about a fit that failed with `failure` under
// `solver`, without the closing "。": lower the degree, and under the
// program's own arithmetic switch to the accurate solver. Empty where the
// failure's message says what to do itself (the accurate solver's refusals)
// or is no failure of the fit.
std::string FitFailureAdvice(const std::exception_ptr& failure, FitSolver solver);

// The fit of the last recalculation failed: it has no coefficients of its own.
bool FitFailed(const Recalculation& r);

// The error box's text for a failed recalculation: the failure's message,
// then the advice on a line of its own.
std::string FailureBoxText(const Recalculation& r);

// The fit-quality line after a failed fit, its parts: "近似に失敗", the
// message, the advice (each empty when there is none).
struct FitFailureLine {
    std::string heading;
    std::string message;
    std::string advice;
};
FitFailureLine FailureLine(const Recalculation& r);

// What the line's tooltip and the result table's coefficient cells say
// while they show an earlier fit (ShownFit::Stale), and why copying it is
// refused. Each names the failure and gives the advice.
std::string StaleFitExplanation(const Recalculation& r);
std::string StaleCoefficientToolTip(const Recalculation& r);
std::string StaleCopyRefusal(const Recalculation& r);

// The result table's header over the coefficients while they are an
// earlier fit's.
inline constexpr char kStaleCoefficientsHeader[] = "  前のデータの解 (近似失敗)";

}  // namespace zorvell
