#pragma once
// The texts of the main window's chart and its two series, the curve drawn
// first and the measured points over it, in colours a test tells apart.

#include "chart/chart_model.h"

namespace zorvell::chart::test {

inline void AddWindowChart(ChartModel& model, Series** curve = nullptr, Series** measured = nullptr) {
    model.setTitleLines({"最小二乗法による近似式解析プログラム"});
    model.bottomAxis().setTitle("入力 x");
    model.leftAxis().setTitle("出力 y");
    Series& line = model.addSeries(Series::Kind::Line, "計算値", clRed);
    Series& points = model.addSeries(Series::Kind::Points, "実測値", clBlue);
    if (curve) *curve = &line;
    if (measured) *measured = &points;
}

}  // namespace zorvell::chart::test
