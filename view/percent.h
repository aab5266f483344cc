#pragma once

namespace zorvell {

// 0.01 as the nearest extended value (slightly below 1/100): both the margins
// and the curve's step are hundredths of a span multiplied by it.
constexpr long double kPercent = 0.01L;

}  // namespace zorvell
