#include "fit_quality_text.h"

#include "core/number_text.h"

#include <charconv>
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

FitReport MeasureFit(const PointTable& t, FitSolver solver) {
    FitReport report;
    report.solver = solver;
    report.coefCount = t.CoefCount;
    report.measured = MeasureFitQuality(t, t.Coef, report.quality);
    if (report.measured && solver == FitSolver::Standard)
        report.sharedDigits = DigitsSharedWithAccurateFit(t, t.Coef);
    return report;
}

std::string FitQualityText(const FitReport& report) {
    if (!report.measured) return {};
    const FitQuality& q = report.quality;
    return "n=" + std::to_string(q.pointCount) +
           "  R²=" + (q.rSquaredDefined ? RSquaredText(q.rSquared, report.coefCount) : std::string(kUndefined)) +
           "  RMS=" + ResidualText(q.rmsResidual) +
           "  最大残差=" + ResidualText(q.largestResidual) + " (№" +
           std::to_string(q.largestResidualPoint) + ")";
}

std::string SolverText(const FitReport& report) {
    if (!report.measured) return {};
    if (report.solver == FitSolver::Accurate) return "高精度計算";
    return "一致桁数 " + DigitsText(report.sharedDigits);
}

bool SolverTextWarns(const FitReport& report) {
    return report.measured && report.solver == FitSolver::Standard && report.sharedDigits < kFewestTrustedDigits;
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
    return stats;
}

}  // namespace zorvell
