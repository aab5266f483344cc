// How the window follows the document: every control's handler is one call
// of it, behind the error boundary and after the cell editor has closed, and
// the document's one report of each change is all the window shows from.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "ui/degree_comparison_form.h"
#include "ui/error_boundary.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"
#include "ui/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSlider>

#include <cstddef>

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

void TMainForm::RunControlHandler(const char* name, const std::function<void()>& handler, bool keepsEditor) {
    RunHandler(this, name, [&] {
        if (keepsEditor)
            handler();
        else
            WithCellEditorClosed(handler);
    });
}

void TMainForm::WithCellEditorClosed(const std::function<void()>& handler) {
    CloseCellEditor();
    handler();
}

void TMainForm::ReplaceWorkingState(const WorkingState& state, bool recalculate) {
    WithCellEditorClosed([&] { document_->Replace(state, recalculate); });
}

void TMainForm::ShowChange(const DocumentChange& change) {
    const Changes& c = change.state;
    const bool whole = change.wholeState;
    if (whole || c.rows) {
        pointTable_->Fill(state());
        UpdateRowButtons();
    }
    if (change.keystroke) pointTable_->MarkUnreadCell(change.unread);
    if (whole || c.points || c.degree || (change.keystroke && c.refit)) RebuildDegreeList();
    if (whole || c.titles || c.colours) ShowChartAppearance();
    if (whole || c.titles) pointTable_->ShowColumnHeaders(state());
    if (change.view.Any()) ShowViewSwitches(change.view);
    // The choices are the user's settings, remembered for the next run (the
    // residual view starts off in every run).
    if (change.view.solver) SetAccurateSolverSetting(solver() == FitSolver::Accurate);
    if (change.view.bands) SetBandsSetting(viewOptions().bands);
    if (change.shown) {
        // One repaint for the series and their new contents.
        chart::ChartModel::UpdateBatch batch(*chartModel_);
        if (change.view.bands || change.view.residuals) ShowViewSeries();
        ShowResult(change);
    }
    if (change.failedCell.isValid())
        pointTable_->MarkFitFailure(change.failedCell, QString::fromStdString(change.failure));
    if (change.history) UpdateUndoCommands();
}

void TMainForm::ShowViewSwitches(const ViewChanges& which) {
    const ViewState& v = document_->view();
    if (which.margins) ShowMarginPositions();
    if (which.solver) mnuAccurate->setChecked(v.solver == FitSolver::Accurate);
    if (which.bands) mnuBands->setChecked(v.options.bands);
    if (which.residuals) mnuResiduals->setChecked(v.options.residuals);
    if (which.view3D) {
        chk3D->setChecked(v.view3D);
        chartModel_->setView3D(v.view3D);
        trb3D->setVisible(v.view3D);
        mnu3D->setChecked(v.view3D);
        pum3D->setChecked(v.view3D);
        // The wide window shows the track bar's column right of the chart.
        setOuterSize({v.view3D ? kWideWindowWidth : kNarrowWindowWidth, outerSize().height()});
    }
    if (which.angle3D) {
        trb3D->setValue(v.angle3D);
        chartModel_->setElevation(v.angle3D);
        chartModel_->setRotation(v.angle3D);
    }
}

void TMainForm::BuildEditMenu(QMenu* mnuEdit) {
    mnuEdit->setToolTipsVisible(true);  // the undo item tells how far back it reaches
    // Their shortcuts work in the comparison window too, whose rows choose the degree.
    DegreeComparisonForm->addActions({mnuUndo, mnuRedo});
    mnuEdit->addSeparator();
    // The pop-up menus' own items: one action a command keeps its shortcut
    // and its enabled state the same in both places.
    mnuEdit->addActions(
        {pumPaste, pumCopyTable, resultView_->copyCoefAction(), resultView_->copyCentredAction()});
    UpdateUndoCommands();
}

void TMainForm::UpdateUndoCommands() {
    const EditHistory& history = document_->history();
    // An edit still open in a cell is the step an undo takes back first, and
    // ends what redo could bring again; one whose cell is back where it
    // started becomes no step when it ends, so the items name the steps
    // around it.
    const bool editStep = history.CellEditIsStep();
    const QString undoName = editStep ? EditHistory::CellEditName() : history.UndoText();
    const QString redoName = editStep ? QString() : history.RedoText();
    mnuUndo->setEnabled(editStep || history.CanUndo());
    mnuUndo->setText(undoName.isEmpty() ? QStringLiteral("元に戻す(&U)")
                                        : QStringLiteral("元に戻す: %1(&U)").arg(undoName));
    mnuRedo->setEnabled(!editStep && history.CanRedo());
    mnuRedo->setText(redoName.isEmpty() ? QStringLiteral("やり直し(&R)")
                                        : QStringLiteral("やり直し: %1(&R)").arg(redoName));
    // Once the oldest steps are gone, the item says how far back undo reaches.
    const QString reach =
        UndoReachText(history.Index() + (editStep ? 1 : 0), history.DroppedSteps(), history.BudgetBytes());
    mnuUndo->setToolTip(reach);
    mnuUndo->setStatusTip(reach);
}

void TMainForm::mnuUndoClick() { document_->Undo(); }

void TMainForm::mnuRedoClick() { document_->Redo(); }

}  // namespace zorvell::ui
