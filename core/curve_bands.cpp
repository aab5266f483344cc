/*
 * Turns the reduced fit into band half-widths. The quantile and sigma are the same for every x, so
 * they are computed once; each chunk then fills its rows, gets their quadratic forms and scales
 * the roots.
 */
#include "curve_bands.h"

#include <cmath>

#include "coefficient_uncertainty.h"
#include "fp_environment.h"

namespace zorvell {

bool MeasureCurveBands(const AccurateFit& fit, const PointTable& t, long double rss, const long double* x,
                       int count, CurveBand* out) {
    const KeptFloatingPointFlags kept;
    if (!fit.basisValid) return false;
    const int m = fit.basis.count;
    // Ten points and four coefficients leave 6; four points leave 0, which would make rss /
    // freedom divide by zero.
    const int freedom = t.ParamCount - m;
    if (freedom <= 0 || m < 1) return false;
    // One row of scaled column values per x, as the reduction saw them: u
    // rounded to extended precision and its powers.
    static thread_local long double rows[kMaxCurveBandPoints][kMaxCoefs];
    static thread_local long double forms[kMaxCurveBandPoints];
    const long double quantile = StudentQuantile95(freedom);
    const long double sigma = sqrtl(rss / freedom);
    for (int done = 0; done < count; done += kMaxCurveBandPoints) {
        // A count of 600 runs as chunks of 256, 256 and 88.
        const int chunk = count - done < kMaxCurveBandPoints ? count - done : kMaxCurveBandPoints;
        for (int i = 0; i < chunk; ++i) {
            const long double u = fit.basis.U(x[done + i]).hi;
            long double power = 1;
            for (int j = 0; j < m; ++j) {
                rows[i][j] = ldexpl(power, -fit.columnExponent[j]);
                power *= u;
            }
        }
        ScaledCovarianceForms(fit, t, chunk, rows, forms);
        for (int i = 0; i < chunk; ++i) {
            CurveBand& band = out[done + i];
            const WideReal centre = fit.basis.Evaluate(x[done + i]);
            // The form cannot be negative in exact arithmetic, but rounding may take it just below
            // 0, where sqrtl would give NaN.
            const long double form = fmaxl(forms[i], 0);
            band.centre = centre.hi + centre.lo;
            band.confidence = quantile * sigma * sqrtl(form);
            band.prediction = quantile * sigma * sqrtl(1 + form);
        }
    }
    return true;
}

}  // namespace zorvell
