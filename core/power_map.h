#pragma once
// What the accurate fit and the weighted fit share about their words and
// their basis: the pair of doubles nearest to an extended value (and to a
// pair of them), exact scaling by a power of two of one, two or three words,
// and the map of the coefficients of u^j, u = (x - centre) 2^-exponent, back
// to powers of x.

#include "double_word.h"
#include "triple_word.h"

#include <cmath>

namespace zorvell {

// The pair nearest to an extended value.
inline DoubleWord<double> ToPair(long double v) {
    const double hi = static_cast<double>(v);
    return {hi, static_cast<double>(v - hi)};
}

inline DoubleWord<double> ToPair(const DoubleWord<long double>& v) {
    using Pair = DoubleWord<double>;
    const Pair hi = ToPair(v.hi);
    return Pair{hi.hi, 0} + Pair{hi.lo, 0} + ToPair(v.lo);
}

// v 2^exponent, exact while no word leaves the range.
inline long double Scaled(long double v, int exponent) { return ldexpl(v, exponent); }
inline DoubleWord<long double> Scaled(const DoubleWord<long double>& v, int exponent) {
    return {ldexpl(v.hi, exponent), ldexpl(v.lo, exponent)};
}
inline TripleWord Scaled(const TripleWord& v, int exponent) {
    return TripleWord{{ldexpl(v.v[0], exponent), ldexpl(v.v[1], exponent), ldexpl(v.v[2], exponent)}};
}

// The coefficients d of u^j carried back to powers of x: first
// q(s) = sum d_j (s 2^-exponent)^j, exactly, then p(x) = q(x - centre) by
// Horner's shift. Word is a pair of extended values where the digits matter
// (extended precision alone would lose them to the cancellation of a high
// degree), three words for the solution of the wide reduction, whose terms
// cancel further, a plain extended value for the map of the uncertainties.
template <typename Word>
void MapBackToPowersOfX(Word* d, int m, double centre, int exponent) {
    for (int j = 0; j < m; ++j) d[j] = Scaled(d[j], -exponent * j);
    const long double shift = centre;
    for (int i = 0; i + 1 < m; ++i) {
        for (int j = m - 2; j >= i; --j) d[j] = d[j] - d[j + 1] * shift;
    }
}

}  // namespace zorvell
