#include "coefficient_uncertainty.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>

#include "fp_environment.h"

namespace zorvell {

namespace {

// Each end of the interval leaves this much probability outside.
constexpr double kTailProbability = 0.025;

// Up to this condition of the scaled columns, R^-1 from the extended
// reduction gives the variances to about 11 digits; beyond, they are
// corrected against the columns' Gram matrix summed in pairs of extended
// values.
constexpr long double kCorrectAbove = 1e8L;

// The rounding unit of R^-1 and a safety factor for its error; the factor
// by which a correction's remaining error may exceed the square of the
// error it corrects.
constexpr long double kReductionUnit = 16 * 0x1p-64L;
constexpr long double kSquaredErrorFactor = 16;
// The rounding unit of R^-1 and of the map in pairs, with room.
constexpr long double kPairUnit = 0x1p-120L;
// A variance whose relative error may exceed this (fewer than 10 digits of
// the standard error claimed) is taken again from R^-1 in pairs: several
// times the fit's cost, for columns conditioned beyond about 1e8 only.
constexpr long double kRedoInPairsAbove = 1e-10L;

// sum a_i b_i in pairs.
WideReal Dot(const long double* a, const long double* b, int m) {
    WideReal sum{};
    for (int i = 0; i < m; ++i) sum = sum + TwoProduct(a[i], b[i]);
    return sum;
}

// The Gram matrix of the scaled columns: sum over the points of
// u^(i+j) 2^-(e_i + e_j), from the power sums S_p = sum u^p.
void ScaledGram(const AccurateFit& fit, const PointTable& t, WideReal (*gram)[kMaxCoefs]) {
    const int m = fit.basis.count;
    WideReal sums[2 * kMaxCoefs - 1] = {};
    for (int i = 1; i <= t.ParamCount; ++i) {
        // u exactly, as a pair: the variances belong to the points as they
        // are, not to u rounded as the extended reduction's columns hold it.
        const WideReal u = fit.basis.U(t.X(i));
        WideReal power{1, 0};
        sums[0] = sums[0] + power;
        for (int p = 1; p <= 2 * m - 2; ++p) {
            power = power * u;
            sums[p] = sums[p] + power;
        }
    }
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            const int e = -fit.columnExponent[i] - fit.columnExponent[j];
            gram[i][j] = {ldexpl(sums[i + j].hi, e), ldexpl(sums[i + j].lo, e)};
        }
}

// v^T C v for one v, C = (A^T A)^-1 of the scaled columns A: ||R^-T v||^2,
// or, for badly conditioned columns, with one correction z^T (v - G z) for
// z = R^-1 R^-T v and the accurate Gram matrix G.
long double Form(const AccurateFit& fit, const long double* v, const WideReal (*gram)[kMaxCoefs],
                 long double* relativeError = nullptr) {
    const int m = fit.basis.count;
    long double w[kMaxCoefs], z[kMaxCoefs];
    // w = R^-T v: column i of R^-1 has its entries in rows 0..i.
    for (int i = 0; i < m; ++i) {
        long double s = 0;
        for (int j = 0; j <= i; ++j) s += fit.inverseR[i][j] * v[j];
        w[i] = s;
    }
    long double plain = 0;
    for (int i = 0; i < m; ++i) plain += w[i] * w[i];
    if (gram == nullptr) {
        // R^-1 from the reduction is as good as its condition allows.
        if (relativeError) *relativeError = fit.condition * kReductionUnit;
        return plain;
    }
    for (int j = 0; j < m; ++j) {
        long double s = 0;
        for (int i = j; i < m; ++i) s += fit.inverseR[i][j] * w[i];
        z[j] = s;
    }
    long double residual[kMaxCoefs];
    for (int i = 0; i < m; ++i) {
        WideReal r{v[i], 0};
        for (int j = 0; j < m; ++j) r = r - gram[i][j] * z[j];
        residual[i] = r.hi + r.lo;
    }
    const WideReal q = Dot(v, z, m);
    long double correction = 0;
    for (int i = 0; i < m; ++i) correction += z[i] * residual[i];
    const long double corrected = (q.hi + q.lo) + correction;
    if (relativeError) {
        // On badly conditioned columns the correction gains far less than
        // the square of the plain form's error (measured as the two forms'
        // difference): on the fixtures its error stays near the plain
        // form's own bound, which is therefore what is claimed.
        const long double plainError = fabsl(corrected - plain) / fabsl(corrected);
        *relativeError = fmaxl(kSquaredErrorFactor * plainError * plainError, fit.condition * kReductionUnit);
        if (!std::isfinite(*relativeError)) *relativeError = 1;
    }
    return corrected;
}

// The Gram matrix where the forms need it; null for well conditioned columns.
const WideReal (*GramIfNeeded(const AccurateFit& fit, const PointTable& t))[kMaxCoefs] {
    if (!(fit.condition > kCorrectAbove)) return nullptr;
    static thread_local WideReal gram[kMaxCoefs][kMaxCoefs];
    ScaledGram(fit, t, gram);
    return gram;
}

}  // namespace

