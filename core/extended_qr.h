#pragma once
// Householder reduction in extended precision of up to 21 columns and a
// right-hand side over up to 1000 rows, for the accurate fit.

#include "point_table.h"

namespace zorvell {

// An extended value packed as the sum of two doubles: its rounding to double
// and the rest, which has at most 11 bits and so fits a double exactly. The
// reduction is bound by loading and storing its matrix, and this form moves
// through the floating-point unit several times faster than the 10-byte one
// while keeping every bit of every value from about 2^-960 up to the double
// range (the accurate fit scales its columns to stay well inside).
struct PackedColumn {
    double hi[kMaxPoints];
    double lo[kMaxPoints];

    long double Get(int i) const { return static_cast<long double>(hi[i]) + lo[i]; }

    void Put(int i, long double x) {
#if defined(__x86_64__)
        // Rounds to double straight into hi and takes the rest from there,
        // without the trip through a vector register the compiler would make.
        __asm__("fstl %0\n\tfsubl %0\n\tfstpl %1" : "=m"(hi[i]), "=m"(lo[i]) : "t"(x) : "st");
#else
        const double h = static_cast<double>(x);
        hi[i] = h;
        lo[i] = static_cast<double>(x - h);
#endif
    }
};

// A = Q R for the columns 0 .. m-1 of `column`, with column m carried along
// as the right-hand side b, which ends as Q^T b.
struct ExtendedQr {
    int n = 0;  // rows
    int m = 0;  // columns besides the right-hand side
    // Before Reduce: the columns and b. After: each column holds its
    // reflection vector from the diagonal down and R's column above it.
    PackedColumn column[kMaxCoefs + 1];
    long double diagonal[kMaxCoefs];  // R's diagonal
    long double tau[kMaxCoefs];  // reflection k is I - tau[k] v_k v_k^T

    // Reduces the filled columns. A column whose reduced size falls to
    // rounding noise (under 64 n ulps of the column's size, taken as 1: the
    // caller scales them so) is spanned by the earlier ones; the reduction
    // then stops with FloatingPointError(DivideByZero), as the solution
    // would divide by that size.
    void Reduce(int rows, int columns);

    // Solves R z = z in place (back substitution).
    void SolveR(long double* z) const;
    // Solves R^T z = z in place (forward substitution).
    void SolveRTransposed(long double* z) const;
    // The first m entries of Q^T b.
    void ProjectedRightHandSide(long double* out) const;
};

}  // namespace zorvell
