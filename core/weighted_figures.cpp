/*
 * Turns a finished weighted fit into its quality figures, and those figures into 95 % half-widths
 * around the curve at one x. One pass over the points gathers the residuals and sums that R², the
 * likelihood criteria, PRESS and the intervals then draw on. The band reuses the variance and
 * quantile stored in the figures, so both arguments must come from the same fit.
 */
#include "weighted_figures.h"

#include <cmath>

#include "coefficient_uncertainty.h"
#include "fp_environment.h"

namespace zorvell {

WeightedFigures MeasureWeightedFigures(const WeightedFit& fit, bool sigmaKnown) {
    const KeptFloatingPointFlags kept;
    WeightedFigures out;
    const int n = fit.pointCount;
    const int p = fit.freeCount;
    out.pointCount = n;
    out.freeCount = p;
    out.sigmaKnown = sigmaKnown;
    out.constantFree = !fit.held[0];

    // Sums in pairs, so that R² near 1 keeps its digits.
    WideReal rss{}, weightSum{}, weightedY{};
    long double residual[kMaxPoints];
    for (int i = 0; i < n; ++i) {
        const WideReal e = WideReal{fit.y[i], 0} - fit.basis.Evaluate(fit.x[i]);
        residual[i] = e.hi + e.lo;
        rss = rss + e * e * fit.weight[i];
        weightSum = weightSum + WideReal{fit.weight[i], 0};
        weightedY = weightedY + TwoProduct(fit.weight[i], fit.y[i]);
    }
    out.rss = rss.hi + rss.lo;
    // A held constant leaves A0 as the baseline instead of the weighted mean. For y = 1, 3 with
    // weights 1, 3 the mean is 10/4 = 2.5 and the total 2.25 + 0.75 = 3.
    const WideReal centre = out.constantFree ? weightedY / weightSum : WideReal{fit.coef[0], 0};
    WideReal total{};
    for (int i = 0; i < n; ++i) {
        const WideReal d = WideReal{fit.y[i], 0} - centre;
        total = total + d * d * fit.weight[i];
    }
    const long double tss = total.hi + total.lo;
    if (tss > 0) {
        out.rSquaredDefined = true;
        out.rSquared = 1 - (rss / total).hi;
    }
    if (n > p && out.rSquaredDefined) {
        out.adjustedDefined = true;
        // With n = 10 and p = 3 the ratio is 9/7 for a free constant and 10/7 for a held one.
        const long double ratio = static_cast<long double>(out.constantFree ? n - 1 : n) / (n - p);
        out.adjustedRSquared = 1 - (1 - out.rSquared) * ratio;
    }

    // Logarithms are summed because the product of many weights could leave the floating-point
    // range.
    long double logWeights = 0;
    for (int i = 0; i < n; ++i) logWeights += logl(fit.weight[i]);
    const long double twoPi = 2 * 3.14159265358979323846264338327950288L;
    if (sigmaKnown) {
        out.parameters = p;
        out.likelihoodDefined = true;
        out.minusTwoLogLikelihood = out.rss + n * logl(twoPi) - logWeights;
    } else if (out.rss > 0) {
        // The estimated variance counts as one more parameter.
        out.parameters = p + 1;
        out.likelihoodDefined = true;
        out.minusTwoLogLikelihood = n * (logl(twoPi) + logl(out.rss / n) + 1) - logWeights;
    }
    if (out.likelihoodDefined) {
        const int k = out.parameters;
        out.bic = out.minusTwoLogLikelihood + k * logl(static_cast<long double>(n));
        // For n = 6 and k = 4 the last term is 40/1; at n = 5 it would divide by 0.
        if (n - k - 1 > 0) {
            out.aiccDefined = true;
            out.aicc =
                out.minusTwoLogLikelihood + 2 * k + static_cast<long double>(2 * k * (k + 1)) / (n - k - 1);
        }
    }

    out.pressDefined = true;
    long double press = 0;
    for (int i = 0; i < n; ++i) {
        const long double leverage = fit.weight[i] * fit.CovarianceForm(fit.x[i]);
        // Written as a negation so that a NaN leverage also ends the loop; the partial sum is then
        // dropped.
        if (!(leverage < 1)) {
            out.pressDefined = false;
            break;
        }
        // The error at a point left out of the fit, without refitting: residual 0.2 at leverage
        // 0.5 gives 0.4.
        const long double r = residual[i] / (1 - leverage);
        press += fit.weight[i] * r * r;
    }
    if (out.pressDefined) out.press = press;

    // At n = p no degrees of freedom remain to estimate a variance, so only a known σ gives
    // intervals.
    if (sigmaKnown || n > p) {
        out.varianceDefined = true;
        out.variance = sigmaKnown ? 1 : out.rss / (n - p);
        out.quantile = sigmaKnown ? kNormalQuantile95 : StudentQuantile95(n - p);
        for (int k = 0; k < fit.coefCount; ++k) {
            if (fit.held[k]) continue;
            out.standardError[k] = sqrtl(out.variance * fit.covariance[k][k]);
            out.low[k] = fit.coef[k] - out.quantile * out.standardError[k];
            out.high[k] = fit.coef[k] + out.quantile * out.standardError[k];
        }
    }
    return out;
}

bool MeasureWeightedBand(const WeightedFit& fit, const WeightedFigures& figures, long double x,
                         long double weightAtX, CurveBand& out) {
    if (!figures.varianceDefined || fit.basis.count < 1) return false;
    const KeptFloatingPointFlags kept;
    const WideReal centre = fit.basis.Evaluate(x);
    const long double form = fit.CovarianceForm(x);
    out.centre = centre.hi + centre.lo;
    out.confidence = figures.quantile * sqrtl(figures.variance * form);
    // The new point's own scatter shrinks with its weight, which must be positive: weight 4
    // contributes s²/4.
    out.prediction = figures.quantile * sqrtl(figures.variance / weightAtX + figures.variance * form);
    return true;
}

}  // namespace zorvell
