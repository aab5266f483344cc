#include "least_squares.h"

#include <cfenv>
#include <cmath>

#include "fp_environment.h"
#include "power.h"

namespace zorvell {

namespace {

// Every running sum of the fit is held in single precision: each partial sum is
// formed in extended precision and rounded to single at once.
inline float Single(long double v) { return static_cast<float>(v); }

// Square root of a running sum, rounded to single.
inline float SingleSqrt(float s) { return Single(sqrtl(static_cast<long double>(s))); }

// Sum of squares of a column, each square taken by the power function
// (so each entry is rounded to double first).
float SumOfSquares(const long double* column, int n) {
    float s = 0;
    for (int j = 0; j < n; ++j) s = Single(Power(column[j], 2) + s);
    return s;
}

// A zero norm: the first division raises division by zero, or an invalid
// operation when the dividend is zero as well.
[[noreturn]] void ThrowZeroNorm(long double firstEntry) {
    ThrowFloatingPoint(firstEntry == 0 ? FloatingPointFault::InvalidOperation
                                       : FloatingPointFault::DivideByZero);
}

void DivideColumn(long double* target, const long double* source, int n, float norm) {
    if (norm == 0) ThrowZeroNorm(source[0]);
    const long double nu = norm;
    for (int j = 0; j < n; ++j) target[j] = source[j] / nu;
}

// First column: q1 = column of ones / its norm.
void NormalizeFirstColumn(PointTable& t) {
    const int n = t.ParamCount;
    const float nu = SingleSqrt(SumOfSquares(t.DesignMatrix[0], n));
    ThrowOnFloatingPointFlags();
    t.UpperFactor[0][0] = nu;
    DivideColumn(t.OrthoBasis[0], t.DesignMatrix[0], n, nu);
}

// Reduces `count` (1..4) residual columns by the same orthonormal column q in
// one pass over the rows. The columns are independent, so interleaving them
// changes no operation of any one of them, only hides the latency of the
// single-precision sums.
template <int Count>
void ReduceColumns(const long double* q, long double* const* w, int n, float* rho) {
    float r[Count] = {};
    for (int j = 0; j < n; ++j) {
        const long double qj = q[j];
        for (int c = 0; c < Count; ++c) r[c] = Single(w[c][j] * qj + r[c]);
    }
    for (int c = 0; c < Count; ++c) rho[c] = r[c];
}

template <int Count>
void SubtractProjections(const long double* q, long double* const* w, int n, const float* rho) {
    long double p[Count];
    for (int c = 0; c < Count; ++c) p[c] = rho[c];
    for (int j = 0; j < n; ++j) {
        const long double qj = q[j];
        for (int c = 0; c < Count; ++c) w[c][j] = w[c][j] - qj * p[c];
    }
}

// Orthonormalisation with the columns interleaved. Column k receives exactly the
// operations of OrthonormalizeByColumns, in the same order; only the order
// between different columns differs. Returns false when a floating-point flag
// was raised, leaving the caller to redo the work column by column.
bool TryOrthonormalizeInterleaved(PointTable& t) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    // Residual columns 2..m live in OrthoBasis until they are normalised.
    for (int k = 1; k < m; ++k) {
        for (int j = 0; j < n; ++j) t.OrthoBasis[k][j] = t.DesignMatrix[k][j];
    }
    for (int i = 0; i < m; ++i) {
        if (i == 0) {
            NormalizeFirstColumn(t);  // cannot fail: n >= 1 ones
        } else {
            long double* residual = t.OrthoBasis[i];
            const float nu = SingleSqrt(SumOfSquares(residual, n));
            if (std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) || nu == 0) return false;
            if (i == m - 1) {
                for (int j = 0; j < n; ++j) t.WorkColumn[j] = residual[j];
            }
            DivideColumn(residual, residual, n, nu);
            t.UpperFactor[i][i] = nu;
        }
        const long double* q = t.OrthoBasis[i];
        int k = i + 1;
        for (; k + 4 <= m; k += 4) {
            long double* w[4] = {t.OrthoBasis[k], t.OrthoBasis[k + 1], t.OrthoBasis[k + 2],
                                 t.OrthoBasis[k + 3]};
            float rho[4];
            ReduceColumns<4>(q, w, n, rho);
            if (std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID)) return false;
            for (int c = 0; c < 4; ++c) t.UpperFactor[i][k + c] = rho[c];
            SubtractProjections<4>(q, w, n, rho);
        }
        for (; k < m; ++k) {
            long double* w[1] = {t.OrthoBasis[k]};
            float rho[1];
            ReduceColumns<1>(q, w, n, rho);
            if (std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID)) return false;
            t.UpperFactor[i][k] = rho[0];
            SubtractProjections<1>(q, w, n, rho);
        }
    }
    return true;
}

}  // namespace

void ClearCoefficients(PointTable& t) {
    for (long double& c : t.Coef) c = 0;
}

void BuildDesignMatrix(PointTable& t) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    for (int r = 0; r < n; ++r) {
        t.DesignMatrix[0][r] = 1;
        // Column 2 first: it replaces x by its double-rounded value, which the
        // later columns take as their base.
        for (int c = 1; c < m; ++c) t.DesignMatrix[c][r] = Power(t.DesignMatrix[1][r], c);
    }
}

void OrthonormalizeByColumns(PointTable& t) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    ClearFloatingPointFlags();
    NormalizeFirstColumn(t);
    for (int k = 1; k < m; ++k) {
        for (int j = 0; j < n; ++j) t.WorkColumn[j] = t.DesignMatrix[k][j];
        for (int i = 0; i < k; ++i) {
            const long double* q = t.OrthoBasis[i];
            float rho = 0;
            for (int j = 0; j < n; ++j) rho = Single(t.WorkColumn[j] * q[j] + rho);
            ThrowOnFloatingPointFlags();
            t.UpperFactor[i][k] = rho;
            const long double p = rho;
            for (int j = 0; j < n; ++j) t.WorkColumn[j] = t.WorkColumn[j] - q[j] * p;
        }
        const float nu = SingleSqrt(SumOfSquares(t.WorkColumn, n));
        ThrowOnFloatingPointFlags();
        DivideColumn(t.OrthoBasis[k], t.WorkColumn, n, nu);
        t.UpperFactor[k][k] = nu;
    }
}

void Orthonormalize(PointTable& t) {
    ClearFloatingPointFlags();
    if (!TryOrthonormalizeInterleaved(t)) OrthonormalizeByColumns(t);
}

void SolveCoefficients(PointTable& t) {
    const int n = t.ParamCount;
    const int m = t.CoefCount;
    Orthonormalize(t);

    for (int i = 0; i < m; ++i) {
        const long double* q = t.OrthoBasis[i];
        float s = 0;
        for (int j = 0; j < n; ++j) s = Single(q[j] * t.ActualY[j] + s);
        ThrowOnFloatingPointFlags();
        t.ProjectedY[i] = s;
    }

    t.Coef[m - 1] = t.ProjectedY[m - 1] / t.UpperFactor[m - 1][m - 1];
    ThrowOnFloatingPointFlags();
    for (int i = m - 2; i >= 0; --i) {
        float s = Single(t.ProjectedY[i]);
        for (int k = i + 1; k < m; ++k) s = Single(s - t.UpperFactor[i][k] * t.Coef[k]);
        ThrowOnFloatingPointFlags();
        t.Coef[i] = s / t.UpperFactor[i][i];
    }
}

void FitPolynomial(PointTable& t) {
    ClearCoefficients(t);
    BuildDesignMatrix(t);
    SolveCoefficients(t);
}

}  // namespace zorvell
