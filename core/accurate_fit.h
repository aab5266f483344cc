#pragma once
// The accurate fit: least squares by Householder QR in extended precision, for
// users who want correct digits rather than the single-precision sums of
// FitPolynomial. It reads the points as the table holds them and writes only
// the coefficients; the design matrix, the x values and the other work fields
// of the table stay as they are.

#include "point_table.h"

namespace zorvell {

// Fits a polynomial of degree t.CoefCount - 1 to points 1..t.ParamCount and
// stores its coefficients in coef[0..kMaxCoefs-1] (coef[i] multiplies x^i;
// entries from CoefCount on are 0).
//
// x is mapped affinely onto [-1, 1], each column of the design matrix of its
// powers is scaled to about unit size, the system is reduced by Householder
// reflections in extended precision, the solution is refined against its
// residual in pairs of doubles, and carried back to powers of x in pairs of
// extended values.
//
// Throws FloatingPointError, and then coef holds zeros:
// - Overflow when an x (at degree 1 or more), a y or a coefficient lies beyond
//   the double range;
// - InvalidOperation when every x is the same at degree 1 or more;
// - DivideByZero when the points do not determine the polynomial (fewer
//   distinct x values than coefficients).
// The first fit on a thread takes its work storage (about 350 KB) once.
void FitAccurately(const PointTable& t, long double* coef);

// FitAccurately into t.Coef, cleared first, as FitPolynomial leaves it.
void FitPolynomialAccurately(PointTable& t);

}  // namespace zorvell
