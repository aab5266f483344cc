#pragma once
// The visible range of both axes, from the point extents and the four margin
// positions of the up-downs at the chart's ends.

#include <cstdint>

#include "core/point_table.h"

namespace zorvell {

constexpr int kMarginPositionMax = 4950;

// Positions of udXMin, udXMax, udYMin, udYMax. udXMin and udYMin count their
// margin backwards (4950 - position is the margin in percent of the span).
struct MarginPositions {
    std::int16_t xMin = 4900;
    std::int16_t xMax = 50;
    std::int16_t yMin = 4900;
    std::int16_t yMax = 50;
};

struct ViewRange {
    long double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

ViewRange ComputeViewRange(const PointTable& t, const MarginPositions& p);

}  // namespace zorvell
