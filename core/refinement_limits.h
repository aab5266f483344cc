#pragma once
// What the accurate solvers' refinement may take and what a success must
// have earned, shared by the plain and the weighted fit so that both judge
// their digits by the same rules.

namespace zorvell {

// At most this many corrections of the first solution. Two usually bring it
// to the last digits the residual's precision holds; columns near the
// reduction's limit shrink the corrections slowly, and get the steps they need.
constexpr int kMostRefinementSteps = 40;
// A correction this small against the solution leaves nothing for another:
// for the refinement in pairs of doubles, and in pairs of extended values.
constexpr long double kNegligibleCorrection = 0x1p-80L;
constexpr long double kNegligibleWideCorrection = 0x1p-118L;

// What a success must have earned: the refinement's last measured
// correction of each coefficient of x^k under this fraction of the
// coefficient's uncertainty from the data's rounding, or under this part of
// the coefficient itself (14 significant digits and more), or under the
// arithmetic's own floor: 2^-kEarnedFloorBits of the largest |y| at the
// largest |x|.
constexpr long double kEarnedFraction = 0.125L;
constexpr long double kEarnedRelative = 0x1p-47L;
constexpr int kEarnedFloorBits = 100;

}  // namespace zorvell
