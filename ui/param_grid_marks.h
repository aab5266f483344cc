#pragma once
// What the parameter table shows of a re-read or a fit that did not go
// through while the user types: the first cell whose text is not a number,
// the cells after it that keep their previous values until it is mended, and
// the cell whose value made the fit fail.

#include "commands/changes.h"
#include "ui/string_grid.h"

#include <QString>

namespace zorvell::ui {

// A cell of the parameter table; row 0 stands for none.
using ParamCell = TableCell;

class ParamGridMarks {
public:
    // The first cell, in reading order (row by row, x before y), whose text
    // did not read; none when every cell read.
    const ParamCell& unreadCell() const { return unread_; }
    void setUnreadCell(ParamCell cell) { unread_ = cell; }

    // The cell whose value made the fit fail, with the failure's message.
    const ParamCell& fitFailureCell() const { return fitFailure_; }
    const QString& fitFailureMessage() const { return fitFailureMessage_; }
    void setFitFailure(ParamCell cell, const QString& message);
    void clearFitFailure() { setFitFailure({}, {}); }

    void clear();
    bool isEmpty() const { return !unread_.isValid() && !fitFailure_.isValid(); }

    // The look of cell (col, row), for the grid's marker.
    CellMark markAt(int col, int row) const;

    bool operator==(const ParamGridMarks&) const = default;

private:
    ParamCell unread_;
    ParamCell fitFailure_;
    QString fitFailureMessage_;
};

}  // namespace zorvell::ui
