// The chart's view options: the 95 % bands around the curve and the residual
// view. Both belong to the view, not to the data: no undo step, Modified
// stays, and the pipeline computes what they show.

#include "ui/main_form.h"

#include <QAction>

namespace zorvell::ui {

// 信頼帯: the setting is remembered for the next run, like the solver.
void TMainForm::mnuBandsClick() { document_->SetBands(!viewOptions().bands); }

// 残差表示: every run starts with the points and the curve.
void TMainForm::mnuResidualsClick() { document_->SetResiduals(!viewOptions().residuals); }

void TMainForm::ShowViewSeries() {
    chart_->ShowSeriesOf(viewOptions(), document_->result().shown == ShownFit::Stale,
                         state().Appearance.Colours.CalculatedSeries);
}

}  // namespace zorvell::ui
