#include "zoom.h"

#include <algorithm>

namespace zorvell {

namespace {

// Sums wrap around as 16-bit integers do.
std::int16_t Add16(std::int16_t a, int b) { return static_cast<std::int16_t>(a + b); }

// The minimum up-downs count their margin backwards, so a smaller margin is a
// higher position there and a lower one on the maximum up-downs.
MarginPositions Shifted(const MarginPositions& p, int step) {
    return {ClampMarginPosition(Add16(p.xMin, step)), ClampMarginPosition(Add16(p.xMax, -step)),
            ClampMarginPosition(Add16(p.yMin, step)), ClampMarginPosition(Add16(p.yMax, -step))};
}

}  // namespace

std::int16_t ClampMarginPosition(std::int16_t position) {
    return static_cast<std::int16_t>(std::clamp<int>(position, 0, kMarginPositionMax));
}

MarginPositions UniformMargins(std::int16_t percent) {
    const std::int16_t backwards =
        ClampMarginPosition(static_cast<std::int16_t>(kMarginPositionMax - percent));
    const std::int16_t forwards = ClampMarginPosition(percent);
    return {backwards, forwards, backwards, forwards};
}

MarginPositions EnlargedView(const MarginPositions& p) { return Shifted(p, kZoomStep); }

MarginPositions ReducedView(const MarginPositions& p) { return Shifted(p, -kZoomStep); }

}  // namespace zorvell
