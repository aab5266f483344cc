/*
 * Reaches each colour through a pointer to a member of ChartColours, so one assignment serves any
 * target and a group is no more than a list of such pointers.
 */
#include "core/colour_commands.h"

#include <span>

namespace zorvell {

namespace {

std::span<const ColourField> GroupFields(ColourGroup group) {
    // The returned span only points at these arrays, so they must be static to outlive the call.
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
    // A value outside the four enumerators gets an empty span, and the restore loop then changes
    // nothing.
    return {};
}

}  // namespace

bool PickColour(WorkingState& state, ColourField field, Colour picked) {
    if (state.Colours.*field == picked) return false;
    state.Colours.*field = picked;
    state.Modified = true;
    return true;
}

void RestoreDefaultColours(WorkingState& state, ColourGroup group) {
    static const ChartColours startUp;
    for (ColourField field : GroupFields(group)) state.Colours.*field = startUp.*field;
}

}  // namespace zorvell
