// Showing a result: the window applies what the view pipeline computed to
// the result table and the chart, in the pipeline's order.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "ui/fit_quality_view.h"
#include "ui/margin_controls.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"
#include "core/degree_rules.h"
#include "ui/deferred_call.h"
#include "ui/degree_comparison_form.h"
#include "view/fit_failure.h"
#include "view/recalculation.h"
#include "view/typed_points.h"

namespace zorvell::ui {

void TMainForm::ShowResult(const DocumentChange& change) {
    const Recalculation& r = document_->result();
    resultView_->AllowCentredCopy(CentredCopyAvailable() || CentredCopyRefused());
    resultView_->ShowFitState(r);
    if (change.restored)
        fitQuality_->Restore(r, change.restored->report);
    else
        fitQuality_->Take(r, TypedPoints(state()), solver());
    if (DegreeComparisonForm->isVisible()) TakePointsForComparison();
    afterRepaint_->request();
    {
        chart::ChartModel::UpdateBatch batch(chartModel());
        if (change.paint) {
            // A failed fit leaves the table and the chart showing the previous one.
            resultView_->ShowCoefficients(*change.paint);
            chart_->ShowFit(*change.paint);
            margins_->ShowRange(change.paint->range);
        }
        // The legend says whose points and curve the chart shows.
        ShowViewSeries();
    }
    // A failed fit changes no series, but what they stand for.
    if (FitFailed(r)) ShowChartDescription();
    // It fits again: no cell stands for a failed fit any more.
    if (!r.failure && r.fitted) pointTable_->ClearFitFailure();
}

void TMainForm::TakePointsForComparison() {
    DegreeComparisonForm->Take(TypedPoints(state()), MaxOfferedDegree(CoefLimit(points())), coefCount() - 1);
}

void TMainForm::ShowAfterRepaintWork() {
    fitQuality_->Measure();
    DegreeComparisonForm->Update();
}

void TMainForm::mnuCompareDegreesClick() {
    TakePointsForComparison();
    DegreeComparisonForm->ShowBeside(*this, pointTable_->ScreenRect());
}

}  // namespace zorvell::ui
