#pragma once
// Axis ticks: the range an axis is drawn with, 'nice' steps (1, 2 or 5 times a
// power of ten) and the tick values and their labels. Toolkit-free.

#include <string>
#include <vector>

namespace zorvell::chart {

struct ScaleRange {
    long double lower = 0.0L;
    long double upper = 1.0L;
    // Ticks sit at origin + k × step. 0 for ordinary ranges; the value itself
    // for a widened zero-width range, so that value gets the middle tick.
    long double origin = 0.0L;
};

// The range an axis is drawn with for the manual minimum and maximum.
// A range too narrow to label with distinct 15-digit numbers (min == max
// happens when all x are equal) is widened symmetrically around its middle c
// to c ± |c|/10 (± 1 when c is 0). A non-finite end is replaced by the other
// end (both non-finite: 0), so drawing always has a finite range of positive
// width. min > max is taken as max … min.
ScaleRange DrawableRange(double minimum, double maximum);

// Upper bound on the tick count a ScaleDiv ever holds, whatever it is asked.
constexpr int kMaxTicks = 100;

// The smallest 1/2/5 × 10^n step that divides `width` into at most
// `maxIntervals` intervals (clamped to 1 … kMaxTicks - 1). `width` must be
// positive and finite.
long double NiceStep(long double width, int maxIntervals);

// Ticks of a drawable range.
struct ScaleDiv {
    ScaleRange range;
    long double step = 1.0L;
    // Every tick is origin + k × step for an integer k (never a running sum),
    // so a tick at 0 is exactly 0 and no error accumulates along the axis.
    std::vector<long double> ticks;
};

// Ticks for a drawable range: at most maxIntervals + 1 of them, but never
// fewer than two (then the step for five intervals is taken).
ScaleDiv DivideScale(const ScaleRange& range, int maxIntervals);

// Label of a tick: the program's 15-digit number text, so a tick computed as
// 0.30000000000000004 reads "0.3".
std::string TickLabel(long double value);

}  // namespace zorvell::chart
