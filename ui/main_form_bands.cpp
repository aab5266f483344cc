// The chart's view options: the 95 % bands around the curve and the residual
// view. Both belong to the view, not to the data: no undo step, Modified
// stays, and the pipeline computes what they show.

#include "ui/main_form.h"

#include "chart/chart_model.h"

#include <QAction>

namespace zorvell::ui {

namespace {

// The series' titles in the residual view and the bands'.
const QString kZeroLineTitle = QStringLiteral("ゼロ線");
const QString kResidualsTitle = QStringLiteral("残差");
const QString kConfidenceTitle = QStringLiteral("95% 信頼帯");
const QString kPredictionTitle = QStringLiteral("95% 予測帯");
// After the two series' titles while they show an earlier fit.
const QString kStaleSeriesMark = QStringLiteral(" (前のデータ)");

}  // namespace

// 信頼帯: the setting is remembered for the next run, like the solver.
void TMainForm::mnuBandsClick() { document_->SetBands(!viewOptions().bands); }

// 残差表示: every run starts with the points and the curve.
void TMainForm::mnuResidualsClick() { document_->SetResiduals(!viewOptions().residuals); }

void TMainForm::ShowViewSeries() {
    using chart::Series;
    chart::ChartModel::UpdateBatch batch(*chartModel_);
    const bool residuals = viewOptions().residuals;
    // An earlier fit, kept over a failed one, is of other data.
    const QString stale = document_->result().shown == ShownFit::Stale ? kStaleSeriesMark : QString();
    selCalData->setTitle((residuals ? kZeroLineTitle : kCurveTitle) + stale);
    selActData->setTitle((residuals ? kResidualsTitle : kMeasuredTitle) + stale);
    // The bands surround the curve, which the residual view does not show.
    const bool bands = viewOptions().bands && !residuals;
    if (bands == (selConfidence_ != nullptr)) return;
    if (!bands) {
        chartModel_->removeSeries(*selPrediction_);
        chartModel_->removeSeries(*selConfidence_);
        selPrediction_ = selConfidence_ = nullptr;
        return;
    }
    // The wider band first, so the narrower one lies over it.
    const Colour colour = state().Appearance.Colours.CalculatedSeries;
    selPrediction_ = &chartModel_->addSeries(Series::Kind::Band, kPredictionTitle, colour);
    selPrediction_->setLineStyle(Series::LineStyle::Dashed);
    selConfidence_ = &chartModel_->addSeries(Series::Kind::Band, kConfidenceTitle, colour);
}

void TMainForm::ShowBands(const Recalculation& r) {
    selConfidence_->clear();
    selPrediction_->clear();
    if (!r.Reached(RecalcStage::Curve) || !r.bandsDefined) return;
    for (int i = 0; i < r.curveCount; ++i) {
        const BandLimits& b = r.bands[i];
        selConfidence_->addBandPoint(r.curve[i].x, b.confidenceLow, b.confidenceHigh);
        selPrediction_->addBandPoint(r.curve[i].x, b.predictionLow, b.predictionHigh);
    }
}

}  // namespace zorvell::ui
