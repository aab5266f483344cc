#pragma once
// The figures of a weighted fit: residual sum, R², the likelihood's
// criteria, PRESS, the free coefficients' standard errors and intervals,
// and the curve's bands, as statsmodels' WLS defines them.

#include "curve_bands.h"
#include "weighted_fit.h"

namespace zorvell {

// The standard normal quantile for 97.5 %: the factor of a 95 % interval
// where the weights are 1/σ² of a stated, known σ.
constexpr long double kNormalQuantile95 = 1.959963984540054L;

struct WeightedFigures {
    int pointCount = 0;  // n: the points in use
    int freeCount = 0;  // p
    bool constantFree = true;  // A0 is fitted
    bool sigmaKnown = false;
    long double rss = 0;  // Σ w e²
    // s² = rss / (n − p), or 1 where σ is known; defined when n > p or σ is known.
    bool varianceDefined = false;
    long double variance = 0;
    // 1 − rss / Σ w (y − ȳ_w)² with a free constant, 1 − rss / Σ w (y − A0)²
    // without; undefined where that sum is 0.
    bool rSquaredDefined = false;
    long double rSquared = 0;
    bool adjustedDefined = false;  // also n > p
    long double adjustedRSquared = 0;
    // −2 ln L: n (ln 2π + ln(rss/n) + 1) − Σ ln w with k = p + 1 parameters,
    // or under a known σ rss + Σ ln(2π/w) with k = p; undefined for rss = 0
    // without a known σ.
    bool likelihoodDefined = false;
    long double minusTwoLogLikelihood = 0;
    int parameters = 0;  // k
    bool aiccDefined = false;  // also n − k − 1 > 0
    long double aicc = 0;
    long double bic = 0;
    // Σ w (e / (1 − h))², h_ii = w_i φ_iᵀ (ΦᵀWΦ)⁻¹ φ_i; undefined where a leverage is 1.
    bool pressDefined = false;
    long double press = 0;
    // Student's t for 97.5 % at n − p, or the normal quantile under a known σ.
    long double quantile = 0;
    // Of the free coefficients, by power; 0 for held ones.
    long double standardError[kMaxCoefs] = {};
    long double low[kMaxCoefs] = {};
    long double high[kMaxCoefs] = {};
};

// The figures of `fit`; `sigmaKnown` states that the weights are 1/σ² of a
// known σ (absolute standard errors, no s²). Leaves the floating-point flags
// as it found them.
WeightedFigures MeasureWeightedFigures(const WeightedFit& fit, bool sigmaKnown);

// The curve and its 95 % bands at x, for a new point of weight `weightAtX`:
// confidence t √(s² φᵀ(ΦᵀWΦ)⁻¹φ), prediction t √(s²/w(x) + s² φᵀ(ΦᵀWΦ)⁻¹φ).
// False, writing nothing, where the figures have no variance.
bool MeasureWeightedBand(const WeightedFit& fit, const WeightedFigures& figures, long double x,
                         long double weightAtX, CurveBand& out);

}  // namespace zorvell
