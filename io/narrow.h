#pragma once
// Narrowing an extended real to the double a data file stores.

#include <cmath>

namespace zorvell {

// False, and `out` untouched, when the value would not fit a double (it would
// round to infinity) or is not a number. Decides before converting, so no
// overflow flag is left behind for the fit to find.
inline bool NarrowToDouble(long double value, double& out) noexcept {
    // Halfway between the largest double and 2^1024: from here on the
    // conversion rounds to infinity.
    constexpr long double kOverflowThreshold = 0x1.fffffffffffff8p+1023L;
    if (std::isnan(value) || std::isgreaterequal(std::fabs(value), kOverflowThreshold)) return false;
    out = static_cast<double>(value);
    return true;
}

}  // namespace zorvell
