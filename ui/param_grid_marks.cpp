/*
 * Works out how a parameter table cell looks from two remembered cells: the first one not read and
 * the one blamed for a failed fit. The unread cell's look is final, while a failed fit's mark is
 * laid over what a later cell already has.
 */
#include "ui/param_grid_marks.h"

namespace zorvell::ui {

namespace {

const QColor kUnreadText(0xC0, 0x00, 0x00);
const QColor kUnreadBackground(0xFF, 0xD8, 0xD8);
const QColor kNotReadText(0x90, 0x90, 0x90);
const QColor kFitFailureBackground(0xFF, 0xC0, 0x60);

const char kNotANumber[] = "数値ではありません";
const char kNotRead[] = "前の数値でないセルが直るまで、この値は読み込まれません";

// Rows count before columns: after (2, 3) comes (1, 4), but not (1, 3).
bool After(int col, int row, const ParamCell& cell) {
    return row > cell.row || (row == cell.row && col > cell.col);
}

}  // namespace

void ParamGridMarks::setFitFailure(ParamCell cell, const QString& message) {
    fitFailure_ = cell;
    // An invalid cell drops the message too, so cleared marks compare equal to fresh ones.
    fitFailureMessage_ = cell.isValid() ? message : QString();
}

void ParamGridMarks::clear() {
    unread_ = {};
    clearFitFailure();
}

CellMark ParamGridMarks::markAt(int col, int row) const {
    CellMark mark;
    const ParamCell cell{col, row};
    if (unread_.isValid()) {
        if (cell == unread_) return {kUnreadText, kUnreadBackground, QString::fromUtf8(kNotANumber)};
        if (After(col, row, unread_)) {
            mark.text = kNotReadText;
            mark.toolTip = QString::fromUtf8(kNotRead);
        }
    }
    // The grey text of a cell after the unread one stays; the background and tool tip are
    // replaced.
    if (cell == fitFailure_) {
        mark.background = kFitFailureBackground;
        mark.toolTip = fitFailureMessage_;
    }
    return mark;
}

}  // namespace zorvell::ui
