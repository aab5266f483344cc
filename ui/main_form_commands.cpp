// How the window runs a command on the working state: the cell editor is
// closed, the command runs and becomes an undo step, the window shows what
// it changed and recalculates when the command refits. Undo and redo put a
// whole earlier state back and show it with the picture shown there.

#include "ui/main_form.h"

#include "commands/table_commands.h"
#include "ui/degree_comparison_form.h"
#include "ui/fit_quality_view.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"

#include <QAction>
#include <QMenu>

#include <cstddef>
#include <exception>
#include <memory>

namespace zorvell::ui {

namespace {

// How far back undo reaches once the history has forgotten its oldest
// steps; empty while it holds every step.
QString UndoReachText(int reach, int dropped, std::size_t budgetBytes) {
    if (dropped == 0) return QString();
    return QStringLiteral(
               "元に戻せるのはあと %1 手順です（履歴がメモリの上限 %3 MiB を超えたため、それより古い %2 "
               "手順は破棄しました）")
        .arg(reach)
        .arg(dropped)
        .arg(budgetBytes >> 20);
}

}  // namespace

Changes TMainForm::RunCommand(const QString& name, const std::function<Changes(WorkingState&)>& command) {
    CloseCellEditor();
    const StateRecord before = history_->Before();
    std::shared_ptr<const ShownPicture> shownBefore = CurrentPicture();
    const Changes changes = command(*state_);
    // The step holds the state as the command's fit leaves it (the fit
    // rounds each x to a double), also where that fit fails.
    try {
        ShowChanges(changes);
    } catch (...) {
        history_->Record(name, before, changes, std::move(shownBefore));
        throw;
    }
    history_->Record(name, before, changes, std::move(shownBefore));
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

void TMainForm::ShowUndoneState() {
    ShowState();
    // The fit shown there may belong to other data (after a row command, New
    // or a failed fit): it comes back as it was, unless the view has changed
    // since, and then the state is fitted as the view is now.
    const std::shared_ptr<const ShownPicture>& picture = history_->ShownHere();
    try {
        if (picture && picture->result && picture->view == ViewNow()) {
            picture->result->PutInto(*result_);
            ShowResult(*result_, picture);
        } else {
            Recalculate();
        }
    } catch (const std::exception&) {
        // Undo and redo come in bursts of keys: a failed fit is marked on
        // the line and in the table, and no box takes the next key.
    }
}

std::shared_ptr<const ShownPicture> TMainForm::CurrentPicture() {
    if (picture_) return picture_;
    // The figures of the line belong to the picture: measured now if the
    // repaint has not come yet.
    fitQuality_->Measure();
    auto picture = std::make_shared<ShownPicture>();
    picture->result = result_->Reached(RecalcStage::Coefficients) && painted_
        ? painted_
        : std::make_shared<const ShownResult>(*result_);
    picture->painted = painted_;
    picture->report = fitQuality_->report();
    picture->curveDegree = shownCurveDegree_;
    picture->view = ViewNow();
    picture_ = std::move(picture);
    return picture_;
}

ShownView TMainForm::ViewNow() const { return {state_->Margins, solver_, viewOptions_}; }

void TMainForm::BuildEditMenu(QMenu* mnuEdit) {
    mnuEdit->setToolTipsVisible(true);  // the undo item tells how far back it reaches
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
    // Once the oldest steps are gone, the item says how far back undo reaches.
    const QString reach = UndoReachText(history_->Index() + (editStep ? 1 : 0), history_->DroppedSteps(),
                                        history_->BudgetBytes());
    mnuUndo->setToolTip(reach);
    mnuUndo->setStatusTip(reach);
}

void TMainForm::mnuUndoClick() {
    CloseCellEditor();
    if (!history_->CanUndo()) return;
    history_->Undo();
    ShowUndoneState();
}

void TMainForm::mnuRedoClick() {
    CloseCellEditor();
    if (!history_->CanRedo()) return;
    history_->Redo();
    ShowUndoneState();
}

}  // namespace zorvell::ui
