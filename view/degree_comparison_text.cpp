/*
 * Converts each compared degree into a row of display text, keeping the input order and marking
 * the row whose degree equals the recommended one.
 */
#include "view/degree_comparison_text.h"

#include "core/number_text.h"

#include <optional>

namespace zorvell {

namespace {

constexpr char kUndefined[] = "—";

// Tests whether a value is present, not its size: a figure of 0 is formatted as a number, and only
// an empty one becomes the dash.
std::string Figure(const std::optional<long double>& value, int digits) {
    return value ? FormatSignificant(*value, digits) : std::string(kUndefined);
}

}  // namespace

std::vector<ComparisonRowText> ComparisonRowTexts(const DegreeComparison& comparison) {
    std::vector<ComparisonRowText> rows;
    rows.reserve(comparison.rows.size());
    for (const DegreeFigures& f : comparison.rows) {
        ComparisonRowText row;
        row.degree = f.degree;
        row.recommended = f.degree == comparison.recommended;
        row.fitted = f.fitted;
        row.refusal = f.refusal;
        if (f.fitted) {
            // The order is fixed by the array's layout in the header; a swap here would put
            // figures under the wrong heading.
            row.figures = {
                Figure(f.r2, kComparedR2Digits),         Figure(f.adjustedR2, kComparedR2Digits),
                Figure(f.rms, kComparedResidualDigits),  Figure(f.aicc, kComparedCriterionDigits),
                Figure(f.bic, kComparedCriterionDigits), Figure(f.pressRms, kComparedResidualDigits)};
        } else {
            // A refused degree still fills all six cells, so no cell is left empty.
            row.figures.fill(kUndefined);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace zorvell
