#pragma once
// The recalculation without any window: fit, coefficient texts, view range,
// measured points and curve samples, as the window would show them.

#include "core/number_text.h"
#include "core/point_table.h"
#include "curve.h"
#include "view_range.h"

namespace zorvell {

struct Recalculation {
    char coefText[kMaxCoefs][kNumberTextCapacity];  // what the result table shows
    ViewRange range;
    int pointCount = 0;
    PlotPoint points[kMaxPoints];
    int curveCount = 0;
    PlotPoint curve[kMaxCurveSamples];
};

// Fits (throws FloatingPointError before anything in `out` changes), then fills
// the texts, the range, the points and the curve.
void Recalculate(PointTable& t, const MarginPositions& margins, Recalculation& out);

// The measured points as the chart gets them: (x, y) rounded to double.
int MeasuredPoints(const PointTable& t, PlotPoint* out);

}  // namespace zorvell
