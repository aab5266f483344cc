// The main window under the keyboard: the focus shown on every control, a way
// out of the tables, the pop-up menu from the keyboard, and a degree box that
// keeps the user's degree while the wheel scrolls past it.

#include "ui/main_form.h"

#include "ui/keyboard_focus.h"
#include "ui/focused_wheel.h"
#include "ui/point_table_view.h"
#include "ui/string_grid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QShortcut>

namespace zorvell::ui {

void TMainForm::BuildKeyboard() {
    ShowFocusFramesFromTheStart(this);

    TakeWheelOnlyWhenFocused(cmbDim);

    // Tab moves from cell to cell inside a table; Ctrl+Tab leaves it, and
    // works the same on every other control.
    const struct {
        QKeyCombination keys;
        bool next;
    } focusMoves[] = {
        {Qt::CTRL | Qt::Key_Tab, true},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, false},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, false},  // how X11 reports Shift+Tab
    };
    for (const auto& move : focusMoves) {
        auto* shortcut = new QShortcut(QKeySequence(move.keys), this);
        const bool next = move.next;
        connect(shortcut, &QShortcut::activated, this, [this, next] { MoveFocus(next); });
    }
    OpenContextMenusFromTheKeyboard(this);
}

void TMainForm::MoveFocus(bool next) {
    QWidget* focus = QApplication::focusWidget();
    // From an open cell editor the move starts at its table, with the text kept.
    if (StringGrid* table = pointTable_->grid(); focus && table->isAncestorOf(focus)) {
        WithCellEditorClosed([table] { table->setFocus(Qt::OtherFocusReason); });
    }
    focusNextPrevChild(next);
}

}  // namespace zorvell::ui
