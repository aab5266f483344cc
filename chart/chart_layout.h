#pragma once
// Where the parts of the chart go: title lines, plot, ticks and their labels,
// axis titles and legend, for a model and a target rectangle. Computed the
// same way for painting and for the widget's mouse handling.

#include "chart/chart_model.h"
#include "chart/projection.h"
#include "chart/scale_engine.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QStringList>

#include <vector>

class QPaintDevice;

namespace zorvell::chart {

// Distances shared by the layout and the painting, in the painter's units.
inline constexpr double kMargin = 4;  // chart edge to anything drawn
inline constexpr double kTickLength = 4;  // ticks point outwards from the plot
inline constexpr double kLabelGap = 2;  // tick to label, label to axis title
inline constexpr double kMarkerHalf = 3;  // point markers are 7 × 7
inline constexpr double kLegendSymbol = 16;

// What the widget needs: the target, the plot inside the axes, and the way
// from axis values to device points.
struct ChartLayout {
    QRectF chart;  // the whole target rectangle
    QRectF plot;  // the area inside the axes
    Projection projection;
};

struct AxisTicks {
    ScaleDiv div;
    QStringList labels;
    std::vector<double> widths;  // of each label
    double widest = 0;
};

struct LegendEntry {
    const Series* series;
    QString text;
    QRectF rect;  // symbol and text
};

// Everything the painting places.
struct ChartPaintLayout {
    ChartLayout geometry;
    ScaleRange xRange, yRange;
    AxisTicks xTicks, yTicks;
    double titleTop = 0, titleLineHeight = 0;
    double xLabelTop = 0, xLabelHeight = 0;
    double bottomTitleTop = 0, bottomTitleHeight = 0;
    double leftTitleCentreX = 0, leftTitleWidth = 0;
    double yLabelRight = 0, yLabelHeight = 0;
    QRectF legendBox;
    std::vector<LegendEntry> legend;
    double legendLineHeight = 0;
    // The three-dimensional box, when the model shows one: drawn to fill the
    // flat chart's plot, with the maps from axis values to box units. The
    // ticks above are then those of the box's front edges.
    bool view3D = false;
    BoxProjection box;
    ScaleMap boxX, boxY;
};

// `device` decides the font metrics (nullptr: the screen's).
ChartPaintLayout ComputeLayout(const ChartModel& model, const QRectF& target,
                               const QPaintDevice* device = nullptr);
ChartLayout LayoutChart(const ChartModel& model, const QRectF& target, const QPaintDevice* device = nullptr);

// Ticks for the range with at most `maxIntervals` intervals, and their labels.
AxisTicks MakeTicks(const ScaleRange& range, int maxIntervals, const QFontMetricsF& fm);
// Bottom-axis ticks for an axis `length` long whose labels keep apart.
AxisTicks MakeXTicks(const ScaleRange& range, double length, const QFontMetricsF& fm);

// False when every line is empty or blank: such a title takes no room.
bool HasVisibleText(const QStringList& lines);

}  // namespace zorvell::chart
