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

// Dot products of four residual columns with the same orthonormal column q in
// one pass over the rows. The columns are independent, so interleaving them
// changes no operation of any one of them; it only hides the latency of the
// single-precision sums.
void DotFour(const long double* q, long double* const* w, int n, float* rho) {
    const long double* w0 = w[0];
    const long double* w1 = w[1];
    const long double* w2 = w[2];
    const long double* w3 = w[3];
    float r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    for (int j = 0; j < n; ++j) {
        const long double qj = q[j];
        r0 = Single(w0[j] * qj + r0);
        r1 = Single(w1[j] * qj + r1);
        r2 = Single(w2[j] * qj + r2);
        r3 = Single(w3[j] * qj + r3);
    }
    rho[0] = r0;
    rho[1] = r1;
    rho[2] = r2;
    rho[3] = r3;
}

float Dot(const long double* q, const long double* w, int n) {
    float r = 0;
    for (int j = 0; j < n; ++j) r = Single(w[j] * q[j] + r);
    return r;
}

// w := w - q * rho, in extended.
void SubtractProjection(const long double* q, long double* w, int n, float rho) {
    const long double p = rho;
    for (int j = 0; j < n; ++j) w[j] = w[j] - q[j] * p;
}

// One pass over the rows that finishes step i for a residual column and starts
// step i + 1: w := w - qOld * rhoOld, then the dot product of the new w with
// qNew. The new value is the one just stored, so fusing the passes changes no
// operation; four columns at a time hide the latency of the single sums.
template <int Count>
void SubtractAndDot(const long double* qOld, const long double* qNew, long double* const* w,
                    const long double* rhoOld, int n, long double* rhoNew) {
    long double p[Count];
    float r[Count];
    for (int c = 0; c < Count; ++c) {
        p[c] = rhoOld[c];
        r[c] = 0;
    }
    for (int j = 0; j < n; ++j) {
        const long double a = qOld[j];
        const long double b = qNew[j];
#pragma GCC unroll 4
        for (int c = 0; c < Count; ++c) {
            const long double v = w[c][j] - a * p[c];
            w[c][j] = v;
            r[c] = Single(v * b + r[c]);
        }
    }
    for (int c = 0; c < Count; ++c) rhoNew[c] = r[c];
}

bool FlagRaised() { return std::fetestexcept(kWatchedFloatingPointFlags) != 0; }

// Normalises residual column i in place into q_i.
bool TryNormalizeResidual(PointTable& t, int i) {
    const int n = t.ParamCount;
    long double* residual = t.OrthoBasis[i];
    const float nu = SingleSqrt(SumOfSquares(residual, n));
    if (FlagRaised() || nu == 0) return false;
    if (i == t.CoefCount - 1) {
        for (int j = 0; j < n; ++j) t.WorkColumn[j] = residual[j];
    }
    DivideColumn(residual, residual, n, nu);
    t.UpperFactor[i][i] = nu;
    return true;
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
    NormalizeFirstColumn(t);  // cannot fail: n >= 2 ones
    int k = 1;
    for (; k + 4 <= m; k += 4) {
        long double* w[4] = {t.OrthoBasis[k], t.OrthoBasis[k + 1], t.OrthoBasis[k + 2], t.OrthoBasis[k + 3]};
        float rho[4];
        DotFour(t.OrthoBasis[0], w, n, rho);
        for (int c = 0; c < 4; ++c) t.UpperFactor[0][k + c] = rho[c];
    }
    for (; k < m; ++k) t.UpperFactor[0][k] = Dot(t.OrthoBasis[0], t.OrthoBasis[k], n);
    if (FlagRaised()) return false;

    // Step i is done up to its dot products: UpperFactor[i][k] holds them for
    // every k > i, and the residuals still wait for the subtraction.
    for (int i = 0; i + 1 < m; ++i) {
        const long double* qOld = t.OrthoBasis[i];
        SubtractProjection(qOld, t.OrthoBasis[i + 1], n, static_cast<float>(t.UpperFactor[i][i + 1]));
        if (!TryNormalizeResidual(t, i + 1)) return false;
        const long double* qNew = t.OrthoBasis[i + 1];
        k = i + 2;
        for (; k + 4 <= m; k += 4) {
            long double* w[4] = {t.OrthoBasis[k], t.OrthoBasis[k + 1], t.OrthoBasis[k + 2], t.OrthoBasis[k + 3]};
            SubtractAndDot<4>(qOld, qNew, w, &t.UpperFactor[i][k], n, &t.UpperFactor[i + 1][k]);
        }
        for (; k < m; ++k) {
            long double* w[1] = {t.OrthoBasis[k]};
            SubtractAndDot<1>(qOld, qNew, w, &t.UpperFactor[i][k], n, &t.UpperFactor[i + 1][k]);
        }
        if (FlagRaised()) return false;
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
