// The fit-quality line below the two tables: how closely the shown fit
// follows the points and, under the program's own arithmetic, how many of
// its digits are right. It is measured after the chart has been repainted,
// so that typing into the parameter table never waits for it.

#include "ui/main_form.h"

#include "ui/deferred_call.h"
#include "ui/error_boundary.h"
#include "ui/fit_quality_line.h"
#include "ui/link_label.h"
#include "ui/string_grid.h"

#include <QLabel>

namespace zorvell::ui {

namespace {

// The line spans both tables, in the band between them and the window's
// bottom edge.
constexpr QRect kFitQualityPlace(8, 524, 521, 17);

}  // namespace

void TMainForm::BuildFitQualityLine(QWidget* client) {
    lblFitQuality = new LinkLabel(client);
    lblFitQuality->setObjectName(QStringLiteral("lblFitQuality"));
    lblFitQuality->setGeometry(kFitQualityPlace);
    lblFitQuality->setTextFormat(Qt::RichText);
    lblFitQuality->setTextInteractionFlags(Qt::NoTextInteraction);
    connect(lblFitQuality, &QLabel::linkActivated, this, [this] {
        RunHandler(this, "SwitchToAccurateLinkActivated", [this] { SwitchToAccurateLinkActivated(); });
    });
    // Each coefficient cell tells the coefficient's uncertainty.
    stgResolved->setCellMarker([this](int col, int row) {
        CellMark mark;
        if (col == 1) mark.toolTip = QString::fromStdString(CoefficientToolTip(fitReport_, row - 1));
        return mark;
    });
    measuredFit_ = std::make_unique_for_overwrite<PointTable>();  // only the parts copied in are read
    fitQualityCall_ = new DeferredCall([this] { ShowFitQuality(); }, this);
}

void TMainForm::MeasureFitLater(const Recalculation& r) {
    measuredFitShown_ = r.fitted;
    if (measuredFitShown_) {
        CopyPointsAndCoefficients(state_->Points, *measuredFit_);
        measuredSolver_ = solver_;
        measuredAccurate_ = r.accurate;
    }
    fitQualityCall_->request();
}

void TMainForm::ShowFitQuality() {
    FitReport report;
    if (measuredFitShown_) {
        try {
            report = MeasureFit(*measuredFit_, measuredSolver_, &measuredAccurate_);
        } catch (const std::exception&) {
            report = FitReport{};
        }
    }
    ShowFitReport(report);
}

void TMainForm::ShowFitReport(const FitReport& report) {
    fitReport_ = report;
    const bool hadFocus = lblFitQuality->hasFocus();
    lblFitQuality->setText(FitQualityRichText(report, lblFitQuality->fontMetrics(), lblFitQuality->width()));
    lblFitQuality->setToolTip(FitQualityToolTip(report));
    // Only a line with its link takes the focus, so Tab reaches the link.
    const bool link = !SwitchToAccurateText(report).empty();
    lblFitQuality->setTextInteractionFlags(link ? Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard
                                                : Qt::NoTextInteraction);
    if (hadFocus && !link) stgActual->setFocus(Qt::OtherFocusReason);
    stgResolved->refreshMarks();
}

void TMainForm::SwitchToAccurateLinkActivated() {
    // The line may still show the link for a moment after the switch: it
    // only ever turns the accurate solver on.
    if (solver_ != FitSolver::Accurate) mnuAccurateClick();
}

}  // namespace zorvell::ui
