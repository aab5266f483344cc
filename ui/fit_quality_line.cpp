#include "ui/fit_quality_line.h"

#include "chart/colour.h"
#include "core/colour.h"

#include <QFontMetricsF>

#include <algorithm>

namespace zorvell::ui {

namespace {

const QString kWideGap = QStringLiteral("  ");
const QString kNarrowGap = QStringLiteral(" ");

// Blanks stay as they are in rich text.
QString Rich(const QString& plain) {
    // Escaping comes first: the other way round, the ampersand of each inserted entity would be
    // escaped too and show as letters.
    return plain.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

QString Red(const QString& rich) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(chart::ToQColor(clRed).name(), rich);
}

// The largest size (in half points, or whole pixels for a font sized in
// pixels) at which `plain` fits into `width`, down to the smallest; `font`
// itself where it fits already.
QFont SmallerToFit(const QString& plain, const QFont& font, int width) {
    if (QFontMetricsF(font).horizontalAdvance(plain) <= width) return font;
    const bool inPoints = font.pointSizeF() > 0;
    const double step = inPoints ? 0.5 : 1, smallest = inPoints ? 6 : 8;
    double size = inPoints ? font.pointSizeF() : font.pixelSize();
    QFont smaller = font;
    while (size - step >= smallest) {
        size -= step;
        if (inPoints)
            smaller.setPointSizeF(size);
        else
            smaller.setPixelSize(static_cast<int>(size));
        if (QFontMetricsF(smaller).horizontalAdvance(plain) <= width) break;
    }
    return smaller;
}

// `line` in the size of `sized`, where that is not the size of `font`.
QString InSizeOf(const QString& line, const QFont& font, const QFont& sized) {
    if (sized == font) return line;
    const bool inPoints = sized.pointSizeF() > 0;
    return QStringLiteral("<span style=\"font-size:%1%2\">%3</span>")
        .arg(inPoints ? sized.pointSizeF() : sized.pixelSize())
        .arg(inPoints ? QStringLiteral("pt") : QStringLiteral("px"), line);
}

// The line in the largest size at which `plain` fits into `width`; as it is
// where it fits already.
QString ShrunkToFit(const QString& line, const QString& plain, const QFont& font, int width) {
    return InSizeOf(line, font, SmallerToFit(plain, font, width));
}

}  // namespace

QString FitQualityRichText(const FitReport& report, const QFont& font, int width, const QString& note) {
    if (!report.measured) return {};
    const QFontMetricsF metrics(font);
    QString figures = QString::fromStdString(FitQualityText(report));
    const QString solver = QString::fromStdString(SolverText(report));
    const QString reproduction = QString::fromStdString(ReproductionText(report));
    const QString link = QString::fromStdString(SwitchToAccurateText(report));
    QString plain = figures + kWideGap + solver;
    for (const QString& part : {reproduction, link, note})
        if (!part.isEmpty()) plain += kWideGap + part;
    QString gap = kWideGap;
    if (metrics.horizontalAdvance(plain) > width) {
        figures.replace(kWideGap, kNarrowGap);
        plain.replace(kWideGap, kNarrowGap);
        gap = kNarrowGap;
    }
    QString solverPart = Rich(solver);
    if (SolverTextWarns(report)) solverPart = Red(solverPart);
    // A red digit count leads to the solver that gives every digit.
    if (SolverTextOffersAccurate(report))
        solverPart = QStringLiteral("<a href=\"%1\">%2</a>").arg(kSwitchToAccurateLink, solverPart);
    QString line = Rich(figures + gap) + solverPart;
    if (!reproduction.isEmpty()) line += Rich(gap) + Red(Rich(reproduction));
    if (!link.isEmpty())
        line += Rich(gap) + QStringLiteral("<a href=\"%1\">%2</a>").arg(kSwitchToAccurateLink, Rich(link));
    if (!note.isEmpty()) line += Rich(gap + note);
    return ShrunkToFit(line, plain, font, width);
}

QString FitFailureRichText(const FitFailureLine& failure, const QFont& font, int width) {
    if (failure.heading.empty()) return {};
    const QString heading = QString::fromStdString(failure.heading) + QStringLiteral(": ");
    QString message = QString::fromStdString(failure.message);
    const QString advice = QString::fromStdString(failure.advice);
    const auto plainWith = [&](const QString& m) {
        return heading + m + (advice.isEmpty() ? "" : kWideGap + advice);
    };
    const QFont sized = SmallerToFit(plainWith(message), font, width);
    // A message too long even so gives way to the advice: its end is cut
    // off, and the tooltip has it whole.
    const QFontMetricsF metrics(sized);
    if (metrics.horizontalAdvance(plainWith(message)) > width) {
        const double room = width - metrics.horizontalAdvance(plainWith(QString()));
        message = metrics.elidedText(message, Qt::ElideRight, std::max(room, 0.0));
    }
    QString line = Red(Rich(heading)) + Rich(message);
    if (!advice.isEmpty()) line += Rich(kWideGap + advice);
    return InSizeOf(line, font, sized);
}

QString FitQualityToolTip(const FitReport& report) {
    if (!report.measured) return {};
    if (report.solver == FitSolver::Accurate) {
        QString tip = QStringLiteral("高精度計算: 係数を拡張精度の QR 分解で求めています。");
        const std::string reproduction = ReproductionToolTip(report);
        if (!reproduction.empty()) tip += QLatin1Char('\n') + QString::fromStdString(reproduction);
        return tip;
    }
    QString tip = QStringLiteral(
        "一致桁数: 表示中の係数が高精度計算の係数と一致する有効桁数です。\n"
        "通常の計算は累積和を単精度 (約 7 桁) で保持するため、\n"
        "データによっては係数の多くの桁が正しくありません。\n"
        "正しい桁が必要なときは、次数メニューの「高精度計算」をオンにしてください。");
    // The same test puts the link into the line, so the link is explained only when it is there.
    if (!SwitchToAccurateText(report).empty()) {
        tip += QStringLiteral(
            "\n高精度計算に切り替え: "
            "この点では、表示中の係数が高精度計算の係数より明らかに点に合っていません。\n"
            "リンクをクリックするか、Tab でリンクに移って Enter を押すと、高精度計算に切り替えます。");
    }
    return tip;
}

}  // namespace zorvell::ui
