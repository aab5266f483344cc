#pragma once
// The commands of the parameter table: a keystroke in a cell, the three row
// commands, and points pasted or read from a file of number columns.

#include "commands/changes.h"
#include "core/working_state.h"
#include "io/point_columns.h"

#include <cstddef>
#include <string>

namespace zorvell {

struct CellEdit {
    Changes changes;
    // The first cell, row by row and x before y, whose text is no number;
    // none when every cell read.
    TableCell unread;
};

// The cell (col, row) now holds `text`. Sets Modified, then reads every row
// into the points, x then y, each value stored as it converts; a text that is
// no number ends the reading there and nothing refits. When every cell read,
// CoefCount is lowered to what the points allow and the fit is redone.
CellEdit EditCell(WorkingState& state, TableCell cell, std::string text);

// The first cell whose text is no number, as EditCell would stop at; none
// when every text is a number.
TableCell FirstUnreadCell(const WorkingState& state);

// The Delete key: every cell of `block` within the points is emptied, as a
// cell emptied by typing is. An empty text is no number, so the reading
// stops at the first of them, and the points keep the values the fit goes
// on using until the cells read again. Sets Modified; nothing refits. Cells
// that are empty already change nothing.
Changes EmptyCells(WorkingState& state, const CellBlock& block);

// A zero point at the end, or at `row` (1 … ParamCount) with the rows from
// there moving down; the removal of point `row`. Each sets Modified, writes
// every cell text anew from its point and lowers CoefCount to what the points
// allow; none refits. At 1000 points (add, insert) and at 2 (delete) they
// change nothing at all.
Changes AddRow(WorkingState& state);
Changes InsertRow(WorkingState& state, int row);
Changes DeleteRow(WorkingState& state, int row);

struct Paste {
    Changes changes;
    bool replacedTable = false;
    std::size_t rowsPasted = 0;
    int oldRowsBelow = 0;  // rows of the old table left below the pasted ones
};

// A block pasted with the current cell at (col, row). Two or more columns of
// two or more rows pasted in row 1 are a data set of their own and replace
// the table; any other block overwrites cells from the current one down,
// adding rows as needed and never removing any. Sets Modified, keeps the
// user's degree where the points allow it, and refits.
Paste PasteColumns(WorkingState& state, const PointColumns& block, TableCell at);

// The columns of a plain text file of numbers as the new points, as a paste
// that replaces the table. Refits.
Changes ImportColumns(WorkingState& state, const PointColumns& block);

}  // namespace zorvell
