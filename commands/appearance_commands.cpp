/*
 * Changes titles and colours in the working state and reports what changed as flags. Titles and
 * picked colours are compared first, and equal values return empty Changes, so only a real
 * difference sets Modified. Restoring a group writes in any case and leaves Modified alone.
 * Colours are reached through member pointers, which lets one function serve every colour.
 */
#include "commands/appearance_commands.h"

#include <span>
#include <utility>

namespace zorvell {

namespace {

std::span<const ColourField> GroupFields(ColourGroup group) {
    // The arrays are static because the returned span only points at them; ordinary locals would
    // be gone when the caller loops over it.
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

Changes SetModified(WorkingState& state) {
    Changes c;
    // Read before the flag is set: true only when Modified goes from false to true, so a second
    // change in a row reports false.
    c.modified = !state.Modified;
    c.countsAsChange = true;
    state.Modified = true;
    return c;
}

}  // namespace

Titles TitlesOf(const WorkingState& state) {
    return {state.TitleLines, state.BottomAxisTitle, state.LeftAxisTitle};
}

Changes SetTitles(WorkingState& state, Titles titles) {
    if (titles.lines == state.TitleLines && titles.bottomAxis == state.BottomAxisTitle &&
        titles.leftAxis == state.LeftAxisTitle)
        return {};
    // These moves use up `titles`, so the headers below are copied from the state.
    state.TitleLines = std::move(titles.lines);
    state.BottomAxisTitle = std::move(titles.bottomAxis);
    state.LeftAxisTitle = std::move(titles.leftAxis);
    Changes c = SetModified(state);
    // Both axis titles go into the headers as they stand, also when only the
    // main title changed.
    state.XColumnHeader = state.BottomAxisTitle;
    state.YColumnHeader = state.LeftAxisTitle;
    c.titles = true;
    return c;
}

Changes PickColour(WorkingState& state, ColourField field, Colour picked) {
    if (state.Colours.*field == picked) return {};
    state.Colours.*field = picked;
    Changes c = SetModified(state);
    c.colours = true;
    return c;
}

Changes RestoreDefaultColours(WorkingState& state, ColourGroup group) {
    static const ChartColours startUp;
    Changes c;
    for (ColourField field : GroupFields(group)) {
        // Compared before the overwrite below; once one colour differs, the flag stays true for
        // the whole group.
        c.colours = c.colours || state.Colours.*field != startUp.*field;
        state.Colours.*field = startUp.*field;
    }
    return c;
}

}  // namespace zorvell
