// The main window for a screen reader: every control named after its hint,
// and the chart described in words, kept up with what it shows.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "chart/chart_widget.h"
#include "ui/named_combo_box.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"
#include "ui/string_grid.h"
#include "ui/up_down.h"
#include "view/chart_description.h"
#include "view/fit_failure.h"
#include "view/recalculation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

namespace zorvell::ui {

void TMainForm::BuildAccessibility() {
    NameDropDownListsByTheirOwnName();
    // Controls without a caption are named by their hint; the check box's
    // caption names it, and its hint says more.
    for (QWidget* control : std::initializer_list<QWidget*>{cmbDim, trb3D, udYMax, udYMin, udXMin, udXMax,
                                                            pointTable_->grid(), resultView_->grid()})
        control->setAccessibleName(control->toolTip());
    chk3D->setAccessibleDescription(chk3D->toolTip());
    // The chart's hint is never shown, but a screen reader says it.
    Chart1->setAccessibleName(QStringLiteral("メイン画面"));
    connect(chartModel_, &chart::ChartModel::changed, this, &TMainForm::ShowChartDescription);
    ShowChartDescription();
}

void TMainForm::ShowChartDescription() {
    const chart::ChartModel& m = *chartModel_;
    ChartContent content;
    content.pointCount = selActData->count();
    content.curveDegree = selCalData->count() > 0 ? document_->curveDegree() : -1;
    content.xMin = m.bottomAxis().minimum();
    content.xMax = m.bottomAxis().maximum();
    content.yMin = m.leftAxis().minimum();
    content.yMax = m.leftAxis().maximum();
    content.view3D = m.view3D();
    content.residuals = viewOptions().residuals;
    // The box leaves the bands out.
    content.bands = !content.view3D && selConfidence_ != nullptr && selConfidence_->count() > 0;
    if (FitFailed(document_->result())) content.fitFailure = document_->result().failureMessage;
    content.staleFit = document_->result().shown == ShownFit::Stale;
    const QString description = QString::fromStdString(ChartDescription(content));
    // Each change is announced, so only a real one is made.
    if (Chart1->accessibleDescription() != description) Chart1->setAccessibleDescription(description);
}

}  // namespace zorvell::ui
