#pragma once
// The working state: everything a command changes and a recalculation or a
// data file reads. Its initial values are the program's start-up state.
// Texts are UTF-8.

#include "core/colour.h"
#include "core/margin_positions.h"
#include "core/point_table.h"

#include <string>
#include <vector>

namespace zorvell {

// The main title and the axis titles at start-up. The axis titles are also
// what a data file without them gives.
inline constexpr char kStartUpTitle[] = "最小二乗法による近似式解析プログラム";
inline constexpr char kDefaultBottomAxisTitle[] = "入力 x";
inline constexpr char kDefaultLeftAxisTitle[] = "出力 y";
// The parameter table's column headers at start-up; the title dialog replaces
// them with the axis titles.
inline constexpr char kStartUpXColumnHeader[] = "          入力x";
inline constexpr char kStartUpYColumnHeader[] = "          出力y";

// The ten colours of the chart, in the order of the data file. The initial
// values are the start-up colours, which the restore-default commands bring
// back and a missing key of a data file gives.
struct ChartColours {
    Colour GradientStart = clLime;  // "ｸﾞﾗﾃﾞｰｼｮﾝ開始色": bottom of the background
    Colour GradientEnd = clYellow;  // "ｸﾞﾗﾃﾞｰｼｮﾝ終了色": top of the background
    Colour Title = clBlack;  // "主題色": the main title's font
    Colour BottomAxis = clBlack;  // "X軸ﾀｲﾄﾙ色": labels and title of the x axis
    Colour LeftAxis = clBlack;  // "Y軸ﾀｲﾄﾙ色": labels and title of the y axis
    Colour ActualSeries = clBlue;  // "実測値ﾌﾟﾛｯﾄ色": selActData
    Colour CalculatedSeries = clRed;  // "計算値ﾌﾟﾛｯﾄ色": selCalData
    Colour BackWall = clWall;  // "ｸﾞﾗﾌ背景色"
    Colour BottomWall = clWall;  // "ｸﾞﾗﾌ床色"
    Colour LeftWall = clWall;  // "ｸﾞﾗﾌ左壁色"

    bool operator==(const ChartColours&) const = default;
};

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
    std::vector<std::string> TitleLines{kStartUpTitle};
    std::string BottomAxisTitle = kDefaultBottomAxisTitle;
    std::string LeftAxisTitle = kDefaultLeftAxisTitle;
    ChartColours Colours;
    MarginPositions Margins;
    bool Modified = false;  // changed since start-up, New, Open or a complete Save As

    // Every cell text becomes the number text of its point, as the table
    // shows a set of points that a command has put in.
    void WritePointTexts();
};

}  // namespace zorvell
