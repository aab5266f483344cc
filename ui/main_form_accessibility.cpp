// The main window for a screen reader: every control named after its hint,
// and the chart described in words, kept up with what it shows.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "ui/named_combo_box.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"
#include "ui/string_grid.h"
#include "view/chart_description.h"
#include "view/fit_failure.h"
#include "view/recalculation.h"

#include <QComboBox>

namespace zorvell::ui {

void TMainForm::BuildAccessibility() {
    NameDropDownListsByTheirOwnName();
    // Controls without a caption are named by their hint.
    for (QWidget* control : std::initializer_list<QWidget*>{cmbDim, pointTable_->grid(), resultView_->grid()})
        control->setAccessibleName(control->toolTip());
    connect(&chartModel(), &chart::ChartModel::changed, this, &TMainForm::ShowChartDescription);
    ShowChartDescription();
}

void TMainForm::ShowChartDescription() {
    const Recalculation& r = document_->result();
    chart_->Describe(document_->curveDegree(), viewOptions().residuals,
                     FitFailed(r) ? r.failureMessage : std::string(), r.shown == ShownFit::Stale);
}

}  // namespace zorvell::ui
