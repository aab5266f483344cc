#include "fit_quality_text.h"

#include "core/fp_environment.h"
#include "core/number_text.h"
#include "core/significant_digits.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace zorvell {

namespace {

// Digits the line gives each figure: R² needs many before it tells a good
// fit from a very good one; the residuals are sizes.
constexpr int kRSquaredDigits = 8;
constexpr int kResidualDigits = 5;

constexpr char kUndefined[] = "—";

// `value` rounded to `digits` significant digits, in the program's number text.
std::string Rounded(long double value, int digits) { return FormatSignificant(value, digits); }

// R² rounded, except that a fit short of perfect never reads as perfect. A
// constant's R² is 0: the best constant is the mean, and what the measure
// finds beside 0 is only the rounding of the coefficient.
std::string RSquaredText(long double rSquared, int coefCount) {
    if (coefCount == 1) return "0";
    std::string text = Rounded(rSquared, kRSquaredDigits);
    if (text == "1" && rSquared < 1) text = "0." + std::string(kRSquaredDigits, '9');
    return text;
}

// Residuals from 1E5 up and below 1E-3 in the exponent form, as the number
// text writes it ("2.2031E13", "3.8917E-7"): the fixed form would pad them
// with zeros ("22031000000000") that are no measured digits.
constexpr long double kResidualFixedFrom = 1e-3L;
constexpr long double kResidualFixedBelow = 1e5L;

std::string ResidualText(long double value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                       kResidualDigits - 1);
    if (written.ec != std::errc{}) return Rounded(value, kResidualDigits);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    // The size after rounding decides: 99999.7 is 1E5.
    long double rounded = 0;
    if (!TryParseNumber(text, rounded) || rounded == 0) return Rounded(value, kResidualDigits);
    const long double size = rounded < 0 ? -rounded : rounded;
    if (size >= kResidualFixedFrom && size < kResidualFixedBelow) return Rounded(value, kResidualDigits);
    const std::size_t e = text.find('e');
    std::string mantissa(text.substr(0, e));
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    int exponent = 0;
    const std::string_view digits = text.substr(e + (text[e + 1] == '+' ? 2 : 1));
    std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    return mantissa + "E" + std::to_string(exponent);
}

std::string DigitsText(int digits) { return digits < 0 ? kUndefined : std::to_string(digits); }

}  // namespace

namespace {

// The shown coefficients are asked to reproduce the fit's residual sum
// within this factor; the program's own are plainly worse above the second.
constexpr long double kReproducedWithin = 1.01L;
constexpr long double kPlainlyWorseAbove = 1.1L;

// Residual sums that differ by less than the rounding of the y values to
// doubles are the same sum: n (DBL_EPSILON max|y|)^2.
long double IndistinguishableResidualSum(const PointTable& t) {
    long double largest = 0;
    for (int i = 1; i <= t.ParamCount; ++i) largest = fmaxl(largest, fabsl(t.Y(i)));
    const long double rounding = DBL_EPSILON * largest;
    return t.ParamCount * rounding * rounding;
}

// The coefficients as the result table shows them: each through its text.
void ShownCoefficients(const PointTable& t, long double* shown) {
    char text[kNumberTextCapacity];
    for (int k = 0; k < kMaxCoefs; ++k) {
        const int length = FormatNumber(t.Coef[k], text);
        shown[k] = t.Coef[k];
        TryParseNumber(std::string_view(text, static_cast<std::size_t>(length)), shown[k]);
    }
}

}  // namespace

bool AccurateFitsPlainlyBetter(const PointTable& t, long double ownResidualSum,
                               long double accurateResidualSum, int sharedDigits) {
    return sharedDigits < kFewestSharedDigitsBeforeOffer ||
        ownResidualSum > kPlainlyWorseAbove * accurateResidualSum + IndistinguishableResidualSum(t);
}

