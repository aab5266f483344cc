#pragma once
// The zoom commands on the four margin positions. Each works as the window's
// up-downs do: 16-bit arithmetic, then the position kept within
// 0 … kMarginPositionMax. Toolkit-free.

#include "core/margin_positions.h"

#include <cstdint>

namespace zorvell {

// How far 拡大 and 縮小 move every margin, in percent of the span.
constexpr int kZoomStep = 25;

// A position as an up-down keeps it.
std::int16_t ClampMarginPosition(std::int16_t position);

// Every margin `percent` percent: the minimum up-downs at
// kMarginPositionMax - percent, the maximum ones at percent.
MarginPositions UniformMargins(std::int16_t percent);

// Every margin kZoomStep smaller (拡大) or larger (縮小), each from its own
// value and stopping at its bound.
MarginPositions EnlargedView(const MarginPositions& p);
MarginPositions ReducedView(const MarginPositions& p);

}  // namespace zorvell
