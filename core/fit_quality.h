#pragma once
// How closely a fitted polynomial follows its points: the figures of the
// window's fit-quality line and of zorvell-fit --stats.

#include "fitting_basis.h"
#include "point_table.h"

namespace zorvell {

struct FitQuality {
    int pointCount = 0;  // n
    bool rSquaredDefined = false;  // false when every y is the same
    long double rSquared = 0;  // 1 - SS_res / SS_tot
    long double rmsResidual = 0;  // sqrt(SS_res / n)
    long double largestResidual = 0;  // the largest |y_i - p(x_i)|
    int largestResidualPoint = 0;  // its point, counted from 1 (the first of equals)
    long double residualSumOfSquares = 0;  // SS_res
};

// The figures for points 1..t.ParamCount and the polynomial
// coef[0] + coef[1] x + ... + coef[t.CoefCount - 1] x^(CoefCount-1),
// evaluated by Horner's rule in pairs of extended values (so that the
// figures are those of the coefficients, not of the evaluation's rounding),
// with x and y as the table holds them. Returns false when a figure lies
// beyond the extended range (the polynomial overflows at a point). Leaves
// the floating-point flags as it found them.
bool MeasureFitQuality(const PointTable& t, const long double* coef, FitQuality& out) noexcept;

// The same for the accurate fit's polynomial, evaluated in its own basis.
bool MeasureFitQuality(const PointTable& t, const FittingBasis& basis, FitQuality& out) noexcept;

// The residuals y_i - p(x_i) of points 1..t.ParamCount into
// residual[0..ParamCount-1], each evaluated as the figures above evaluate it
// (for the coefficients, or in the accurate fit's basis). Leaves the
// floating-point flags as it found them.
void FitResiduals(const PointTable& t, const long double* coef, long double* residual) noexcept;
void FitResiduals(const PointTable& t, const FittingBasis& basis, long double* residual) noexcept;

// The significant digits (SharedSignificantDigits) that coef[0..CoefCount-1]
// share with the accurate fit of the same points; -1 when the accurate fit
// fails on them or refuses them, so there is nothing to measure against.
// Leaves the floating-point flags as it found them.
int DigitsSharedWithAccurateFit(const PointTable& t, const long double* coef);

// Copies what the two measures read: the counts, x, y and the coefficients,
// not the fit's work storage.
void CopyPointsAndCoefficients(const PointTable& from, PointTable& to) noexcept;

}  // namespace zorvell
