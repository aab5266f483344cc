#pragma once
// The colour commands on the working state: a picked colour replaces one of
// the chart's colours, and a group of colours goes back to its start-up values.

#include "core/working_state.h"

namespace zorvell {

// One of the ten colours a pick command changes.
using ColourField = Colour ChartColours::*;

// Sets `field` to `picked` and marks the state modified, but only when the
// two differ: picking the colour a target already has changes nothing.
// Returns whether the colour changed.
bool PickColour(WorkingState& state, ColourField field, Colour picked);

// The groups of the four restore-default commands.
enum class ColourGroup {
    Gradient,  // gradient start and end
    Lettering,  // main title, x axis, y axis
    Plots,  // measured points, fitted curve
    Walls,  // back wall, floor, left wall
};

// Puts the group's colours back to their start-up values, whether or not they
// differ; Modified is left as it is.
void RestoreDefaultColours(WorkingState& state, ColourGroup group);

}  // namespace zorvell
