#pragma once
// Polynomial least squares by modified Gram-Schmidt with single-precision
// running sums. Every rounding is deliberate: the shown digits depend on them.
// Nothing here allocates.

#include "point_table.h"

namespace zorvell {

// Coef[0..20] := 0.
void ClearCoefficients(PointTable& t);
// Column 1 := 1, column c := x^(c-1); rounds each x to double.
void BuildDesignMatrix(PointTable& t);
// Orthonormalises the design-matrix columns into OrthoBasis/UpperFactor.
void Orthonormalize(PointTable& t);
// Orthonormalize, then projects y and back-substitutes into Coef.
void SolveCoefficients(PointTable& t);
// The whole fit: clears, builds, orthonormalises and solves. Throws
// FloatingPointError; after a failure Coef holds zeros except for the
// coefficients already back-substituted.
void FitPolynomial(PointTable& t);

// The column-at-a-time form of Orthonormalize, checking the flags after every
// loop. Same bits as Orthonormalize on success; Orthonormalize falls back on it
// whenever a flag is raised, so a failure leaves the state this form leaves.
void OrthonormalizeByColumns(PointTable& t);

}  // namespace zorvell
