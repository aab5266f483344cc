#include "chart/chart_export.h"

#include "chart/chart_renderer.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

namespace zorvell::chart {

namespace {

QByteArray PngContent(const ChartModel& model, const QSizeF& layoutSize)
{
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

QByteArray SvgContent(const ChartModel& model, const QSizeF& layoutSize, const QString& title)
{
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
    return bytes;
}

QByteArray PdfContent(const ChartModel& model, const QSizeF& layoutSize, const QString& title)
{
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
                            const QString& title)
{
    switch (format) {
    case ChartFileFormat::Png:
        return PngContent(model, layoutSize);
    case ChartFileFormat::Svg:
        return SvgContent(model, layoutSize, title);
    case ChartFileFormat::Pdf:
        return PdfContent(model, layoutSize, title);
    }
    return {};
}

}  // namespace zorvell::chart