namespace {

// With `accurateGiven`, `accurate` is the accurate fit of these points;
// otherwise it is made here.
FitReport Measure(const PointTable& t, FitSolver solver, const AccurateFit* accurate, bool accurateGiven) {
    const KeptFloatingPointFlags kept;
    FitReport report;
    report.solver = solver;
    report.coefCount = t.CoefCount;
    const int m = std::clamp(static_cast<int>(t.CoefCount), 1, kMaxCoefs);
    report.uncertainty.count = m;

    AccurateFit own;
    if (!accurateGiven) {
        accurate = nullptr;
        try {
            FitAccurately(t, own);
            accurate = &own;
        } catch (const std::exception& e) {
            report.accurateFailure = e.what();
        }
    }
    FitQuality accurateQuality;
    if (accurate && accurate->basisValid && MeasureFitQuality(t, accurate->basis, accurateQuality)) {
        report.accurateFitted = true;
        report.accurateResidualSumOfSquares = accurateQuality.residualSumOfSquares;
        std::copy_n(accurate->coef, kMaxCoefs, report.accurateCoef.begin());
        report.uncertainty =
            MeasureCoefficientUncertainty(*accurate, t, accurateQuality.residualSumOfSquares);
    }
    if (solver == FitSolver::Accurate) {
        report.measured = report.accurateFitted;
        if (!report.measured) return report;
        const long double floor = IndistinguishableResidualSum(t);
        report.quality = accurateQuality;
        long double shown[kMaxCoefs];
        ShownCoefficients(t, shown);
        FitQuality shownQuality;
        report.shownCoefficientsReproduce = false;
        if (MeasureFitQuality(t, shown, shownQuality)) {
            report.shownResidualSumOfSquares = shownQuality.residualSumOfSquares;
            report.shownCoefficientsReproduce = shownQuality.residualSumOfSquares <=
                kReproducedWithin * accurateQuality.residualSumOfSquares + floor;
        }
        return report;
    }

    report.measured = MeasureFitQuality(t, t.Coef, report.quality);
    if (report.measured && report.accurateFitted) {
        report.sharedDigits = SharedSignificantDigits(t.Coef, accurate->coef, m);
        report.accurateFitsBetter = AccurateFitsPlainlyBetter(
            t, report.quality.residualSumOfSquares, report.accurateResidualSumOfSquares, report.sharedDigits);
    }
    return report;
}

}  // namespace

FitReport MeasureFit(const PointTable& t, FitSolver solver, const AccurateFit* accurate) {
    return Measure(t, solver, accurate, solver == FitSolver::Accurate && accurate != nullptr);
}

FitReport MeasureFitGiven(const PointTable& t, FitSolver solver, const AccurateFit& accurate) {
    return Measure(t, solver, &accurate, true);
}

std::string FitQualityText(const FitReport& report) {
    if (!report.measured) return {};
    const FitQuality& q = report.quality;
    return "n=" + std::to_string(q.pointCount) +
        "  R²=" + (q.rSquaredDefined ? RSquaredText(q.rSquared, report.coefCount) : std::string(kUndefined)) +
        "  RMS=" + ResidualText(q.rmsResidual) + "  最大残差=" + ResidualText(q.largestResidual) + " (№" +
        std::to_string(q.largestResidualPoint) + ")";
}

std::string SolverText(const FitReport& report) {
    if (!report.measured) return {};
    if (report.solver == FitSolver::Accurate) return "高精度計算";
    return "一致桁数 " + DigitsText(report.sharedDigits);
}

bool SolverTextWarns(const FitReport& report) {
    return report.measured && report.solver == FitSolver::Standard &&
        report.sharedDigits < kFewestTrustedDigits;
}

bool SolverTextOffersAccurate(const FitReport& report) {
    return SolverTextWarns(report) && report.sharedDigits >= 0 && report.accurateFitted;
}

namespace {

// A confidence interval's end, to the second significant digit of its
// standard error: the digits beyond say nothing.
std::string IntervalEnd(long double end, long double standardError) {
    if (!(standardError > 0) || end == 0) return FormatNumber(end);
    const int digits = static_cast<int>(std::floor(log10l(fabsl(end)))) -
        static_cast<int>(std::floor(log10l(standardError))) + 2;
    return Rounded(end, std::clamp(digits, 2, kMostSharedDigits));
}

}  // namespace

std::string ReproductionText(const FitReport& report) {
    if (!report.measured || report.solver != FitSolver::Accurate || report.shownCoefficientsReproduce)
        return {};
    return "表示係数では再現不可";
}

