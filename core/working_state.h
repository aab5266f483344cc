#pragma once
// The working state: everything a command changes and a recalculation or a
// data file reads. Its initial values are the program's start-up state.
// Texts are UTF-8.

#include "core/chart_appearance.h"
#include "core/point_table.h"

#include <string>
#include <vector>

namespace zorvell {

// The parameter table's column headers at start-up; the title dialog replaces
// them with the axis titles.
inline constexpr char kStartUpXColumnHeader[] = "          入力x";
inline constexpr char kStartUpYColumnHeader[] = "          出力y";

// Large (the point table holds the fit's work storage): keep it on the heap.
struct WorkingState {
    WorkingState();  // the start-up state: the sample points at degree 5

    PointTable Points;  // the points, CoefCount (degree + 1) and the fit's storage
    // The texts of the parameter table's cells, rows 1 … ParamCount: what the
    // user typed, which Save As writes. A text that is not a number leaves
    // its point (and those read after it) at the value it had.
    std::vector<std::string> XTexts;
    std::vector<std::string> YTexts;
    // The parameter table's header cells (1, 0) and (2, 0).
    std::string XColumnHeader = kStartUpXColumnHeader;
    std::string YColumnHeader = kStartUpYColumnHeader;
    ChartAppearance Appearance;  // the chart's titles and colours
    bool Modified = false;  // changed since start-up, New, Open or a complete Save As

    // Every cell text becomes the number text of its point, as the table
    // shows a set of points that a command has put in.
    void WritePointTexts();
};

}  // namespace zorvell
