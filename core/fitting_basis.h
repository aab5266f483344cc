#pragma once
// The accurate fit's polynomial as its solver holds it: in powers of
// u = (x - centre) / 2^exponent, which maps the points' x onto [-1, 1], with
// coefficients in pairs of extended values. Evaluated there, the polynomial
// keeps its digits for x far from 0, where the same polynomial in powers of x
// cancels: the curve, the residuals and the centred form come from here.

#include "double_word.h"
#include "point_table.h"

namespace zorvell {

using WideReal = DoubleWord<long double>;

struct FittingBasis {
    int count = 0;  // coefficients: the degree + 1
    double centre = 0;  // c
    int exponent = 0;  // s = 2^exponent
    long double down = 1;  // 2^-exponent, which divides exactly
    WideReal b[kMaxCoefs];  // b[k] multiplies u^k

    // s as a number.
    double Scale() const;
    // u for x, exactly as a pair: x - centre is exact in two words, and the
    // division by a power of two is exact too.
    WideReal U(long double x) const;
    // The polynomial at x, by Horner's rule in pairs of extended values.
    WideReal Evaluate(long double x) const;
    // The same in extended precision alone, several times faster; `error`
    // receives a bound on how far that may be from the polynomial's value
    // (large where the terms cancel, and then Evaluate is needed).
    long double EvaluateQuickly(long double x, long double& error) const;
};

}  // namespace zorvell
