// How the window runs a command on the working state: the cell editor is
// closed, the command runs and becomes an undo step, the window shows what
// it changed and recalculates when the command refits. Undo and redo put a
// whole earlier state back and show it.

#include "ui/main_form.h"

#include "commands/table_commands.h"
#include "ui/degree_comparison_form.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace zorvell::ui {

Changes TMainForm::RunCommand(const QString& name, const std::function<Changes(WorkingState&)>& command) {
    CloseCellEditor();
    const StateRecord before = history_->Before();
    const Changes changes = command(*state_);
    history_->Record(name, before, changes);
    ShowChanges(changes);
    return changes;
}

void TMainForm::ShowChanges(const Changes& changes) {
    if (changes.rows) {
        pointTable_->Fill(*state_);
        UpdateRowButtons();
    }
    if (changes.points || changes.degree) RebuildDegreeList();
    if (changes.titles || changes.colours) ShowChartAppearance();
    if (changes.titles) pointTable_->ShowColumnHeaders(*state_);
    if (changes.refit) Recalculate();
}

void TMainForm::ShowState() {
    pointTable_->Fill(*state_);
    UpdateRowButtons();
    RebuildDegreeList();
    ShowChartAppearance();
    pointTable_->ShowColumnHeaders(*state_);
}

void TMainForm::ShowRestoredState() {
    ShowState();
    Recalculate();
}

void TMainForm::BuildEditMenu(QMenu* mnuEdit) {
    mnuUndo = NewAction(mnuEdit, "mnuUndo", QString());
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuRedo = NewAction(mnuEdit, "mnuRedo", QString());
    mnuRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    mnuEdit->addActions({mnuUndo, mnuRedo});
    // Their shortcuts work in the comparison window too, whose rows choose the degree.
    DegreeComparisonForm->addActions({mnuUndo, mnuRedo});
    mnuEdit->addSeparator();
    // The pop-up menus' own items: one action a command keeps its shortcut
    // and its enabled state the same in both places.
    mnuEdit->addActions(
        {pumPaste, pumCopyTable, resultView_->copyCoefAction(), resultView_->copyCentredAction()});
    connect(history_, &EditHistory::changed, this, &TMainForm::UpdateUndoCommands);
    UpdateUndoCommands();
}

void TMainForm::UpdateUndoCommands() {
    // An edit still open in a cell is the step an undo takes back first, and
    // ends what redo could bring again; one whose cell is back where it
    // started becomes no step when it ends, so the items name the steps
    // around it.
    const bool editStep = history_->CellEditIsStep();
    const QString undoName = editStep ? EditHistory::CellEditName() : history_->UndoText();
    const QString redoName = editStep ? QString() : history_->RedoText();
    mnuUndo->setEnabled(editStep || history_->CanUndo());
    mnuUndo->setText(undoName.isEmpty() ? QStringLiteral("元に戻す(&U)")
                                        : QStringLiteral("元に戻す: %1(&U)").arg(undoName));
    mnuRedo->setEnabled(!editStep && history_->CanRedo());
    mnuRedo->setText(redoName.isEmpty() ? QStringLiteral("やり直し(&R)")
                                        : QStringLiteral("やり直し: %1(&R)").arg(redoName));
}

void TMainForm::mnuUndoClick() {
    CloseCellEditor();
    if (!history_->CanUndo()) return;
    history_->Undo();
    ShowRestoredState();
}

void TMainForm::mnuRedoClick() {
    CloseCellEditor();
    if (!history_->CanRedo()) return;
    history_->Redo();
    ShowRestoredState();
}

}  // namespace zorvell::ui
