#pragma once
// The visible range of both axes, from the point extents and the four margin
// positions of the up-downs at the chart's ends.

#include "core/margin_positions.h"
#include "core/point_table.h"

namespace zorvell {

struct ViewRange {
    long double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

ViewRange ComputeViewRange(const PointTable& t, const MarginPositions& p);

// The same with y[0..ParamCount-1] in place of the points' y: the residual
// view's range of the residuals.
ViewRange ComputeViewRange(const PointTable& t, const long double* y, const MarginPositions& p);

}  // namespace zorvell
