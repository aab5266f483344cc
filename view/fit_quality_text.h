#pragma once
// The fit-quality figures of one fit, measured and put into words: the
// window's fit-quality line and the stat lines of zorvell-fit --stats.

#include "core/accurate_fit.h"
#include "core/coefficient_uncertainty.h"
#include "core/fit_quality.h"
#include "core/fit_solver.h"
#include "core/point_table.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace zorvell {

// Coefficients that share fewer significant digits than this with the
// accurate fit are not to be trusted: the line warns.
constexpr int kFewestTrustedDigits = 6;

// What the fit-quality line tells of one fit.
struct FitReport {
    bool measured = false;  // false when the fit failed or a figure overflowed: nothing to show
    FitQuality quality;
    FitSolver solver = FitSolver::Standard;
    int coefCount = 0;  // the coefficients of the fit measured: 1 for a constant
    // Under the program's own arithmetic: the digits its coefficients share
    // with the accurate fit, -1 when the accurate fit fails on the points.
    int sharedDigits = -1;

    // The accurate fit of the same points, whichever solver is in use: the
    // coefficients' uncertainty describes the data and the model.
    bool accurateFitted = false;
    std::string accurateFailure;  // its message when it failed or refused
    long double accurateResidualSumOfSquares = 0;  // in its own basis
    // Its coefficients of the powers of x, A0 … A(coefCount - 1).
    std::array<long double, kMaxCoefs> accurateCoef{};
    CoefficientUncertainty uncertainty;
    // Under the accurate solver: whether the coefficients as the result
    // table shows them, evaluated at the points, give (within 1 %) the fit's
    // own residual sum. Far from 0, 15 digits of powers of x often do not.
    bool shownCoefficientsReproduce = true;
    long double shownResidualSumOfSquares = 0;
    // Under the program's own arithmetic: its coefficients fit plainly worse
    // than the accurate ones (a residual sum more than 10 % above theirs, or
    // fewer than kFewestSharedDigitsBeforeOffer digits in common).
    bool accurateFitsBetter = false;
};

// Below this many shared digits the line offers the accurate solver whatever
// the residual sums say.
constexpr int kFewestSharedDigitsBeforeOffer = 2;

// Whether the program's own coefficients fit plainly worse than the accurate
// fit of the same points `t`: their residual sum `ownResidualSum` more than
// 10 % above the accurate `accurateResidualSum` (beyond what the rounding of
// y to doubles can make), or fewer than kFewestSharedDigitsBeforeOffer
// digits in common. The line offers the accurate solver then, and the chart
// draws no bands around a curve that far from theirs.
bool AccurateFitsPlainlyBetter(const PointTable& t, long double ownResidualSum,
                               long double accurateResidualSum, int sharedDigits);

// Measures the fit that `solver` left in t.Coef. Under the accurate solver
// `accurate` is what it found (the pipeline's); otherwise, or when it is
// null, the accurate fit is computed here. Leaves the floating-point flags
// as it found them.
FitReport MeasureFit(const PointTable& t, FitSolver solver, const AccurateFit* accurate = nullptr);

// The same with `accurate` the accurate fit of the same points and degree
// whichever solver is in use (the pipeline's, or the one its bands were
// measured from): nothing is fitted again.
FitReport MeasureFitGiven(const PointTable& t, FitSolver solver, const AccurateFit& accurate);

// "n=8  R²=0.98765432  RMS=1.2346  最大残差=2.5 (№3)"; empty when nothing
// was measured. R² has 8 significant digits and reads "—" when every y is
// the same, 0 for a constant; the residuals have 5, in the exponent form
// ("2.2031E13") from 1E5 up and below 1E-3.
std::string FitQualityText(const FitReport& report);

// "一致桁数 12" under the program's own arithmetic ("一致桁数 —" when the
// accurate fit fails), "高精度計算" under the accurate solver; empty when
// nothing was measured.
std::string SolverText(const FitReport& report);

// Whether SolverText is a warning: fewer than kFewestTrustedDigits digits,
// or none that could be measured.
bool SolverTextWarns(const FitReport& report);
// Whether the warning leads to the accurate solver: a digit count that warns,
// where the accurate fit succeeded (it gives every digit the data determine).
bool SolverTextOffersAccurate(const FitReport& report);
// Whether the line offers the accurate solver at all: the warning or the
// link of SwitchToAccurateText.
bool LineOffersAccurate(const FitReport& report);

// The figures as (name, value) pairs, values as number text with 15
// significant digits: n, r2, rms, max_residual, max_residual_point and,
// under the program's own arithmetic, digits; then for every coefficient k
// ("se", "k<TAB>value"), ("se_digits", "k<TAB>d": the standard error's
// significant digits that hold) and ("ci95", "k<TAB>low<TAB>high"), "—" for
// each value when they are not defined. Empty when nothing was measured.
std::vector<std::pair<std::string, std::string>> FitStats(const FitReport& report);

// What the line adds when the shown coefficients do not reproduce the
// accurate fit, and the tooltip that explains it; both empty otherwise.
std::string ReproductionText(const FitReport& report);
std::string ReproductionToolTip(const FitReport& report);

// The link's text when the accurate fit is plainly better; empty otherwise.
std::string SwitchToAccurateText(const FitReport& report);

// Below this many digits of a standard error, its tooltip says how many hold.
constexpr int kFewestPlainStandardErrorDigits = 10;

// The tooltip of coefficient k's cell: "標準誤差 …, 95% 信頼区間 … ～ …"
// under the accurate solver, "高精度計算の係数 Ak = …、標準誤差 …、95% 信頼区間
// … ～ …" under the program's own arithmetic, whose coefficient the interval
// need not surround (and a line with the digits that hold, where fewer than
// kFewestPlainStandardErrorDigits), or
// "—" with the reason; empty for k beyond the degree or when nothing was
// measured.
std::string CoefficientToolTip(const FitReport& report, int k);

}  // namespace zorvell
