#pragma once
// The chart as a file of its own: a PNG picture at twice the screen's pixel
// count, or an SVG or PDF drawing of vectors and text. All three are drawn by
// the renderer that draws the screen and the printed page, laid out as on a
// screen of the given size.

#include "chart/chart_model.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

namespace zorvell::chart {

enum class ChartFileFormat { Png, Svg, Pdf };

// Pixels per screen pixel in an exported picture: sharp on high-density
// screens and in print.
inline constexpr int kExportPixelRatio = 2;

// The resolution the screen's layout is taken to have; it gives the SVG and
// PDF drawings their size on paper.
inline constexpr int kScreenDotsPerInch = 96;

// The file's bytes: the chart laid out as on a screen of `layoutSize`.
// `title` names the drawing in the SVG and PDF documents.
QByteArray ChartFileContent(const ChartModel& model, const QSizeF& layoutSize, ChartFileFormat format,
                            const QString& title);

}  // namespace zorvell::chart
