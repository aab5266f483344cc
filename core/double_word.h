#pragma once
// A real as the unevaluated sum hi + lo of two floating-point words, |lo| at
// most half an ulp of hi: twice the significant bits of one word, built from
// error-free transformations. The accurate fit uses it where one word would
// lose digits to cancellation: with extended words (128 bits) to map x and to
// carry its coefficients back to powers of x, and with doubles (106 bits) for
// the coefficients it refines.
//
// Word is long double or double. Needs rounding to nearest and nothing that
// contracts or reorders.

#include <cmath>

namespace zorvell {

template <typename Word>
struct DoubleWord {
    Word hi{};
    Word lo{};
};

// 2^s + 1, where s is half the significand length rounded up: the constant
// of Dekker's splitting.
template <typename Word>
struct Splitter;
template <>
struct Splitter<double> {
    static constexpr double value = 134217729.0;  // 2^27 + 1
};
template <>
struct Splitter<long double> {
    static constexpr long double value = 4294967297.0L;  // 2^32 + 1
};

// a + b exactly (Knuth's two-sum).
template <typename Word>
inline DoubleWord<Word> TwoSum(Word a, Word b) {
    const Word s = a + b;
    const Word bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly, for |a| >= |b| or a = 0.
template <typename Word>
inline DoubleWord<Word> QuickTwoSum(Word a, Word b) {
    const Word s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly (Dekker's product).
template <typename Word>
inline DoubleWord<Word> TwoProduct(Word a, Word b) {
    const Word p = a * b;
    const Word ca = Splitter<Word>::value * a;
    const Word ah = ca - (ca - a);
    const Word al = a - ah;
    const Word cb = Splitter<Word>::value * b;
    const Word bh = cb - (cb - b);
    const Word bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

template <typename Word>
inline DoubleWord<Word> operator-(DoubleWord<Word> a) {
    return {-a.hi, -a.lo};
}

// The sum with an error of about one unit of the lower word of the larger
// operand; in a cancellation that is what the operands carry anyway.
template <typename Word>
inline DoubleWord<Word> operator+(DoubleWord<Word> a, DoubleWord<Word> b) {
    DoubleWord<Word> s = TwoSum(a.hi, b.hi);
    s.lo += a.lo + b.lo;
    return QuickTwoSum(s.hi, s.lo);
}

template <typename Word>
inline DoubleWord<Word> operator-(DoubleWord<Word> a, DoubleWord<Word> b) {
    return a + -b;
}

template <typename Word>
inline DoubleWord<Word> operator*(DoubleWord<Word> a, Word b) {
    DoubleWord<Word> p = TwoProduct(a.hi, b);
    p.lo += a.lo * b;
    return QuickTwoSum(p.hi, p.lo);
}

template <typename Word>
inline DoubleWord<Word> operator*(DoubleWord<Word> a, DoubleWord<Word> b) {
    DoubleWord<Word> p = TwoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return QuickTwoSum(p.hi, p.lo);
}

// a / b, to about the precision of the pairs: the quotient of the high words
// corrected twice against the exact remainder.
template <typename Word>
inline DoubleWord<Word> operator/(DoubleWord<Word> a, DoubleWord<Word> b) {
    const Word q1 = a.hi / b.hi;
    DoubleWord<Word> r = a - b * q1;
    const Word q2 = r.hi / b.hi;
    r = r - b * q2;
    const Word q3 = r.hi / b.hi;
    return DoubleWord<Word>{q1, 0} + DoubleWord<Word>{q2, 0} + DoubleWord<Word>{q3, 0};
}

// The square root of a >= 0, by one Newton step from the high word's root.
template <typename Word>
inline DoubleWord<Word> Sqrt(DoubleWord<Word> a) {
    if (!(a.hi > 0)) return {};
    const Word s = std::sqrt(a.hi);
    const DoubleWord<Word> rest = a - TwoProduct(s, s);
    return QuickTwoSum(s, rest.hi / (2 * s));
}

}  // namespace zorvell
