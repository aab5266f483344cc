/*
 * Builds the start-up state by loading the sample points and deriving the table's cell texts from
 * them.
 */
#include "core/working_state.h"

#include "core/number_text.h"

namespace zorvell {

// Points() zeroes every array before the sample goes in.
WorkingState::WorkingState() : Points() {
    Points.LoadDefaultData();
    WritePointTexts();
}

void WorkingState::WritePointTexts() {
    // Resizing also drops texts of a longer earlier table; point 1 goes to index 0.
    const auto count = static_cast<std::size_t>(Points.ParamCount);
    XTexts.resize(count);
    YTexts.resize(count);
    for (int i = 1; i <= Points.ParamCount; ++i) {
        XTexts[static_cast<std::size_t>(i - 1)] = FormatNumber(Points.X(i));
        YTexts[static_cast<std::size_t>(i - 1)] = FormatNumber(Points.Y(i));
    }
}

}  // namespace zorvell
