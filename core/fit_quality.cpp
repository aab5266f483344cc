#include "fit_quality.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "accurate_fit.h"
#include "fp_environment.h"
#include "significant_digits.h"

namespace zorvell {

namespace {

// Keeps the sticky flags of the caller: these measures may overflow or meet
// 0/0 on data a fit has accepted, and say so through their results instead.
class KeptFloatingPointFlags {
public:
    KeptFloatingPointFlags() noexcept { std::fegetexceptflag(&flags_, FE_ALL_EXCEPT); }
    ~KeptFloatingPointFlags() { std::fesetexceptflag(&flags_, FE_ALL_EXCEPT); }
    KeptFloatingPointFlags(const KeptFloatingPointFlags&) = delete;
    KeptFloatingPointFlags& operator=(const KeptFloatingPointFlags&) = delete;

private:
    std::fexcept_t flags_;
};

long double Polynomial(const long double* coef, int count, long double x) {
    long double p = coef[count - 1];
    for (int k = count - 2; k >= 0; --k) p = p * x + coef[k];
    return p;
}

}  // namespace

bool MeasureFitQuality(const PointTable& t, const long double* coef, FitQuality& out) noexcept {
    const KeptFloatingPointFlags kept;
    const int n = t.ParamCount;
    const int m = std::clamp(static_cast<int>(t.CoefCount), 1, kMaxCoefs);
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
        const long double residual = t.Y(i) - Polynomial(coef, m, t.X(i));
        ssRes += residual * residual;
        const long double deviation = t.Y(i) - meanY;
        ssTot += deviation * deviation;
        // A NaN residual never counts as the largest; the sum shows it instead.
        if (fabsl(residual) > q.largestResidual || q.largestResidualPoint == 0) {
            q.largestResidual = fabsl(residual);
            q.largestResidualPoint = i;
        }
    }
    q.rmsResidual = sqrtl(ssRes / n);
    q.rSquaredDefined = !allYEqual && ssTot > 0;
    if (q.rSquaredDefined) q.rSquared = 1 - ssRes / ssTot;

    const bool finite = std::isfinite(q.rmsResidual) && std::isfinite(q.largestResidual) &&
                        (!q.rSquaredDefined || std::isfinite(q.rSquared));
    if (!finite) return false;
    out = q;
    return true;
}

int DigitsSharedWithAccurateFit(const PointTable& t, const long double* coef) {
    const KeptFloatingPointFlags kept;
    long double accurate[kMaxCoefs];
    try {
        FitAccurately(t, accurate);
    } catch (const FloatingPointError&) {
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