std::string ReproductionToolTip(const FitReport& report) {
    if (ReproductionText(report).empty()) return {};
    return "表示中の係数 (有効数字 15 桁) を x のべきのまま各点で計算すると残差平方和は " +
        ResidualText(report.shownResidualSumOfSquares) + " となり、この近似の " +
        ResidualText(report.accurateResidualSumOfSquares) +
        " を再現できません。\n"
        "x が 0 から遠いと、べきの項どうしが打ち消し合い、係数の丸めが大きく響くためです。\n"
        "グラフと R²・RMS・最大残差は、高精度計算が使う中心化した形 ((x − c)/s のべき) で求めています。\n"
        "ほかのプログラムで使うときは、計算結果の右クリックメニュー「中心化した係数をコピー」を使ってください"
        "。";
}

std::string SwitchToAccurateText(const FitReport& report) {
    if (!report.measured || report.solver != FitSolver::Standard || !report.accurateFitsBetter) return {};
    return "高精度計算に切り替え";
}

bool LineOffersAccurate(const FitReport& report) {
    return SolverTextOffersAccurate(report) || !SwitchToAccurateText(report).empty();
}

std::string CoefficientToolTip(const FitReport& report, int k) {
    const CoefficientUncertainty& u = report.uncertainty;
    if (!report.measured || k < 0 || k >= u.count) return {};
    if (u.Defined()) {
        const std::string se = ResidualText(u.standardError[k]);
        const std::string low = IntervalEnd(u.low[k], u.standardError[k]);
        const std::string high = IntervalEnd(u.high[k], u.standardError[k]);
        // Under the program's own arithmetic the interval surrounds another
        // coefficient than the one shown: the tooltip says whose it is.
        std::string text = report.solver == FitSolver::Accurate
            ? "標準誤差 " + se + ", 95% 信頼区間 " + low + " ～ " + high
            : "高精度計算の係数 A" + std::to_string(k) + " = " + FormatNumber(report.accurateCoef[k]) +
                "、標準誤差 " + se + "、95% 信頼区間 " + low + " ～ " + high;
        if (u.digits[k] < kFewestPlainStandardErrorDigits) {
            text += "\n標準誤差の確かな桁は " + std::to_string(u.digits[k]) +
                " 桁です (x のべきの列の条件が悪いため)。";
        }
        return text;
    }
    std::string text = "標準誤差 —, 95% 信頼区間 —\n";
    if (u.absence == UncertaintyAbsence::NoFreedom)
        return text + "点の数が係数の数と同じため、残差からばらつきを見積もれません。";
    return text + "高精度計算がこの点の係数を求められないため、見積もれません。";
}

std::vector<std::pair<std::string, std::string>> FitStats(const FitReport& report) {
    if (!report.measured) return {};
    const FitQuality& q = report.quality;
    std::vector<std::pair<std::string, std::string>> stats = {
        {"n", std::to_string(q.pointCount)},
        {"r2", q.rSquaredDefined ? FormatNumber(q.rSquared) : std::string(kUndefined)},
        {"rms", FormatNumber(q.rmsResidual)},
        {"max_residual", FormatNumber(q.largestResidual)},
        {"max_residual_point", std::to_string(q.largestResidualPoint)},
    };
    if (report.solver == FitSolver::Standard) stats.emplace_back("digits", DigitsText(report.sharedDigits));
    const CoefficientUncertainty& u = report.uncertainty;
    for (int k = 0; k < u.count; ++k) {
        const std::string index = std::to_string(k) + "\t";
        stats.emplace_back("se", index + (u.Defined() ? FormatNumber(u.standardError[k]) : kUndefined));
    }
    for (int k = 0; k < u.count; ++k) {
        const std::string index = std::to_string(k) + "\t";
        stats.emplace_back("se_digits", index + (u.Defined() ? std::to_string(u.digits[k]) : kUndefined));
    }
    for (int k = 0; k < u.count; ++k) {
        const std::string index = std::to_string(k) + "\t";
        stats.emplace_back("ci95",
                           index +
                               (u.Defined() ? FormatNumber(u.low[k]) + "\t" + FormatNumber(u.high[k])
                                            : std::string(kUndefined) + "\t" + kUndefined));
    }
    return stats;
}

}  // namespace zorvell
