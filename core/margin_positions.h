#pragma once
// The four margin positions of the up-downs at the chart's axis ends.

#include <cstdint>

namespace zorvell {

// Highest position of each up-down; also the percentage from which the
// backward-counting ones subtract their position.
constexpr int kMarginPositionMax = 4950;
// The margin every side has at start-up and after "ﾃﾞﾌｫﾙﾄに戻す", in percent.
constexpr int kStartUpMarginPercent = 50;

// Positions of udXMin, udXMax, udYMin, udYMax. udXMin and udYMin count their
// margin backwards (kMarginPositionMax - position is the margin in percent of
// the span), so on each control the raising arrow moves its axis end up.
// The initial values are the start-up positions: 50 % on every side.
struct MarginPositions {
    std::int16_t xMin = kMarginPositionMax - kStartUpMarginPercent;
    std::int16_t xMax = kStartUpMarginPercent;
    std::int16_t yMin = kMarginPositionMax - kStartUpMarginPercent;
    std::int16_t yMax = kStartUpMarginPercent;

    bool operator==(const MarginPositions&) const = default;
};

}  // namespace zorvell
