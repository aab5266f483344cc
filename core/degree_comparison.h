#pragma once
// The figures for choosing the degree: how well each degree from 1 up fits
// the same points, side by side, for the comparison table and
// zorvell-fit --compare.
//
// For n points and a degree with m = degree + 1 coefficients, RSS the
// residual sum of squares of the least-squares fit and TSS = Σ (y − ȳ)²:
//   R²          = 1 − RSS / TSS                        (absent when TSS = 0)
//   adjusted R² = 1 − (RSS / (n − m)) / (TSS / (n − 1)) (absent when n ≤ m or TSS = 0)
//   RMS         = √(RSS / n)
//   ℓ           = −n/2 (ln 2π + ln(RSS / n) + 1), the Gaussian log-likelihood
//   AIC         = −2ℓ + 2k,  BIC = −2ℓ + k ln n,  k = m + 1: the residual
//                 variance counts as a parameter besides the coefficients
//   AICc        = AIC + 2k (k + 1) / (n − k − 1)       (absent when n − k − 1 ≤ 0)
//   PRESS       = Σ (e_i / (1 − h_ii))², e the residuals and h the diagonal of
//                 the hat matrix; PRESS RMS = √(PRESS / n) (absent when some
//                 leverage h_ii is 1: that point alone fixes its fitted value)
// BIC and AICc are absent when RSS = 0 (ln 0): the polynomial meets every
// point. RSS counts as 0 when it lies within the rounding of the reduction.
// Everything is computed in extended precision.

#include <optional>
#include <string>
#include <vector>

#include "point_table.h"

namespace zorvell {

struct DegreeFigures {
    int degree = 0;
    // False when the accurate solver refuses or cannot fit this degree; `refusal` then holds the
    // message the user sees (FitRefusalMessage(...) or the floating-point error's message).
    bool fitted = false;
    std::string refusal;
    // Each absent where its formula is undefined (shown as "—").
    std::optional<long double> r2, adjustedR2, rms, aicc, bic, pressRms;
};

struct DegreeComparison {
    std::vector<DegreeFigures> rows;  // degree 1 … maxDegree, in order
    int recommended = 0;  // 0 when no row has an AICc
};

// The rows for degrees 1 … maxDegree of the points 1 … t.ParamCount of `t` (t.CoefCount is not
// used), all from one factorisation of the highest accepted degree's design matrix.
//
// The degrees fitted are those up to the highest the accurate solver accepts
// (FitAccurately, tried from maxDegree down); the rows above it carry the
// solver's refusal or floating-point error for their degree, as the main
// window would show it. The accepted degree's design matrix, in Legendre
// polynomials of x mapped onto [−1, 1], is reduced once by Householder
// reflections; every lower degree's fit is a leading part of that reduction.
// maxDegree is taken as at most 20. Leaves the floating-point flags as it
// found them.
DegreeComparison CompareDegrees(const PointTable& t, int maxDegree);

// The same when the accurate solver has just accepted the top degree of
// these points (the window's fit at that degree): it is not tried again.
DegreeComparison CompareDegrees(const PointTable& t, int maxDegree, bool topDegreeAccepted);

// The recommended degree: the smallest whose AICc is within 2 of the least AICc among the rows
// that have one; 0 when none has.
int RecommendedDegree(const std::vector<DegreeFigures>& rows);

}  // namespace zorvell
