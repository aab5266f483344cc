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
// loop. Orthonormalize gives the same bits on success and falls back on this
// form whenever the fast form gives up, so it fails exactly where this form
// fails (work-field entries this form did not reach may differ).
void OrthonormalizeByColumns(PointTable& t);

// The fast form Orthonormalize tries first: the same operations on every
// column, the columns side by side. Returns false, leaving the work fields
// unspecified, when it cannot vouch for every bit: a flag was raised, a norm
// is 0, or a value left the range its intermediate storage holds exactly.
// The fast form itself never throws.
bool TryOrthonormalizeFast(PointTable& t);

// SolveCoefficients one column after the other: OrthonormalizeByColumns,
// each projection of y, back-substitution. SolveCoefficients gives the same
// bits, the same failure and the same Coef.
void SolveCoefficientsByColumns(PointTable& t);

}  // namespace zorvell
