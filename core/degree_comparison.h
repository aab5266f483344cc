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
//                 leverage h_ii is 1: that point alone fixes its fitted value,
//                 which happens when its x is its own and the x values number m)
// BIC and AICc are absent when RSS = 0 (ln 0): the polynomial meets every
// point. RSS counts as 0 when it lies within the rounding of the reduction
// (64 n ulps of ‖y‖); for the recommendation such an exact fit counts as
// AICc = −∞ where the degree has an AICc (n − k − 1 > 0, i.e. n ≥ m + 3).
// Everything is computed in extended precision, and where a leverage comes
// near 1, that point's residuals and 1 − h_ii in pairs of extended values.
// Points whose Legendre columns are conditioned beyond 2^40, or with some
// 1 − h_ii under 2^-76, lie beyond what the reduction in extended values
// resolves (their figures would keep fewer than 9 digits): for those the
// whole reduction, R's conditions, Q and the residuals are computed in pairs
// of extended values instead. PRESS RMS is absent where even then a 1 − h_ii
// lies under 2^-190.

#include <optional>
#include <string>
#include <vector>

#include "point_table.h"

namespace zorvell {

struct DegreeFigures {
    int degree = 0;
    // False when the comparison cannot compute this degree's figures: fewer
    // distinct x than coefficients, Legendre columns conditioned beyond what
    // the reduction in pairs resolves, or values beyond the extended range;
    // `refusal` then holds the message the user sees.
    bool fitted = false;
    std::string refusal;
    // Each absent where its formula is undefined (shown as "—").
    std::optional<long double> r2, adjustedR2, rms, aicc, bic, pressRms;
    // An exact fit (RSS counts as 0) where the degree has an AICc
    // (n ≥ m + 3): it ranks as AICc = −∞, although aicc and bic stay absent.
    bool aiccMinusInfinity = false;
};

struct DegreeComparison {
    std::vector<DegreeFigures> rows;  // degree 1 … maxDegree, in order
    int recommended = 0;  // 0 when no row has an AICc
};

// The rows for degrees 1 … maxDegree of the points 1 … t.ParamCount of `t` (t.CoefCount is not
// used), all from one factorisation of the highest computable degree's design matrix.
//
// The comparison does not ask the accurate solver: its figures do not need
// the coefficients in powers of x, so a degree whose coefficients the solver
// refuses still has its R², AICc and PRESS. The design matrix, in Legendre
// polynomials of x mapped onto [−1, 1], is reduced once by Householder
// reflections; every lower degree's fit is a leading part of that reduction.
// The degrees that need more distinct x than the points have carry that
// refusal. Where the Legendre columns are so ill-conditioned (above 2^40,
// columns scaled to unit size) that the extended reduction's rounding would
// move the RSS beyond nine digits, or dependent at its precision, the
// reduction is done again in pairs of extended values; a degree whose
// columns even that does not resolve (condition above 2^100, or dependent
// at 128 bits), and those above it, carry UnresolvedColumnsMessage.
// maxDegree is taken as at most 20. Leaves the floating-point flags as it
// found them.
DegreeComparison CompareDegrees(const PointTable& t, int maxDegree);

// The refusal of a degree whose Legendre columns are conditioned beyond
// what the reduction in pairs of extended values resolves.
std::string UnresolvedColumnsMessage(int degree);

// The recommended degree: the smallest whose AICc is within 2 of the least AICc among the rows
// that have one, an exact fit with an AICc counting as −∞ (so the lowest such degree); 0 when
// no row has an AICc.
int RecommendedDegree(const std::vector<DegreeFigures>& rows);

}  // namespace zorvell
