/*
 * Changes the chart's titles and colours in the working state and returns what changed. New titles
 * and picked colours are compared first, then stored, then passed through SetModified; restoring a
 * group bypasses it.
 */
#include "commands/appearance_commands.h"

#include <span>
#include <utility>

namespace zorvell {

namespace {

// The arrays are static because the returned span only points at them and must stay valid after
// the call.
std::span<const ColourField> GroupFields(ColourGroup group) {
    static constexpr ColourField gradient[] = {&ChartColours::GradientStart, &ChartColours::GradientEnd};
    static constexpr ColourField lettering[] = {&ChartColours::Title, &ChartColours::BottomAxis,
                                                &ChartColours::LeftAxis};
    static constexpr ColourField plots[] = {&ChartColours::ActualSeries, &ChartColours::CalculatedSeries};
    static constexpr ColourField walls[] = {&ChartColours::BackWall, &ChartColours::BottomWall,
                                            &ChartColours::LeftWall};
    switch (group) {
    case ColourGroup::Gradient: return gradient;
    case ColourGroup::Lettering: return lettering;
    case ColourGroup::Plots: return plots;
    case ColourGroup::Walls: return walls;
    }
    return {};
}

// Reads the old flag before setting it: when Modified is already true, modified comes back false
// while countsAsChange is still true.
Changes SetModified(WorkingState& state) {
    Changes c;
    c.modified = !state.Modified;
    c.countsAsChange = true;
    state.Modified = true;
    return c;
}

}  // namespace

Changes SetTitles(WorkingState& state, ChartTitles titles) {
    ChartTitles& shown = state.Appearance.Titles;
    if (titles == shown) return {};
    // The argument is moved from here, so the headers below copy from shown.
    shown = std::move(titles);
    Changes c = SetModified(state);
    // Both axis titles go into the headers as they stand, also when only the
    // main title changed.
    state.XColumnHeader = shown.BottomAxis;
    state.YColumnHeader = shown.LeftAxis;
    c.titles = true;
    return c;
}

Changes PickColour(WorkingState& state, ColourField field, Colour picked) {
    ChartColours& colours = state.Appearance.Colours;
    if (colours.*field == picked) return {};
    colours.*field = picked;
    Changes c = SetModified(state);
    c.colours = true;
    return c;
}

Changes RestoreDefaultColours(WorkingState& state, ColourGroup group) {
    static const ChartColours startUp;
    ChartColours& colours = state.Appearance.Colours;
    Changes c;
    for (ColourField field : GroupFields(group)) {
        // Compared before the assignment below, which would hide the difference; once one field
        // has differed, the flag stays true for the group.
        c.colours = c.colours || colours.*field != startUp.*field;
        colours.*field = startUp.*field;
    }
    return c;
}

}  // namespace zorvell
