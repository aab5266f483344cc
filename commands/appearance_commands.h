#pragma once
// The chart's titles and colours: the title dialog's OK, a picked colour,
// and a group of colours put back to its start-up values. None refits.

#include "commands/changes.h"
#include "core/working_state.h"

namespace zorvell {

// When any of the three differs from the state's (line by line, exactly):
// they become the chart's titles, the two axis titles become the parameter
// table's column headers as they stand, and Modified is set. Otherwise
// nothing changes.
Changes SetTitles(WorkingState& state, ChartTitles titles);

// One of the ten colours a pick command changes.
using ColourField = Colour ChartColours::*;

// Sets `field` to `picked` and Modified, but only when the two differ:
// picking the colour a target already has changes nothing.
Changes PickColour(WorkingState& state, ColourField field, Colour picked);

// The groups of the four restore-default commands.
enum class ColourGroup {
    Gradient,  // gradient start and end
    Lettering,  // main title, x axis, y axis
    Plots,  // measured points, fitted curve
    Walls,  // back wall, floor, left wall
};

// Puts the group's colours back to their start-up values, whether or not
// they differ; Modified stays as it is.
Changes RestoreDefaultColours(WorkingState& state, ColourGroup group);

}  // namespace zorvell
