/*
 * Sets the coefficient count from a chosen degree, then lowers it to the limit the current points
 * give.
 */
#include "commands/degree_commands.h"

#include "core/degree_rules.h"

#include <algorithm>

namespace zorvell {

bool LowerDegreeToPoints(WorkingState& state) {
    const int before = state.Points.CoefCount;
    ClampCoefCount(state.Points, CoefLimit(state.Points));
    return state.Points.CoefCount != before;
}

Changes SetDegree(WorkingState& state, int degree) {
    const int before = state.Points.CoefCount;
    // Degree 2 gives 3 coefficients; a negative degree gives 1.
    state.Points.CoefCount = std::clamp(degree, 0, kMaxCoefs - 1) + 1;
    LowerDegreeToPoints(state);
    Changes c;
    // Compared after the lowering, so a raise that is taken back counts as no change.
    c.degree = state.Points.CoefCount != before;
    c.refit = true;
    return c;
}

}  // namespace zorvell
