#include "chart/chart_export.h"

#include "chart/chart_renderer.h"

#include <QBuffer>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <cmath>

namespace zorvell::chart {

namespace {

// The chart's lettering is a Gothic face, a sans-serif.
constexpr char kGenericFontFamily[] = "sans-serif";

QByteArray PngContent(const ChartModel& model, const QSizeF& layoutSize) {
    const QSize pixels(static_cast<int>(std::ceil(layoutSize.width() * kExportPixelRatio)),
                       static_cast<int>(std::ceil(layoutSize.height() * kExportPixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kExportPixelRatio);
    // Printed at the screen's size: twice the dots per inch.
    const int dotsPerMeter = static_cast<int>(std::lround(kScreenDotsPerInch * kExportPixelRatio / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        RenderChart(model, painter, QRectF(QPointF(0, 0), layoutSize));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The generator names the family each text asked for ("ＭＳ Ｐゴシック"),
// which other viewers may not have, and no other: they would set the text in
// a font of their own choosing, wider or narrower than the places the
// layout gave it. Each family named becomes the font that really laid the
// text out, then a generic family for a viewer that lacks that one too.
QByteArray NameLayoutFonts(const QByteArray& svg) {
    static const QRegularExpression familyAttribute(QStringLiteral("font-family=\"([^\"]*)\""));
    const QString text = QString::fromUtf8(svg);
    QString named;
    named.reserve(text.size() + 256);
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = familyAttribute.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        named += QStringView(text).mid(at, match.capturedStart(1) - at);
        QString family = QFontInfo(QFont(match.captured(1))).family();
        if (family.isEmpty() || family.contains(QLatin1Char('\'')) || family.contains(QLatin1Char('"')) ||
            family.contains(QLatin1Char('&')) || family.contains(QLatin1Char('<')))
            family = match.captured(1);
        named += QLatin1Char('\'') + family + QStringLiteral("', ") + QLatin1String(kGenericFontFamily);
        at = match.capturedEnd(1);
    }
    named += QStringView(text).mid(at);
    return named.toUtf8();
}

QByteArray SvgContent(const ChartModel& model, const QSizeF& layoutSize, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(kScreenDotsPerInch);
    svg.setSize(layoutSize.toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), layoutSize));
    svg.setTitle(title);
    {
        QPainter painter(&svg);
        RenderChart(model, painter, QRectF(QPointF(0, 0), layoutSize));
    }
    return NameLayoutFonts(bytes);
}

QByteArray PdfContent(const ChartModel& model, const QSizeF& layoutSize, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setTitle(title);
    pdf.setCreator(title);
    // One page of the chart's own size, without margins.
    const double pointsPerPixel = 72.0 / kScreenDotsPerInch;
    pdf.setPageSize(QPageSize(layoutSize * pointsPerPixel, QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(kScreenDotsPerInch * kExportPixelRatio);
    {
        QPainter painter(&pdf);
        RenderChartScaled(model, painter, QRectF(0, 0, pdf.width(), pdf.height()), layoutSize);
    }
    return bytes;
}

}  // namespace

QByteArray ChartFileContent(const ChartModel& model, const QSizeF& layoutSize, ChartFileFormat format,
                            const QString& title) {
    switch (format) {
    case ChartFileFormat::Png: return PngContent(model, layoutSize);
    case ChartFileFormat::Svg: return SvgContent(model, layoutSize, title);
    case ChartFileFormat::Pdf: return PdfContent(model, layoutSize, title);
    }
    return {};
}

}  // namespace zorvell::chart
