#pragma once
// The points as their cell texts give them, for the accurate solver and
// everything computed from it. The table's own values follow the program's
// reading rules, which its own arithmetic keeps: a value read from a data
// file is held as a double until an edit reads every row again from its
// text. The accurate figures belong to the points as typed, so that a fit
// comes out the same before a Save As and after the Open of that file.

#include "core/point_table.h"
#include "core/working_state.h"

namespace zorvell {

// `state.Points` itself where every x and y already is the value of its
// text (the table was read from its texts, or the texts are the values'
// own); otherwise `scratch`, holding the count, the degree, the
// coefficients and every x and y from its text (a text that is no number
// keeps the table's value). Only the points, the counts and the
// coefficients of `scratch` are written.
const PointTable& TypedPoints(const WorkingState& state, PointTable& scratch) noexcept;

// The same with a scratch table of this thread's own: the reference holds
// until the next call on the thread.
const PointTable& TypedPoints(const WorkingState& state);

}  // namespace zorvell
