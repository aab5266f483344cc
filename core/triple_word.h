#pragma once
// A real as the unevaluated sum of three extended words (about 190
// significant bits), for the refinement of the accurate fit's most badly
// conditioned points: there the powers of u carry coefficients so large that
// they cancel on the points by far more than pairs of extended values hold,
// and both the solution and its residual need the extra word. Built from the
// error-free transformations of double_word.h; every operation sums its exact
// terms into three words again.

#include "double_word.h"

namespace zorvell {

struct TripleWord {
    long double v[3] = {};
};

namespace triple_word_detail {

// The sum of `count` terms (count <= 12) as three words. Two sweeps of
// error-free sums, each from the last term to the first, leave the rounded
// sum in the first term and the errors, far smaller, in the others; the
// second and third words are found the same way from what is left.
inline TripleWord Accumulate(long double* t, int count) {
    TripleWord out;
    int first = 0;
    for (int word = 0; word < 3 && first < count; ++word) {
        const int sweeps = word < 2 ? 2 : 1;
        for (int sweep = 0; sweep < sweeps; ++sweep) {
            for (int i = count - 1; i > first; --i) {
                const DoubleWord<long double> s = TwoSum(t[i - 1], t[i]);
                t[i - 1] = s.hi;
                t[i] = s.lo;
            }
        }
        out.v[word] = t[first];
        ++first;
    }
    for (int i = first; i < count; ++i) out.v[2] += t[i];
    return out;
}

}  // namespace triple_word_detail

// p u + c.
inline TripleWord MultiplyAdd(const TripleWord& p, const DoubleWord<long double>& u, const TripleWord& c) {
    long double t[11];
    const DoubleWord<long double> p0u0 = TwoProduct(p.v[0], u.hi);
    const DoubleWord<long double> p0u1 = TwoProduct(p.v[0], u.lo);
    const DoubleWord<long double> p1u0 = TwoProduct(p.v[1], u.hi);
    t[0] = p0u0.hi;
    t[1] = c.v[0];
    t[2] = p0u0.lo;
    t[3] = p0u1.hi;
    t[4] = p1u0.hi;
    t[5] = c.v[1];
    t[6] = p0u1.lo;
    t[7] = p1u0.lo;
    t[8] = p.v[1] * u.lo;
    t[9] = p.v[2] * u.hi;
    t[10] = c.v[2];
    return triple_word_detail::Accumulate(t, 11);
}

// a b.
inline TripleWord operator*(const DoubleWord<long double>& a, const TripleWord& b) {
    long double t[8];
    const DoubleWord<long double> a0b0 = TwoProduct(a.hi, b.v[0]);
    const DoubleWord<long double> a0b1 = TwoProduct(a.hi, b.v[1]);
    const DoubleWord<long double> a1b0 = TwoProduct(a.lo, b.v[0]);
    t[0] = a0b0.hi;
    t[1] = a0b0.lo;
    t[2] = a0b1.hi;
    t[3] = a1b0.hi;
    t[4] = a0b1.lo;
    t[5] = a1b0.lo;
    t[6] = a.lo * b.v[1];
    t[7] = a.hi * b.v[2];
    return triple_word_detail::Accumulate(t, 8);
}

// a b.
inline TripleWord operator*(const TripleWord& a, long double b) {
    long double t[6];
    for (int k = 0; k < 3; ++k) {
        const DoubleWord<long double> p = TwoProduct(a.v[k], b);
        t[2 * k] = p.hi;
        t[2 * k + 1] = p.lo;
    }
    return triple_word_detail::Accumulate(t, 6);
}

inline TripleWord operator-(const TripleWord& a) { return TripleWord{{-a.v[0], -a.v[1], -a.v[2]}}; }

// a + b.
inline TripleWord operator+(const TripleWord& a, const TripleWord& b) {
    long double t[6] = {a.v[0], b.v[0], a.v[1], b.v[1], a.v[2], b.v[2]};
    return triple_word_detail::Accumulate(t, 6);
}

inline TripleWord operator-(const TripleWord& a, const TripleWord& b) { return a + -b; }

// a + b.
inline TripleWord operator+(const TripleWord& a, const DoubleWord<long double>& b) {
    long double t[5] = {a.v[0], b.hi, a.v[1], b.lo, a.v[2]};
    return triple_word_detail::Accumulate(t, 5);
}

// y - p, rounded to a pair.
inline DoubleWord<long double> Difference(const DoubleWord<long double>& y, const TripleWord& p) {
    long double t[5] = {y.hi, -p.v[0], y.lo, -p.v[1], -p.v[2]};
    const TripleWord d = triple_word_detail::Accumulate(t, 5);
    return QuickTwoSum(d.v[0], d.v[1] + d.v[2]);
}

// The pair nearest to a, to about its last bit.
inline DoubleWord<long double> ToPair(const TripleWord& a) { return QuickTwoSum(a.v[0], a.v[1] + a.v[2]); }

inline TripleWord FromPair(const DoubleWord<long double>& a) { return TripleWord{{a.hi, a.lo, 0}}; }

}  // namespace zorvell