void ScaledCovarianceForms(const AccurateFit& fit, const PointTable& t, int count,
                           const long double (*v)[kMaxCoefs], long double* form) {
    const auto gram = GramIfNeeded(fit, t);
    for (int i = 0; i < count; ++i) form[i] = Form(fit, v[i], gram);
}

long double StudentQuantile95(int freedom) {
    const boost::math::students_t distribution(static_cast<double>(freedom));
    return boost::math::quantile(boost::math::complement(distribution, kTailProbability));
}

namespace {

// After the wide reduction: ||R^-T v||^2 for v = row k of T D, all in pairs,
// and its relative error from the reduction's rounding and the sum's own
// cancellation (the same sum taken in absolute values against its value).
void VariancesInPairs(const AccurateFit& fit, long double* variance, long double* relativeError) {
    const int m = fit.basis.count;
    for (int k = 0; k < m; ++k) {
        long double sum = 0, absoluteSum = 0;
        for (int i = 0; i < m; ++i) {
            WideReal w{};
            long double absolute = 0;
            // Column i of R^-1 has its entries in rows 0..i.
            for (int j = 0; j <= i; ++j) {
                const WideReal r{fit.inverseR[i][j], fit.inverseRLo[i][j]};
                const WideReal v{fit.mapped[j][k], fit.mappedLo[j][k]};
                w = w + r * v;
                absolute += fabsl(r.hi * v.hi);
            }
            const long double wi = w.hi + w.lo;
            sum += wi * wi;
            absoluteSum += absolute * absolute;
        }
        variance[k] = sum;
        const long double amplification = sum > 0 ? sqrtl(absoluteSum / sum) : HUGE_VALL;
        relativeError[k] = fminl(1, 2 * (fit.condition + kMaxCoefs) * kPairUnit * amplification);
    }
}

// [T D C D T^T]_kk for every k: the form for v = row k of T D.
void Variances(const AccurateFit& fit, const PointTable& t, long double* variance,
               long double* relativeError) {
    const int m = fit.basis.count;
    long double rows[kMaxCoefs][kMaxCoefs];
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j) rows[k][j] = fit.mapped[j][k];
    const auto gram = GramIfNeeded(fit, t);
    for (int k = 0; k < m; ++k) variance[k] = Form(fit, rows[k], gram, &relativeError[k]);
}

// The significant digits a standard error of this relative variance error
// keeps (half the variance's error), 0 … kMostStandardErrorDigits.
int StandardErrorDigits(long double varianceError) {
    const long double error = varianceError / 2;
    if (!(error > 0)) return kMostStandardErrorDigits;
    const long double digits = floorl(-log10l(error));
    return static_cast<int>(fminl(fmaxl(digits, 0), kMostStandardErrorDigits));
}

}  // namespace

CoefficientUncertainty MeasureCoefficientUncertainty(const AccurateFit& fit, const PointTable& t,
                                                     long double rss) {
    const KeptFloatingPointFlags kept;
    CoefficientUncertainty u;
    if (!fit.basisValid) return u;
    const int m = fit.basis.count;
    u.count = m;
    const int freedom = t.ParamCount - m;
    if (freedom <= 0) {
        u.absence = UncertaintyAbsence::NoFreedom;
        return u;
    }
    long double variance[kMaxCoefs], varianceError[kMaxCoefs];
    if (fit.inPairs) {
        VariancesInPairs(fit, variance, varianceError);
    } else {
        Variances(fit, t, variance, varianceError);
        // Badly conditioned columns: R^-1 again in pairs, where that keeps
        // more digits.
        if (*std::max_element(varianceError, varianceError + m) > kRedoInPairsAbove) {
            static thread_local AccurateFit inPairs;
            inPairs = fit;
            long double pairVariance[kMaxCoefs], pairError[kMaxCoefs];
            if (ReduceInPairs(t, inPairs)) {
                VariancesInPairs(inPairs, pairVariance, pairError);
                for (int k = 0; k < m; ++k) {
                    if (pairError[k] < varianceError[k]) {
                        variance[k] = pairVariance[k];
                        varianceError[k] = pairError[k];
                    }
                }
            }
        }
    }
    const long double quantile = StudentQuantile95(freedom);
    const long double sigma = sqrtl(rss / freedom);
    for (int k = 0; k < m; ++k) {
        u.standardError[k] = sigma * sqrtl(fmaxl(variance[k], 0));
        u.digits[k] = StandardErrorDigits(varianceError[k]);
        u.low[k] = fit.coef[k] - quantile * u.standardError[k];
        u.high[k] = fit.coef[k] + quantile * u.standardError[k];
    }
    u.absence = UncertaintyAbsence::None;
    return u;
}

}  // namespace zorvell
