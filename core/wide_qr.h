#pragma once
// Householder reduction in pairs of extended values (about 128 significant
// bits) of up to 21 columns and a right-hand side over up to 1000 rows. The
// accurate fit takes it where the extended reduction's 64 bits cannot reach
// the digits the data determine: columns of powers so close to dependent that
// its refinement does not converge, or does not start. Several times slower
// than ExtendedQr, and needed only for such points.

#include "double_word.h"
#include "point_table.h"

namespace zorvell {

struct WideQr {
    using Wide = DoubleWord<long double>;

    int n = 0;  // rows
    int m = 0;  // columns besides the right-hand side
    // Before Reduce: the columns and b. After: each column holds its
    // reflection vector from the diagonal down and R's column above it.
    Wide column[kMaxCoefs + 1][kMaxPoints];
    Wide diagonal[kMaxCoefs];  // R's diagonal
    Wide tau[kMaxCoefs];  // reflection k is I - tau[k] v_k v_k^T

    // Reduces the filled columns, scaled to about unit size by the caller. A
    // column whose reduced size falls to rounding noise is spanned by the
    // earlier ones: FloatingPointError(DivideByZero), as for ExtendedQr.
    void Reduce(int rows, int columns);

    // R's entry in row k of column j (k <= j).
    Wide R(int k, int j) const { return k == j ? diagonal[k] : column[j][k]; }
    // Solves R z = z in place.
    void SolveR(Wide* z) const;
    // Solves R^T z = z in place.
    void SolveRTransposed(Wide* z) const;
    // The first m entries of Q^T b.
    void ProjectedRightHandSide(Wide* out) const;
};

}  // namespace zorvell
