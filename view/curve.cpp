#include "curve.h"

#include "core/fp_environment.h"
#include "core/power.h"
#include "percent.h"

namespace zorvell {

long double EvaluatePolynomial(const long double* coef, int coefCount, long double u) {
    long double p = coef[0];
    for (int k = 1; k < coefCount; ++k) p = Power(u, k) * coef[k] + p;
    return p;
}

namespace {

// Calls visit(count, u) for each sample; returns their number.
template <typename Visit>
int Walk(long double xMin, long double xMax, Visit visit) {
    const long double step = (xMax - xMin) * kPercent;
    long double u = xMin;
    int count = 0;
    while (u <= xMax && count < kMaxCurveSamples) {
        visit(count, u);
        ++count;
        const long double next = step + u;
        // A zero-width range, or one so narrow against its ends that the step
        // is lost in rounding, would never reach its end: one sample is all it has.
        if (!(next > u)) break;
        u = next;
    }
    return count;
}

template <typename Evaluate>
int Sample(Evaluate evaluate, long double xMin, long double xMax, PlotPoint* out) {
    return Walk(xMin, xMax, [&](int i, long double u) {
        out[i].x = ToDouble(u);
        out[i].y = ToDouble(evaluate(u));
    });
}

}  // namespace

int CurveAbscissae(long double xMin, long double xMax, long double* out) {
    return Walk(xMin, xMax, [&](int i, long double u) { out[i] = u; });
}

int SampleCurve(const long double* coef, int coefCount, long double xMin, long double xMax, PlotPoint* out) {
    return Sample([&](long double u) { return EvaluatePolynomial(coef, coefCount, u); }, xMin, xMax, out);
}

int SampleCurve(const FittingBasis& basis, long double xMin, long double xMax, PlotPoint* out) {
    return Sample(
        [&](long double u) {
            const WideReal p = basis.Evaluate(u);
            return p.hi + p.lo;
        },
        xMin, xMax, out);
}

}  // namespace zorvell
