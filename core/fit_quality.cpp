#include "fit_quality.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "accurate_fit.h"
#include "fp_environment.h"
#include "significant_digits.h"

namespace zorvell {

namespace {

WideReal Polynomial(const long double* coef, int count, long double x) {
    WideReal p{coef[count - 1], 0};
    for (int k = count - 2; k >= 0; --k) p = p * x + WideReal{coef[k], 0};
    return p;
}

// A residual this small against y and the fitted value is below what any
// fit of 64-bit values resolves: the polynomial meets the point.
constexpr long double kResolvedResidual = 0x1p-96L;

// y - p, rounded once; 0 where it is only rounding.
long double Residual(long double y, const WideReal& p) {
    const WideReal r = TwoSum(y, -p.hi);
    const long double residual = r.hi + (r.lo - p.lo);
    return fabsl(residual) <= kResolvedResidual * (fabsl(y) + fabsl(p.hi)) ? 0 : residual;
}

// The figures for the residuals residual(x, y) of points 1..n.
template <typename ResidualAt>
bool Measure(const PointTable& t, ResidualAt residualAt, FitQuality& out) noexcept {
    const KeptFloatingPointFlags kept;
    const int n = t.ParamCount;
    FitQuality q;
    q.pointCount = n;
    if (n < 1) return false;

    long double sumY = 0;
    bool allYEqual = true;
    for (int i = 1; i <= n; ++i) {
        sumY += t.Y(i);
        allYEqual = allYEqual && t.Y(i) == t.Y(1);
    }
    const long double meanY = sumY / n;

    long double ssRes = 0;
    long double ssTot = 0;
    for (int i = 1; i <= n; ++i) {
        const long double residual = residualAt(t.X(i), t.Y(i));
        ssRes += residual * residual;
        const long double deviation = t.Y(i) - meanY;
        ssTot += deviation * deviation;
        // A NaN residual never counts as the largest; the sum shows it instead.
        if (fabsl(residual) > q.largestResidual || q.largestResidualPoint == 0) {
            q.largestResidual = fabsl(residual);
            q.largestResidualPoint = i;
        }
    }
    q.residualSumOfSquares = ssRes;
    q.rmsResidual = sqrtl(ssRes / n);
    q.rSquaredDefined = !allYEqual && ssTot > 0;
    if (q.rSquaredDefined) q.rSquared = 1 - ssRes / ssTot;

    const bool finite = std::isfinite(q.rmsResidual) && std::isfinite(q.largestResidual) &&
        (!q.rSquaredDefined || std::isfinite(q.rSquared));
    if (!finite) return false;
    out = q;
    return true;
}

// Extended precision is enough for a residual whose rounding bound is this
// small against it: the figures keep 11 digits; elsewhere (cancellation,
// or a residual near 0) the pairs decide.
constexpr long double kQuickResidualShare = 0x1p-37L;

bool QuickIsEnough(long double residual, long double error) {
    return error <= kQuickResidualShare * fabsl(residual);
}

// y - p(x) for the polynomial in powers of x: extended precision where
// Horner's rounding bound allows, pairs elsewhere.
struct PowerResidual {
    const long double* coef;
    int m;

    long double operator()(long double x, long double y) const {
        long double p = coef[m - 1];
        long double size = fabsl(p);
        const long double magnitude = fabsl(x);
        for (int k = m - 2; k >= 0; --k) {
            p = p * x + coef[k];
            size = size * magnitude + fabsl(coef[k]);
        }
        const long double residual = y - p;
        if (QuickIsEnough(residual, (2 * m + 2) * 0x1p-64L * size)) return residual;
        return Residual(y, Polynomial(coef, m, x));
    }
};

// The same for the accurate fit's polynomial in its own basis.
struct BasisResidual {
    const FittingBasis& basis;

    long double operator()(long double x, long double y) const {
        long double error = 0;
        const long double residual = y - basis.EvaluateQuickly(x, error);
        if (QuickIsEnough(residual, error)) return residual;
        return Residual(y, basis.Evaluate(x));
    }
};

PowerResidual PowerResidualOf(const PointTable& t, const long double* coef) {
    return {coef, std::clamp(static_cast<int>(t.CoefCount), 1, kMaxCoefs)};
}

template <typename ResidualAt>
void ResidualsOf(const PointTable& t, ResidualAt residualAt, long double* residual) noexcept {
    const KeptFloatingPointFlags kept;
    for (int i = 1; i <= t.ParamCount; ++i) residual[i - 1] = residualAt(t.X(i), t.Y(i));
}

}  // namespace

bool MeasureFitQuality(const PointTable& t, const long double* coef, FitQuality& out) noexcept {
    return Measure(t, PowerResidualOf(t, coef), out);
}

bool MeasureFitQuality(const PointTable& t, const FittingBasis& basis, FitQuality& out) noexcept {
    return Measure(t, BasisResidual{basis}, out);
}

void FitResiduals(const PointTable& t, const long double* coef, long double* residual) noexcept {
    ResidualsOf(t, PowerResidualOf(t, coef), residual);
}

void FitResiduals(const PointTable& t, const FittingBasis& basis, long double* residual) noexcept {
    ResidualsOf(t, BasisResidual{basis}, residual);
}

int DigitsSharedWithAccurateFit(const PointTable& t, const long double* coef) {
    const KeptFloatingPointFlags kept;
    long double accurate[kMaxCoefs];
    try {
        FitAccurately(t, accurate);
    } catch (const FloatingPointError&) {
        return -1;
    } catch (const FitRefusedError&) {
        return -1;
    }
    return SharedSignificantDigits(coef, accurate, t.CoefCount);
}

void CopyPointsAndCoefficients(const PointTable& from, PointTable& to) noexcept {
    const int n = std::clamp(static_cast<int>(from.ParamCount), 0, kMaxPoints);
    to.ParamCount = from.ParamCount;
    to.CoefCount = from.CoefCount;
    std::copy_n(from.DesignMatrix[1], n, to.DesignMatrix[1]);
    std::copy_n(from.ActualY, n, to.ActualY);
    std::copy_n(from.Coef, kMaxCoefs, to.Coef);
}

}  // namespace zorvell
