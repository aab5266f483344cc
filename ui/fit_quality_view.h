#pragma once
// The fit-quality line below the two tables: how closely the shown fit
// follows the points and, under the program's own arithmetic, how many of
// its digits are right. It is measured after the chart has been repainted,
// so that typing into the parameter table never waits for it.

#include "core/accurate_fit.h"
#include "core/fit_solver.h"
#include "core/point_table.h"
#include "view/fit_quality_text.h"

#include <QObject>

#include <memory>

class QLabel;
class QWidget;

namespace zorvell {
struct Recalculation;
}

namespace zorvell::ui {

class FitQualityView : public QObject {
    Q_OBJECT
public:
    // The line goes into `client` at its place there. While the line has
    // the focus and its link goes, the focus moves to `focusWithoutLink`.
    FitQualityView(QWidget* client, QWidget* focusWithoutLink, QObject* parent);
    ~FitQualityView() override;

    QLabel* label() const { return lblFitQuality; }

    // Keeps the fit `r` made of `points` with `solver` for Measure(); a
    // result without a fit empties the line then. A result whose fit failed
    // is told at once, with its message and advice, and Measure() leaves
    // the line so until the next result.
    void Take(const Recalculation& r, const PointTable& points, FitSolver solver);
    // Measures what Take() kept and shows it: the window runs it once the
    // event loop has repainted. Once measured, it does nothing until the
    // next Take().
    void Measure();
    // Shows again what the line showed for `r`: its failure, or `report`,
    // which Measure() then leaves as it is.
    void Restore(const Recalculation& r, const FitReport& report);
    // The last report shown.
    const FitReport& report() const { return fitReport_; }

signals:
    // A new report is on the line.
    void reportShown(const FitReport& report);
    // The line's link asks for the accurate solver.
    void accurateSolverRequested();

private:
    void ShowFitReport(const FitReport& report);
    void ShowFailure(const Recalculation& r);

    QLabel* lblFitQuality = nullptr;
    QWidget* focusWithoutLink_ = nullptr;
    std::unique_ptr<PointTable> measuredFit_;  // the points and coefficients the line measures
    bool measuredFitShown_ = false;
    FitSolver measuredSolver_ = FitSolver::Standard;
    AccurateFit measuredAccurate_;  // the accurate fit the pipeline made of those points, if any
    bool measuredAccurateValid_ = false;
    FitReport fitReport_;
    QString bandsNote_;  // why the bands asked for are not drawn
    bool showsFailure_ = false;
    bool measurePending_ = false;  // taken, not yet measured
};

}  // namespace zorvell::ui
