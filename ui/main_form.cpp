// The main window's start-up and its placement on the screen.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "chart/chart_widget.h"
#include "ui/file_chooser.h"
#include "ui/fit_quality_view.h"
#include "ui/help_topics.h"
#include "ui/main_commands.h"
#include "ui/margin_controls.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"
#include "ui/settings.h"
#include "ui/view_3d_controls.h"
#include "ui/string_grid.h"
#include "ui/up_down.h"

#include <QAction>
#include <QStringList>
#include <QComboBox>
#include <QPrinter>
#include <QTimer>

namespace zorvell::ui {

namespace {

// The solver and the bands as the user left them in an earlier run; the
// residual view starts off in every run, the chart flat.
ViewState StartUpView() {
    ViewState view;
    view.solver = AccurateSolverSetting() ? FitSolver::Accurate : FitSolver::Standard;
    view.options.bands = BandsSetting();
    return view;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    document_ = new Document(StartUpView(), this);
    BuildForm();
    AssignHelpContexts();
    // The start-up state as a report of all of it shows it, the view flat
    // with the 3D angle preset for when the user switches it on.
    DocumentChange start;
    start.wholeState = true;
    ShowChange(start);
    ShowViewSwitches({true, true, true, true, true, true});
    setOuterSize({kNarrowWindowWidth, kLaidOutWindowHeight});
    CentreOnScreen(this);
    // From here on the window learns every change from the document's report.
    connect(document_, &Document::changed, this, &TMainForm::ShowChange);
    document_->SetReportSource([this] {
        fitQuality_->Measure();
        return fitQuality_->report();
    });
    Recalculate();
}

TMainForm::~TMainForm() {
    // The controls go after the document: an editor they close on the way
    // must not end an edit on a state that is gone, nor report to a window
    // that is half gone.
    disconnect(pointTable_, nullptr, this, nullptr);
    disconnect(document_, nullptr, this, nullptr);
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::ShowChartAppearance() { chart_->ShowAppearance(state().Appearance); }

void TMainForm::ShowMarginPositions() { margins_->Show(viewOptions().margins); }

void TMainForm::AssignHelpContexts() {
    cmbDim->setProperty(kHelpContextProperty, kHelpDegreeList);
    pointTable_->grid()->setProperty(kHelpContextProperty, kHelpMainScreen);
    resultView_->grid()->setProperty(kHelpContextProperty, kHelpMainScreen);
    chart_->widget()->setProperty(kHelpContextProperty, kHelpMainScreen);
}

QSize TMainForm::outerSize() const { return frameGeometry().size(); }

void TMainForm::setOuterSize(const QSize& size) {
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(size - frame);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (placedAfterShow_) return;
    placedAfterShow_ = true;
    // A window manager adds its frame only once the window is shown; the
    // layout's sizes are outer sizes, so size and place it again with the
    // frame where it is known by then. One that tells it later leaves the
    // laid-out size as the window's own; the 3D switch keeps to whichever
    // it was (placedFrame_).
    QTimer::singleShot(0, this, [this] {
        const QSize frame = frameGeometry().size() - geometry().size();
        if (frame.width() <= 0 || frame.height() <= 0) return;  // not told yet
        placedFrame_ = frame;
        resize(QSize(document_->view().view3D ? kWideWindowWidth : kNarrowWindowWidth, kLaidOutWindowHeight) -
               frame);
        CentreOnScreen(this);
    });
}

}  // namespace zorvell::ui
