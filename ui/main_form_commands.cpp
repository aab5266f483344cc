// How the window follows the document: every control's handler is one call
// of it, behind the error boundary and after the cell editor has closed, and
// the document's one report of each change is all the window shows from.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "ui/degree_comparison_form.h"
#include "ui/error_boundary.h"
#include "ui/main_commands.h"
#include "ui/point_table_view.h"
#include "ui/product.h"
#include "ui/result_view.h"
#include "ui/settings.h"
#include "ui/view_3d_controls.h"

#include <QAction>
#include <QMenu>

#include <cstddef>

namespace zorvell::ui {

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
        commands_->ShowRowLimits(points().ParamCount);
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
        chart::ChartModel::UpdateBatch batch(chartModel());
        if (change.view.bands || change.view.residuals) ShowViewSeries();
        ShowResult(change);
    }
    if (change.failedCell.isValid())
        pointTable_->MarkFitFailure(change.failedCell, QString::fromStdString(change.failure));
    if (change.history) UpdateUndoCommands();
    setWindowTitle(MainWindowCaption(document_->fileName(), modified()));  // Modified may follow any change
}

void TMainForm::ShowViewSwitches(const ViewChanges& which) {
    const ViewState& v = document_->view();
    if (which.margins) ShowMarginPositions();
    commands_->ShowViewTicks(v);
    if (which.view3D || which.angle3D) {
        view3D_->Show(v.view3D, v.angle3D);
        chart_->Show3D(v.view3D, v.angle3D);
    }
    // The wide window shows the track bar's column right of the chart.
    // It keeps the frame its laid-out size was given with, and its height.
    if (which.view3D)
        resize((v.view3D ? kWideWindowWidth : kNarrowWindowWidth) - placedFrame_.width(), height());
}

void TMainForm::BuildEditMenu(QMenu* mnuEdit) {
    mnuEdit->setToolTipsVisible(true);  // the undo item tells how far back it reaches
    // Their shortcuts work in the comparison window too, whose rows choose the degree.
    DegreeComparisonForm->addActions({commands_->mnuUndo, commands_->mnuRedo});
    mnuEdit->addSeparator();
    // The pop-up menus' own items: one action a command keeps its shortcut
    // and its enabled state the same in both places.
    mnuEdit->addActions({commands_->pumPaste, commands_->pumCopyTable, resultView_->copyCoefAction(),
                         resultView_->copyCentredAction()});
    UpdateUndoCommands();
}

void TMainForm::UpdateUndoCommands() { commands_->ShowUndoOffers(document_->history()); }

void TMainForm::mnuUndoClick() { document_->Undo(); }

void TMainForm::mnuRedoClick() { document_->Redo(); }

}  // namespace zorvell::ui
