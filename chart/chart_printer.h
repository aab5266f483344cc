#pragma once
// Printing the chart: on the given printer in landscape, without a dialog,
// drawn by the same renderer as the screen, scaled into the page less a
// margin on every side. The printer's orientation is put back afterwards,
// also when printing fails.

#include "chart/chart_model.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <stdexcept>

class QPainter;
class QPrinter;

namespace zorvell::chart {

class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The share of the page's width (left and right) and height (top and bottom)
// left blank around the chart.
inline constexpr double kPrintMargin = 0.15;

// Where the chart goes on a page of the given rectangle.
QRectF PrintArea(const QRectF& page);

// Draws the chart laid out as on a screen of `layoutSize`, scaled into the
// print area of `page`: what one printed page holds.
void DrawChartOnPage(const ChartModel& model, QPainter& painter, const QRectF& page,
                     const QSizeF& layoutSize);

// Whether `printer` leads anywhere: a printer of the system, or a file.
bool HasPrintDevice(const QPrinter& printer);

// Prints one page holding the chart laid out as on a screen of `layoutSize`.
// Throws PrintError when there is no printer or the job cannot be done.
void PrintChart(const ChartModel& model, QPrinter& printer, const QSizeF& layoutSize,
                const QString& documentName);

}  // namespace zorvell::chart
