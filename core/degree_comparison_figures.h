#pragma once
// What the comparison's two reductions share: the mapping of x onto [−1, 1],
// the rule for an exact fit, the sums over y and the figures of one degree
// from its RSS and PRESS. The reduction in extended values
// (degree_comparison.cpp) takes most points; the one in pairs of extended
// values (degree_comparison_wide.cpp) those whose columns or leverages lie
// beyond what the first resolves.

#include <optional>
#include <string>
#include <vector>

#include "degree_comparison.h"
#include "point_table.h"

namespace zorvell::comparison_detail {

// A residual whose size is under this many ulps of ‖y‖ per point is what the
// extended reduction's own rounding leaves of an exact fit: RSS counts as 0.
// The points are extended values, so the wide reduction keeps the same rule.
constexpr long double kExactFitUlps = 64;

// Above this condition of a degree's Legendre columns (each scaled to about
// unit size), the rounding of the reduction in pairs, about 2^-124 of the
// columns, would move the RSS beyond nine digits on data that determine it,
// as 2^40 does for the extended reduction's 2^-64: such a degree and those
// above it are refused.
constexpr long double kWideResolvedCondition = 0x1p100L;

// u = (x − centre) / half maps the points' x onto [−1, 1].
struct XMapping {
    long double centre = 0;
    long double half = 1;
};
XMapping MapOntoUnitInterval(const PointTable& t);

int BinaryExponent(long double v);

struct Totals {
    long double tss = 0;
    bool everyYEqual = true;
};
Totals TotalSumOfSquares(const PointTable& t);

// The figures of one degree from its RSS and PRESS (PRESS absent when a
// leverage is 1 or unresolved).
void FillFigures(DegreeFigures& row, int n, long double rss, bool exactFit, long double tss,
                 std::optional<long double> press);

// The figures of degrees 1 … top from one reduction in pairs of extended
// values, returning top; where even that reduction cannot resolve the
// columns (dependent at its precision, or conditioned beyond
// kWideResolvedCondition), nothing is filled and the highest degree it
// resolves is returned. `unique` as for the extended reduction.
int WideFigures(const PointTable& t, int top, const bool* unique, std::vector<DegreeFigures>& rows);

}  // namespace zorvell::comparison_detail
