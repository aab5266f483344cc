// The main window's start-up and its placement on the screen.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "chart/chart_widget.h"
#include "ui/help_topics.h"
#include "ui/point_table_view.h"
#include "ui/product.h"
#include "ui/result_view.h"
#include "ui/settings.h"
#include "ui/string_grid.h"
#include "ui/up_down.h"

#include <QAction>
#include <QCheckBox>
#include <QStringList>
#include <QComboBox>
#include <QPrinter>
#include <QSlider>
#include <QTimer>

namespace zorvell::ui {

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent),
      state_(std::make_unique<WorkingState>()),
      result_(std::make_unique<Recalculation>()),
      paintScratch_(std::make_unique<Recalculation>()) {
    history_ = new EditHistory(*state_, this);
    history_->SetPictureSource([this] { return CurrentPicture(); });
    BuildForm();
    ShowChartAppearance();
    AssignHelpContexts();

    // Flat view, with the 3D angle preset for when the user switches it on.
    trb3D->setMinimum(kTrackBarMinimum);
    trb3D->setMaximum(kTrackBarMaximum);
    trb3D->setValue(kTrackBarStart);
    trb3D->setVisible(false);
    mnu3D->setChecked(false);
    chk3D->setChecked(false);
    chartModel_->setView3D(false);
    chartModel_->setElevation(trb3D->value());
    chartModel_->setRotation(trb3D->value());

    // The axes follow the computed view range only.
    chartModel_->leftAxis().setAutomatic(false);
    chartModel_->bottomAxis().setAutomatic(false);
    UpDown* const margins[] = {udXMin, udXMax, udYMin, udYMax};
    for (UpDown* upDown : margins) upDown->setMinimum(0);
    for (UpDown* upDown : margins) upDown->setMaximum(kMarginPositionMax);
    ShowMarginPositions();

    // The parameter table's header row (not the chart's axis titles).
    pointTable_->ShowColumnHeaders(*state_);

    setWindowTitle(QString::fromUtf8(ProductTitle) + QStringLiteral(" Version") + ProductVersionText());
    setOuterSize({kNarrowWindowWidth, kLaidOutWindowHeight});
    CentreOnScreen(this);

    // The solver the user chose in an earlier run.
    solver_ = AccurateSolverSetting() ? FitSolver::Accurate : FitSolver::Standard;
    mnuAccurate->setChecked(solver_ == FitSolver::Accurate);
    // The bands as the user left them; the residual view starts off.
    viewOptions_.bands = BandsSetting();
    mnuBands->setChecked(viewOptions_.bands);
    mnuResiduals->setChecked(false);
    ShowViewSeries();

    pointTable_->Fill(*state_);
    RebuildDegreeList();
    Recalculate();
}

void TMainForm::ReplaceWorkingState(const WorkingState& state, bool recalculate) {
    CloseCellEditor();
    *state_ = state;
    history_->Clear();  // its steps were made on another state
    ShowMarginPositions();
    ShowState();
    if (recalculate) Recalculate();
}

TMainForm::~TMainForm() {
    // The controls go after the state: an editor they close on the way
    // must not end an edit on a state that is gone.
    disconnect(pointTable_, nullptr, this, nullptr);
    history_->Clear();
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::ShowChartAppearance() {
    const ChartColours& c = state_->Appearance.Colours;
    chart::ChartModel::UpdateBatch batch(*chartModel_);
    chartModel_->setAppearance(state_->Appearance);
    selActData->setColour(c.ActualSeries);
    selCalData->setColour(c.CalculatedSeries);
    for (chart::Series* band : {selPrediction_, selConfidence_})
        if (band) band->setColour(c.CalculatedSeries);
}

void TMainForm::ShowMarginPositions() {
    const MarginPositions& p = state_->Margins;
    udXMin->setPosition(p.xMin);
    udXMax->setPosition(p.xMax);
    udYMin->setPosition(p.yMin);
    udYMax->setPosition(p.yMax);
}

void TMainForm::AssignHelpContexts() {
    chk3D->setProperty(kHelpContextProperty, kHelp3D);
    cmbDim->setProperty(kHelpContextProperty, kHelpDegreeList);
    trb3D->setProperty(kHelpContextProperty, kHelp3D);
    pointTable_->grid()->setProperty(kHelpContextProperty, kHelpMainScreen);
    resultView_->grid()->setProperty(kHelpContextProperty, kHelpMainScreen);
    Chart1->setProperty(kHelpContextProperty, kHelpMainScreen);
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
    // layout's sizes are outer sizes, so size and place it again with the frame.
    QTimer::singleShot(0, this, [this] {
        if (frameGeometry().size() == geometry().size()) return;
        setOuterSize({chk3D->isChecked() ? kWideWindowWidth : kNarrowWindowWidth, kLaidOutWindowHeight});
        CentreOnScreen(this);
    });
}

}  // namespace zorvell::ui
