/*
 * Composes the chart's state into one Japanese phrase list, in a fixed order: failure, points and
 * curve, ranges, view.
 */
#include "chart_description.h"

#include "core/number_text.h"

namespace zorvell {

std::string SpokenRangeLimit(double value) {
    std::string text = FormatSignificant(value, kDescribedRangeDigits);
    std::string spoken;
    for (char c : text) {
        // Every hyphen is replaced, one in an exponent included.
        if (c == '-')
            spoken += "\u2212";
        else
            spoken += c;
    }
    return spoken;
}

std::string ChartDescription(const ChartContent& c) {
    std::string text;
    if (!c.fitFailure.empty()) {
        text = "近似に失敗 (" + c.fitFailure + ")、";
        // staleFit counts only beside a failure message.
        if (c.staleFit) text += "前のデータのグラフ、";
    }
    // The bands are named only in the measured view; with a curveDegree of -1 the residual text
    // leaves out the degree and says there is no zero line.
    if (c.residuals) {
        if (c.curveDegree >= 0) text += std::to_string(c.curveDegree) + " 次の近似の";
        text += "残差 " + std::to_string(c.pointCount) + " 点、";
        text += c.curveDegree >= 0 ? "ゼロ線、" : "ゼロ線なし、";
    } else {
        text += "実測値 " + std::to_string(c.pointCount) + " 点、";
        text += c.curveDegree >= 0 ? std::to_string(c.curveDegree) + " 次の近似曲線、"
                                   : std::string("近似曲線なし、");
        if (c.bands) text += "95% 信頼帯と予測帯、";
    }
    text += "x " + SpokenRangeLimit(c.xMin) + " ～ " + SpokenRangeLimit(c.xMax) + "、";
    text += "y " + SpokenRangeLimit(c.yMin) + " ～ " + SpokenRangeLimit(c.yMax) + "、";
    text += c.view3D ? "3次元表示" : "2次元表示";
    return text;
}

}  // namespace zorvell
