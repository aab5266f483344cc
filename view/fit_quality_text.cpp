#include "fit_quality_text.h"

#include "core/number_text.h"

#include <charconv>

namespace zorvell {

namespace {

// Digits the line gives each figure: R² needs many before it tells a good
// fit from a very good one; the residuals are sizes.
constexpr int kRSquaredDigits = 8;
constexpr int kResidualDigits = 5;

constexpr char kUndefined[] = "—";

// `value` rounded to `digits` significant digits, in the program's number text.
std::string Rounded(long double value, int digits) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                       digits - 1);
    long double rounded = value;
    if (written.ec == std::errc{}) TryParseNumber(std::string_view(buffer, written.ptr - buffer), rounded);
    return FormatNumber(rounded);
}

// R² rounded, except that a fit short of perfect never reads as perfect.
std::string RSquaredText(long double rSquared) {
    std::string text = Rounded(rSquared, kRSquaredDigits);
    if (text == "1" && rSquared < 1) text = "0." + std::string(kRSquaredDigits, '9');
    return text;
}

std::string DigitsText(int digits) { return digits < 0 ? kUndefined : std::to_string(digits); }

}  // namespace

FitReport MeasureFit(const PointTable& t, FitSolver solver) {
    FitReport report;
    report.solver = solver;
    report.measured = MeasureFitQuality(t, t.Coef, report.quality);
    if (report.measured && solver == FitSolver::Standard)
        report.sharedDigits = DigitsSharedWithAccurateFit(t, t.Coef);
    return report;
}

std::string FitQualityText(const FitReport& report) {
    if (!report.measured) return {};
    const FitQuality& q = report.quality;
    return "n=" + std::to_string(q.pointCount) +
           "  R²=" + (q.rSquaredDefined ? RSquaredText(q.rSquared) : std::string(kUndefined)) +
           "  RMS=" + Rounded(q.rmsResidual, kResidualDigits) +
           "  最大残差=" + Rounded(q.largestResidual, kResidualDigits) + " (№" +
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
