#pragma once
// The four margin positions of the up-downs at the chart's axis ends.

#include <cstdint>

namespace zorvell {

// Highest position of each up-down; also the percentage from which the
// backward-counting ones subtract their position.
constexpr int kMarginPositionMax = 4950;

// Positions of udXMin, udXMax, udYMin, udYMax. udXMin and udYMin count their
// margin backwards (kMarginPositionMax - position is the margin in percent of
// the span), so on each control the raising arrow moves its axis end up.
// The initial values are the start-up positions: 50 % on every side.
struct MarginPositions {
    std::int16_t xMin = 4900;
    std::int16_t xMax = 50;
    std::int16_t yMin = 4900;
    std::int16_t yMax = 50;

    bool operator==(const MarginPositions&) const = default;
};

}  // namespace zorvell
