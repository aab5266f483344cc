#pragma once
// How well the points determine each coefficient of the accurate fit: its
// standard error and its 95 % confidence interval, for the coefficient
// cells' tooltips and zorvell-fit --stats.

#include "accurate_fit.h"

namespace zorvell {

// Why there are no figures.
enum class UncertaintyAbsence {
    None,  // the figures are defined
    NoFreedom,  // as many points as coefficients: the residuals say nothing of the scatter
    NoFit,  // the accurate fit failed or refused the points
};

// The most significant digits claimed for a standard error.
constexpr int kMostStandardErrorDigits = 15;

struct CoefficientUncertainty {
    UncertaintyAbsence absence = UncertaintyAbsence::NoFit;
    int count = 0;  // coefficients described
    long double standardError[kMaxCoefs] = {};
    // How many significant digits of each standard error the arithmetic
    // keeps: from the measured change the correction against the Gram matrix
    // made, and from the columns' condition. Few where the powers of u are
    // badly conditioned (the coefficients themselves then come from the
    // reduction in pairs of extended values).
    int digits[kMaxCoefs] = {};
    long double low[kMaxCoefs] = {};  // the interval's ends
    long double high[kMaxCoefs] = {};

    bool Defined() const { return absence == UncertaintyAbsence::None; }
};

// For `fit` of the points of `t` (n of them), whose residual sum of squares
// is `rss`:
// se_k = sqrt(sigma^2 [T C T^T]_kk), sigma^2 = rss / (n - m), C the inverse
// of R^T R of the scaled columns and T their map to powers of x, and the
// interval coef[k] -+ t se_k with Student's t quantile for 97.5 % at n - m
// degrees of freedom.
// Leaves the floating-point flags as it found them.
CoefficientUncertainty MeasureCoefficientUncertainty(const AccurateFit& fit, const PointTable& t,
                                                     long double rss);

// v^T C v for each of the `count` vectors v[i][0..m-1] (m = fit.basis.count),
// C = (A^T A)^-1 of the accurate fit's scaled columns A of the points of
// `t`: the variance, in units of sigma^2, of sum_j v_j a_j for the scaled
// solution a. Where R's condition is high the forms are corrected against
// the columns' Gram matrix, as the coefficients' variances are.
void ScaledCovarianceForms(const AccurateFit& fit, const PointTable& t, int count,
                           const long double (*v)[kMaxCoefs], long double* form);

// Student's t quantile for 97.5 % at `freedom` (> 0) degrees of freedom: the
// factor of a two-sided 95 % interval.
long double StudentQuantile95(int freedom);

}  // namespace zorvell
