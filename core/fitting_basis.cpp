#include "fitting_basis.h"

#include <cmath>

namespace zorvell {

double FittingBasis::Scale() const { return std::ldexp(1.0, exponent); }

WideReal FittingBasis::U(long double x) const {
    const WideReal shifted = TwoSum(x, -static_cast<long double>(centre));
    return {ldexpl(shifted.hi, -exponent), ldexpl(shifted.lo, -exponent)};
}

WideReal FittingBasis::Evaluate(long double x) const {
    if (count < 1) return {};
    const WideReal u = U(x);
    WideReal p = b[count - 1];
    for (int k = count - 2; k >= 0; --k) p = p * u + b[k];
    return p;
}

}  // namespace zorvell
