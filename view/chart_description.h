#pragma once
// The chart in words, for a screen reader: how many measured points it
// shows, the degree of the curve drawn, the visible ranges and the view.

#include <string>

namespace zorvell {

struct ChartContent {
    int pointCount = 0;  // measured points drawn
    int curveDegree = -1;  // degree of the curve drawn; -1 while none is drawn
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // the visible ranges
    bool view3D = false;
    bool residuals = false;  // the residual view: the points are residuals, the curve the zero line
    bool bands = false;  // the 95 % bands are drawn around the curve
    // The message of the last recalculation's failed fit; empty after a fit.
    std::string fitFailure = {};
    // What the chart shows is an earlier fit's, of other data: that fit failed.
    bool staleFit = false;
};

// Significant digits of the range limits: enough to read, short to hear.
constexpr int kDescribedRangeDigits = 4;

// A limit of the visible range as it is read: kDescribedRangeDigits
// significant digits, a negative one after the minus sign U+2212.
std::string SpokenRangeLimit(double value);

// "実測値 8 点、5 次の近似曲線、x −7 ～ 13、y −96 ～ 248、2次元表示"; without a
// curve "近似曲線なし" in its place. The residual view says
// "5 次の近似の残差 8 点、ゼロ線、…", drawn bands add "95% 信頼帯と予測帯、"
// after the curve. After a failed fit it starts with
// "近似に失敗 (浮動小数点数のオーバーフロー)、" and, where the chart still
// shows the earlier fit, "前のデータのグラフ、". Negative numbers take the
// minus sign U+2212, which screen readers speak as "minus".
std::string ChartDescription(const ChartContent& content);

}  // namespace zorvell
