#pragma once
// Sampling the fitted polynomial across the visible x range.

#include "core/fitting_basis.h"
#include "core/point_table.h"

namespace zorvell {

struct PlotPoint {
    double x = 0, y = 0;
};

// Normal ranges give 100 or 101 samples. The capacity bounds the rare ranges
// where rounding makes the steps shorter than a hundredth.
constexpr int kMaxCurveSamples = 256;

// Samples from xMin in steps of (xMax - xMin) * 0.01 while u <= xMax.
// A range whose step does not move u (zero width, or tiny against the
// magnitude of its ends) gives the single sample at xMin.
// Writes at most kMaxCurveSamples points and returns their number.
// Throws FloatingPointError when a power or a sample leaves the double range.
int SampleCurve(const long double* coef, int coefCount, long double xMin, long double xMax, PlotPoint* out);

// The same samples of the accurate fit's polynomial, evaluated in its own
// basis, where x far from 0 costs no digits.
int SampleCurve(const FittingBasis& basis, long double xMin, long double xMax, PlotPoint* out);

// The x of those samples, at full precision, into out[0..]; returns their
// number. The bands are measured there.
int CurveAbscissae(long double xMin, long double xMax, long double* out);

// Coef[0] + x*Coef[1] + ... evaluated term by term as the chart needs it.
long double EvaluatePolynomial(const long double* coef, int coefCount, long double u);

}  // namespace zorvell
