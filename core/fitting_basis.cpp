#include "fitting_basis.h"

#include <cmath>

namespace zorvell {

double FittingBasis::Scale() const { return std::ldexp(1.0, exponent); }

WideReal FittingBasis::U(long double x) const {
    const WideReal shifted = TwoSum(x, -static_cast<long double>(centre));
    return {shifted.hi * down, shifted.lo * down};
}

WideReal FittingBasis::Evaluate(long double x) const {
    if (count < 1) return {};
    const WideReal u = U(x);
    WideReal p = b[count - 1];
    for (int k = count - 2; k >= 0; --k) p = p * u + b[k];
    return p;
}

long double FittingBasis::EvaluateQuickly(long double x, long double& error) const {
    error = 0;
    if (count < 1) return 0;
    const WideReal u = U(x);
    const long double magnitude = fabsl(u.hi);
    long double p = b[count - 1].hi;
    long double size = fabsl(p);
    for (int k = count - 2; k >= 0; --k) {
        p = p * u.hi + b[k].hi;
        size = size * magnitude + fabsl(b[k].hi);
    }
    // Horner's rounding stays within 2 (count - 1) ulps of the sum of the
    // terms' sizes; leaving out u.lo and the coefficients' lower words moves
    // the value by at most count + 1 ulps of it more.
    error = (3 * count + 4) * 0x1p-64L * size;
    return p;
}

}  // namespace zorvell
