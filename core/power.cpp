/*
 * Raises a base, rounded to double, to an integer power by squaring or through the logarithm.
 */
#include "power.h"

#include <cfloat>
#include <cmath>

#include "fp_environment.h"

namespace zorvell {

namespace {

// Beyond e^709.78125 a power no longer fits a double.
constexpr long double kDoubleRangeLog = 709.78125L;

}  // namespace

long double Power(long double x, int k) {
    if (k <= 0) return 1;
    const double b = static_cast<double>(x);
    if (b == 0 || std::fabs(b) < DBL_MIN) return 0;

    if (SquaresAndMultiplies(b, k)) {
        const int e = PowerTopBit(k);
        const long double base = b;
        long double r = base;
        // For k = 13 (binary 1101) r goes from x to x^3, x^6 and x^13.
        for (int bit = e - 1; bit >= 0; --bit) {
            r = r * r;
            if ((k >> bit) & 1) r = r * base;
        }
        return r;
    }

    const long double t = static_cast<long double>(k) * logl(fabsl(static_cast<long double>(b)));
    // Checked before expl: a huge |t| means underflow for |b| below 1, otherwise overflow.
    if (fabsl(t) >= kDoubleRangeLog) {
        if (std::fabs(b) < 1) return 0;
        ThrowFloatingPoint(FloatingPointFault::Overflow);
    }
    const long double r = expl(t);
    // The logarithm used |b|, so odd powers get their sign back here.
    return (b < 0 && (k & 1)) ? -r : r;
}

}  // namespace zorvell
