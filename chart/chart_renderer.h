#pragma once
// Draws the whole chart into any painter and rectangle: the widget, a QImage,
// a printer page or an SVG file all go through RenderChart.

#include "chart/chart_layout.h"
#include "chart/chart_model.h"

#include <QPainter>
#include <QRectF>

namespace zorvell::chart {

// Fonts, pens and markers are sized in the painter's units, so a chart drawn
// straight onto a printer page comes out with tiny lettering.
void RenderChart(const ChartModel& model, QPainter& painter, const QRectF& target);

// The chart laid out as if it were `layoutSize` large (the widget's size) and
// scaled to fill `target`: what a printout wants.
void RenderChartScaled(const ChartModel& model, QPainter& painter, const QRectF& target,
                       const QSizeF& layoutSize);

}  // namespace zorvell::chart
