#pragma once
// The two ways of fitting: the program's own arithmetic, whose running sums
// are single precision and whose digits every saved file and the sample
// carry, and the accurate fit, for digits that are right.

#include "point_table.h"

namespace zorvell {

enum class FitSolver { Standard, Accurate };

// FitPolynomial or FitPolynomialAccurately into t.Coef. Throws
// FloatingPointError; the coefficients are then zeros, except what the
// standard fit had already back-substituted.
void FitPolynomial(PointTable& t, FitSolver solver);

}  // namespace zorvell
