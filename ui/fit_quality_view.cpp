#include "ui/fit_quality_view.h"

#include "core/fit_quality.h"
#include "ui/fit_quality_line.h"
#include "ui/link_label.h"
#include "view/fit_failure.h"
#include "view/recalculation.h"

#include <exception>

namespace zorvell::ui {

namespace {

// The line spans both tables, in the band between them and the window's
// bottom edge.
constexpr QRect kFitQualityPlace(8, 524, 521, 17);

}  // namespace

FitQualityView::FitQualityView(QWidget* client, QWidget* focusWithoutLink, QObject* parent)
    : QObject(parent), focusWithoutLink_(focusWithoutLink) {
    lblFitQuality = new LinkLabel(client);
    lblFitQuality->setObjectName(QStringLiteral("lblFitQuality"));
    lblFitQuality->setGeometry(kFitQualityPlace);
    lblFitQuality->setTextFormat(Qt::RichText);
    lblFitQuality->setTextInteractionFlags(Qt::NoTextInteraction);
    connect(lblFitQuality, &QLabel::linkActivated, this, &FitQualityView::accurateSolverRequested);
    measuredFit_ = std::make_unique_for_overwrite<PointTable>();  // only the parts copied in are read
}

FitQualityView::~FitQualityView() = default;

void FitQualityView::Take(const Recalculation& r, const PointTable& points, FitSolver solver) {
    bandsNote_ = QString::fromStdString(BandsAbsenceText(r.bandsAbsence));
    showsFailure_ = FitFailed(r);
    measurePending_ = !showsFailure_;
    if (showsFailure_) {
        measuredFitShown_ = false;
        ShowFailure(r);
        return;
    }
    measuredFitShown_ = r.fitted;
    if (measuredFitShown_) {
        CopyPointsAndCoefficients(points, *measuredFit_);
        measuredSolver_ = solver;
        // The accurate fit the pipeline made, if any: under the accurate
        // solver its own, with the bands the one they were measured from.
        measuredAccurateValid_ = solver == FitSolver::Accurate || r.bandFitValid;
        if (solver == FitSolver::Accurate)
            measuredAccurate_ = r.accurate;
        else if (r.bandFitValid)
            measuredAccurate_ = r.bandFit;
    }
}

void FitQualityView::Restore(const Recalculation& r, const FitReport& report) {
    bandsNote_ = QString::fromStdString(BandsAbsenceText(r.bandsAbsence));
    showsFailure_ = FitFailed(r);
    measurePending_ = false;
    measuredFitShown_ = false;
    if (showsFailure_)
        ShowFailure(r);
    else
        ShowFitReport(report);
}

void FitQualityView::Measure() {
    if (showsFailure_ || !measurePending_) return;  // told already, until the next result
    measurePending_ = false;
    FitReport report;
    if (measuredFitShown_) {
        try {
            report = measuredAccurateValid_
                ? MeasureFitGiven(*measuredFit_, measuredSolver_, measuredAccurate_)
                : MeasureFit(*measuredFit_, measuredSolver_);
        } catch (const std::exception&) {
            report = FitReport{};
        }
    }
    ShowFitReport(report);
}

void FitQualityView::ShowFailure(const Recalculation& r) {
    lblFitQuality->setText(FitFailureRichText(FailureLine(r), lblFitQuality->font(), lblFitQuality->width()));
    lblFitQuality->setToolTip(QString::fromStdString(StaleFitExplanation(r)));
    const bool hadFocus = lblFitQuality->hasFocus();
    lblFitQuality->setTextInteractionFlags(Qt::NoTextInteraction);
    if (hadFocus) focusWithoutLink_->setFocus(Qt::OtherFocusReason);
    // No figures of a fit, nor its coefficients' uncertainty.
    fitReport_ = FitReport{};
    emit reportShown(fitReport_);
}

void FitQualityView::ShowFitReport(const FitReport& report) {
    fitReport_ = report;
    const bool hadFocus = lblFitQuality->hasFocus();
    lblFitQuality->setText(
        FitQualityRichText(report, lblFitQuality->font(), lblFitQuality->width(), bandsNote_));
    lblFitQuality->setToolTip(FitQualityToolTip(report));
    // Only a line with its link takes the focus, so Tab reaches the link.
    const bool link = LineOffersAccurate(report);
    lblFitQuality->setTextInteractionFlags(link ? Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard
                                                : Qt::NoTextInteraction);
    if (hadFocus && !link) focusWithoutLink_->setFocus(Qt::OtherFocusReason);
    emit reportShown(report);
}

}  // namespace zorvell::ui
