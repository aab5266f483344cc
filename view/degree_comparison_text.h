#pragma once
// The degree comparison as the comparison window shows it: each allowed
// degree with its six figures rounded for reading, "—" where a figure is not
// defined, or the refusal in their place.

#include "core/degree_comparison.h"

#include <array>
#include <string>
#include <vector>

namespace zorvell {

// Significant digits shown: R² as the fit-quality line shows it, the
// residuals likewise, the criteria with enough digits to tell 2 apart.
constexpr int kComparedR2Digits = 8;
constexpr int kComparedResidualDigits = 5;
constexpr int kComparedCriterionDigits = 8;

struct ComparisonRowText {
    int degree = 0;
    bool recommended = false;
    bool fitted = false;
    // R², adjusted R², RMS, AICc, BIC, PRESS RMS.
    std::array<std::string, 6> figures;
    std::string refusal;  // when not fitted
};

std::vector<ComparisonRowText> ComparisonRowTexts(const DegreeComparison& comparison);

// The line under the table that says how the degree is recommended, an
// exact fit included.
inline constexpr char kRecommendationRule[] =
    "★ 推奨: AICc が最小値から 2 以内にある次数のうち最も低い次数。"
    "すべての点を通る近似 (RSS = 0) は、AICc が定義される次数 (n ≥ m + 3) なら "
    "AICc = −∞ とみなして最優先 (n ≤ m + 2 では推奨しない)";

}  // namespace zorvell
