#include "recalculation.h"

#include "core/least_squares.h"

namespace zorvell {

int MeasuredPoints(const PointTable& t, PlotPoint* out) {
    for (int r = 1; r <= t.ParamCount; ++r) {
        out[r - 1].x = static_cast<double>(t.X(r));
        out[r - 1].y = static_cast<double>(t.Y(r));
    }
    return t.ParamCount;
}

void Recalculate(PointTable& t, const MarginPositions& margins, Recalculation& out) {
    FitPolynomial(t);
    for (int i = 0; i < kMaxCoefs; ++i) FormatNumber(t.Coef[i], out.coefText[i]);
    out.pointCount = 0;
    out.curveCount = 0;
    out.range = ComputeViewRange(t, margins);
    out.pointCount = MeasuredPoints(t, out.points);
    out.curveCount = SampleCurve(t.Coef, t.CoefCount, out.range.xMin, out.range.xMax, out.curve);
}

}  // namespace zorvell
