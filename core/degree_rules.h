#pragma once
// How many coefficients the points allow, and the lowering of CoefCount.

#include "point_table.h"

namespace zorvell {

// 1 + the number of points 2..ParamCount whose x differs from point 1's x
// (exact comparison). Counts points, not distinct values.
int CoefLimit(const PointTable& t);

// The highest degree offered in the degree list: min(limit - 1, 20).
int MaxOfferedDegree(int coefLimit);

// CoefCount := min(CoefCount, limit). Only ever lowers.
void ClampCoefCount(PointTable& t, int coefLimit);

// The degree after a paste or the import of a file of number columns: the
// user's degree where the new points allow it, lowered where they do not,
// and at least 1 once they allow a line. CoefCount := min(CoefCount, limit),
// then 2 when it is below 2 and limit >= 2. Open, New, the row commands and
// cell edits only lower (ClampCoefCount).
void KeepDegreeForNewPoints(PointTable& t, int coefLimit);

}  // namespace zorvell
