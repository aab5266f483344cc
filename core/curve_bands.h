#pragma once
// The 95 % bands of the accurate fit's curve: where the fitted curve lies
// (confidence) and where a new point falls (prediction), for the chart's
// bands and zorvell-fit --bands.

#include "accurate_fit.h"

namespace zorvell {

// The x values measured at once; any count is measured in such pieces.
constexpr int kMaxCurveBandPoints = 256;

// The curve and the half-widths of both bands at one x.
struct CurveBand {
    long double centre = 0;  // the fit's value, in its own basis
    long double confidence = 0;  // t s sqrt(phi^T (R^T R)^-1 phi)
    long double prediction = 0;  // t s sqrt(1 + phi^T (R^T R)^-1 phi)
};

// For the accurate fit `fit` of the points of `t` (n of them), whose
// residual sum of squares in its basis is `rss`, the bands at x[0..count-1]:
// s^2 = rss / (n - m), t Student's quantile for 97.5 % at n - m degrees of
// freedom, phi the scaled columns' values u^j 2^-e_j at x. Evaluated in the
// fit's basis, so x far from 0 keeps its digits. Returns false, writing
// nothing, when there are no bands: no basis, or n <= m. Leaves the
// floating-point flags as it found them.
bool MeasureCurveBands(const AccurateFit& fit, const PointTable& t, long double rss, const long double* x,
                       int count, CurveBand* out);

}  // namespace zorvell
