#include "ui/fit_quality_line.h"

#include "chart/colour.h"
#include "core/colour.h"

namespace zorvell::ui {

namespace {

const QString kWideGap = QStringLiteral("  ");
const QString kNarrowGap = QStringLiteral(" ");

// Blanks stay as they are in rich text.
QString Rich(const QString& plain) {
    return plain.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

}  // namespace

QString FitQualityRichText(const FitReport& report, const QFontMetrics& metrics, int width) {
    if (!report.measured) return {};
    QString figures = QString::fromStdString(FitQualityText(report));
    const QString solver = QString::fromStdString(SolverText(report));
    QString gap = kWideGap;
    if (metrics.horizontalAdvance(figures + gap + solver) > width) {
        figures.replace(kWideGap, kNarrowGap);
        gap = kNarrowGap;
    }
    QString solverPart = Rich(solver);
    if (SolverTextWarns(report))
        solverPart = QStringLiteral("<span style=\"color:%1\">%2</span>").arg(chart::ToQColor(clRed).name(), solverPart);
    return Rich(figures + gap) + solverPart;
}

QString FitQualityToolTip(const FitReport& report) {
    if (!report.measured) return {};
    if (report.solver == FitSolver::Accurate)
        return QStringLiteral("高精度計算: 係数を拡張精度の QR 分解で求めています。");
    return QStringLiteral(
        "一致桁数: 表示中の係数が高精度計算の係数と一致する有効桁数です。\n"
        "通常の計算は累積和を単精度 (約 7 桁) で保持するため、\n"
        "データによっては係数の多くの桁が正しくありません。\n"
        "正しい桁が必要なときは、次数メニューの「高精度計算」をオンにしてください。");
}

}  // namespace zorvell::ui
