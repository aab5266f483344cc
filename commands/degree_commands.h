#pragma once
// Choosing the degree of the fitted polynomial.

#include "commands/changes.h"
#include "core/working_state.h"

namespace zorvell {

// CoefCount := degree + 1 (degree 0 … 20), then lowered to what the points
// allow. Modified stays as it is. Always refits.
Changes SetDegree(WorkingState& state, int degree);

// CoefCount lowered to what the points allow, as every command that changes
// the points does after it; only ever lowers. Returns whether it changed.
bool LowerDegreeToPoints(WorkingState& state);

}  // namespace zorvell
