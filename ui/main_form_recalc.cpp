// Showing a result: the window applies what the view pipeline computed to
// the result table and the chart, in the pipeline's order.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "ui/string_grid.h"
#include "view/recalculation.h"

namespace zorvell::ui {

void TMainForm::Recalculate() {
    zorvell::Recalculate(*state_, *result_, solver_);
    ShowResult(*result_);
}

void TMainForm::ShowResult(const Recalculation& r) {
    UpdateCentredCopy();
    MeasureFitLater(r);
    ShowRecalculation(r);
    // It fits again: no cell stands for a failed fit any more.
    if (!r.failure && r.fitted && marks_.fitFailureCell().isValid()) {
        const ParamGridMarks shown = marks_;
        marks_.clearFitFailure();
        ShowParamMarks(shown);
    }
    r.ThrowIfFailed();
}

void TMainForm::ShowRecalculation(const Recalculation& r) {
    // A failed fit leaves the table and the chart showing the previous one.
    if (!r.Reached(RecalcStage::Coefficients)) return;
    shownCurveDegree_ = r.Reached(RecalcStage::Curve) ? state_->Points.CoefCount - 1 : -1;
    {
        StringGrid::UpdateBatch batch(*stgResolved);
        for (int i = 1; i <= kMaxCoefs; ++i) {
            stgResolved->setCell(1, i, QString::fromLatin1(r.coefText[i - 1]));
            shownCoefTexts_[static_cast<std::size_t>(i - 1)] = r.coefText[i - 1];
        }
    }

    chart::ChartModel::UpdateBatch batch(*chartModel_);
    selCalData->clear();
    selActData->clear();
    if (r.Reached(RecalcStage::ViewRange)) ApplyAxisRange(r.range);
    if (r.Reached(RecalcStage::MeasuredPoints))
        for (int i = 0; i < r.pointCount; ++i) selActData->addPoint(r.points[i].x, r.points[i].y);
    if (r.Reached(RecalcStage::Curve))
        for (int i = 0; i < r.curveCount; ++i) selCalData->addPoint(r.curve[i].x, r.curve[i].y);
}

void TMainForm::ApplyAxisRange(const ViewRange& range) {
    chartModel_->bottomAxis().setRange(static_cast<double>(range.xMin), static_cast<double>(range.xMax));
    chartModel_->leftAxis().setRange(static_cast<double>(range.yMin), static_cast<double>(range.yMax));
}

}  // namespace zorvell::ui
