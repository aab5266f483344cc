/*
 * Checks the one-line Japanese description of the chart against literal texts, one for each kind
 * of content. Each ChartContent is filled by position, and the flags left out at its end keep
 * their defaults. The text is put together from the point count, the fit or its absence, the axis
 * limits and the 2D or 3D view.
 */
#include <gtest/gtest.h>

#include <string>

#include "view/chart_description.h"

using namespace zorvell;

namespace {

TEST(ChartDescription, SaysWhatTheChartShows) {
    // A degree of -1 stands for no fit. The three flags after the limits are, in order, 3D,
    // residual view and bands.
    const struct {
        const char* name;
        ChartContent content;
        std::string text;
    } cases[] = {
        {"the sample",
         {8, 5, -7, 13, -96.2, 248.31, false},
         "実測値 8 点、5 次の近似曲線、x \u22127 ～ 13、y \u221296.2 ～ 248.3、2次元表示"},
        {"in 3D",
         {8, 5, -7, 13, -96.2, 248.31, true},
         "実測値 8 点、5 次の近似曲線、x \u22127 ～ 13、y \u221296.2 ～ 248.3、3次元表示"},
        {"a constant",
         {3, 0, 0.5, 1.5, 2, 2.0001, false},
         "実測値 3 点、0 次の近似曲線、x 0.5 ～ 1.5、y 2 ～ 2、2次元表示"},
        {"with the bands",
         {8, 5, -7, 13, -96.2, 248.31, false, false, true},
         "実測値 8 点、5 次の近似曲線、95% 信頼帯と予測帯、x \u22127 ～ 13、y \u221296.2 ～ "
         "248.3、2次元表示"},
        {"the residual view",
         {8, 5, -7, 13, -2.5, 3, false, true, false},
         "5 次の近似の残差 8 点、ゼロ線、x \u22127 ～ 13、y \u22122.5 ～ 3、2次元表示"},
        {"the residual view without a fit",
         {8, -1, -7, 13, -2.5, 3, true, true, false},
         "残差 8 点、ゼロ線なし、x \u22127 ～ 13、y \u22122.5 ～ 3、3次元表示"},
        {"after New: nothing drawn",
         {0, -1, 0, 100, 0, 100, false},
         "実測値 0 点、近似曲線なし、x 0 ～ 100、y 0 ～ 100、2次元表示"},
        {"large and small limits",
         {1000, 20, -123456789, 1e-7, -0.000123456, 1.5e20, false},
         "実測値 1000 点、20 次の近似曲線、x \u2212123500000 ～ 1E\u22127、y \u22120.0001235 ～ 1.5E20、"
         "2次元表示"},
    };
    // Limits are rounded to four significant digits, so 248.31 becomes 248.3 and 2.0001 becomes 2.
    // Minus signs are U+2212, in exponents too, so an ASCII hyphen would fail the comparison.
    for (const auto& c : cases) EXPECT_EQ(ChartDescription(c.content), c.text) << c.name;
}

}  // namespace
