// The fit-quality line below the two tables: how closely the shown fit
// follows the points and, under the program's own arithmetic, how many of
// its digits are right. It is measured after the chart has been repainted,
// so that typing into the parameter table never waits for it.

#include "ui/main_form.h"

#include "ui/deferred_call.h"
#include "ui/fit_quality_line.h"

#include <QLabel>

namespace zorvell::ui {

namespace {

// The line spans both tables, in the band between them and the window's
// bottom edge.
constexpr QRect kFitQualityPlace(8, 524, 521, 17);

}  // namespace

void TMainForm::BuildFitQualityLine(QWidget* client) {
    lblFitQuality = new QLabel(client);
    lblFitQuality->setObjectName(QStringLiteral("lblFitQuality"));
    lblFitQuality->setGeometry(kFitQualityPlace);
    lblFitQuality->setTextFormat(Qt::RichText);
    lblFitQuality->setTextInteractionFlags(Qt::NoTextInteraction);
    measuredFit_ = std::make_unique_for_overwrite<PointTable>();  // only the parts copied in are read
    fitQualityCall_ = new DeferredCall([this] { ShowFitQuality(); }, this);
}

void TMainForm::MeasureFitLater(const Recalculation& r) {
    measuredFitShown_ = r.Reached(RecalcStage::Coefficients);
    if (measuredFitShown_) {
        CopyPointsAndCoefficients(state_->Points, *measuredFit_);
        measuredSolver_ = solver_;
    }
    fitQualityCall_->request();
}

void TMainForm::ClearFitQuality() {
    fitQualityCall_->cancel();
    lblFitQuality->clear();
    lblFitQuality->setToolTip(QString());
}

void TMainForm::ShowFitQuality() {
    FitReport report;
    if (measuredFitShown_) {
        try {
            report = MeasureFit(*measuredFit_, measuredSolver_);
        } catch (const std::exception&) {
            report.measured = false;
        }
    }
    lblFitQuality->setText(FitQualityRichText(report, lblFitQuality->fontMetrics(), lblFitQuality->width()));
    lblFitQuality->setToolTip(FitQualityToolTip(report));
}

}  // namespace zorvell::ui
