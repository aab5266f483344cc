#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zorvell {

// x^k for 1 <= k <= 20, with x first rounded to double. Small results (a base
// below the smallest normal double, or a power below the double range) are 0.
// Moderate bases use square-and-multiply from the top bit of k, each product
// rounded to extended; very large or very small ones go through e^(k ln|x|).
// A power beyond the double range throws FloatingPointError(Overflow).
long double Power(long double x, int k);

// Position of the highest set bit of k >= 1.
constexpr int PowerTopBit(int k) {
    int e = 0;
    while ((k >> (e + 1)) != 0) ++e;
    return e;
}

// Whether Power takes the square-and-multiply route for the double base b and
// the exponent k. It then does so for every smaller exponent as well, and
// Power(b, k) is Power(b, k / 2) squared, times b when k is odd: the powers of
// one base can be built from each other with the very same roundings.
// Inline: the fit asks this for every entry it squares.
inline bool SquaresAndMultiplies(double b, int k) {
    if (b == 0 || std::fabs(b) < DBL_MIN) return false;
    std::uint64_t bits;
    std::memcpy(&bits, &b, sizeof bits);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    const int leadingFraction = static_cast<int>((bits >> 48) & 0xF);
    const int lambda = 32 * exponent + 2 * leadingFraction;
    const int limit = 1 << (14 - PowerTopBit(k));
    return -limit <= lambda && lambda < limit;
}

}  // namespace zorvell
