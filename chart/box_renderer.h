#pragma once
// The plot drawn as a box in perspective: the back wall, the left wall and
// the floor in their colours, the grid on them, every series with depth, and
// the axes with their ticks and labels on the box's front edges.

#include "chart/chart_layout.h"
#include "chart/chart_model.h"

#include <QPainter>

namespace zorvell::chart {

// Each series stands in a slab of the box's depth of its own; a series added
// later stands in front of those added before, as it would paint over them
// on the flat chart.
struct DepthSlab {
    double front = 0, back = 0;  // box units, 0 at the box's front
};
DepthSlab SlabOf(int series, int seriesCount, double depth);

// `layout` must hold the box (view3D set).
void DrawBox(QPainter& painter, const ChartModel& model, const ChartPaintLayout& layout);

}  // namespace zorvell::chart
