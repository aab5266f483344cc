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

}  // namespace zorvell
