#pragma once
// The chart's appearance: its titles and its colours. The working state holds
// one, a data file stores one, the title dialog edits its titles and the
// chart shows it. Its initial values are the program's start-up appearance.
// Texts are UTF-8.

#include "core/colour.h"

#include <string>
#include <vector>

namespace zorvell {

// The main title and the axis titles at start-up. The axis titles are also
// what a data file without them gives.
inline constexpr char kStartUpTitle[] = "最小二乗法による近似式解析プログラム";
inline constexpr char kDefaultBottomAxisTitle[] = "入力 x";
inline constexpr char kDefaultLeftAxisTitle[] = "出力 y";

// The three titles the title dialog edits.
struct ChartTitles {
    std::vector<std::string> Lines{kStartUpTitle};  // the main title, one text a line
    std::string BottomAxis = kDefaultBottomAxisTitle;  // "X軸ﾀｲﾄﾙ"
    std::string LeftAxis = kDefaultLeftAxisTitle;  // "Y軸ﾀｲﾄﾙ"

    bool operator==(const ChartTitles&) const = default;
};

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

struct ChartAppearance {
    ChartTitles Titles;
    ChartColours Colours;

    bool operator==(const ChartAppearance&) const = default;
};

}  // namespace zorvell
