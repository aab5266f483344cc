#include "wide_qr.h"

#include <cmath>

#include "fp_environment.h"

namespace zorvell {

namespace {

using Wide = WideQr::Wide;

// As the extended reduction's rank test, at this precision: a reduced column
// under this many units of 2^-126 per row is what rounding leaves of a column
// the earlier ones span.
constexpr long double kRankToleranceUlps = 64;
constexpr long double kWideUnit = 0x1p-126L;

Wide Dot(const Wide* a, const Wide* b, int from, int to) {
    Wide s{};
    for (int i = from; i < to; ++i) s = s + a[i] * b[i];
    return s;
}

}  // namespace

void WideQr::Reduce(int rows, int columns) {
    n = rows;
    m = columns;
    for (int k = 0; k < m; ++k) {
        Wide* x = column[k];
        const Wide norm = Sqrt(Dot(x, x, k, n));
        if (!(norm.hi > kRankToleranceUlps * n * kWideUnit))
            ThrowFloatingPoint(FloatingPointFault::DivideByZero);
        const Wide alpha = x[k].hi >= 0 ? -norm : norm;
        x[k] = x[k] - alpha;  // v = x - alpha e_k, kept in place of the column
        tau[k] = Wide{-1, 0} / (alpha * x[k]);
        diagonal[k] = alpha;
        for (int j = k + 1; j <= m; ++j) {
            Wide* c = column[j];
            const Wide p = tau[k] * Dot(x, c, k, n);
            for (int i = k; i < n; ++i) c[i] = c[i] - p * x[i];
        }
    }
}

void WideQr::SolveR(Wide* z) const {
    for (int k = m - 1; k >= 0; --k) {
        Wide s = z[k];
        for (int j = k + 1; j < m; ++j) s = s - column[j][k] * z[j];
        z[k] = s / diagonal[k];
    }
}

void WideQr::SolveRTransposed(Wide* z) const {
    for (int k = 0; k < m; ++k) {
        Wide s = z[k];
        for (int j = 0; j < k; ++j) s = s - column[k][j] * z[j];
        z[k] = s / diagonal[k];
    }
}

void WideQr::ProjectedRightHandSide(Wide* out) const {
    for (int j = 0; j < m; ++j) out[j] = column[m][j];
}

}  // namespace zorvell
