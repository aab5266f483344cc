#pragma once
// The result table: the coefficients A0 ... A20 of the shown fit, each with
// its uncertainty as a tooltip, and its pop-up menu that copies them.

#include "core/point_table.h"
#include "view/fit_quality_text.h"

#include <QObject>
#include <QString>

#include <array>
#include <string>

class QAction;
class QMenu;
class QWidget;

namespace zorvell {
struct FittingBasis;
struct Recalculation;
}  // namespace zorvell

namespace zorvell::ui {

class StringGrid;

class ResultView : public QObject {
    Q_OBJECT
public:
    // The grid goes into `client` at its place there; the pop-up menu
    // belongs to `window`, in its font.
    ResultView(QWidget* client, QWidget* window);

    StringGrid* grid() const { return grid_; }
    // 係数をコピー and 中心化した係数をコピー; the window runs them and
    // shows them in its 編集 menu too.
    QAction* copyCoefAction() const { return pumCopyCoef; }
    QAction* copyCentredAction() const { return pumCopyCentred; }

    // The coefficient texts of a result that reached its coefficients; a
    // failed fit leaves the table showing the previous ones.
    void ShowCoefficients(const Recalculation& r);
    // Marks the coefficients as an earlier fit's while `r` failed over them
    // (ShownFit::Stale): grey, under a header that says so, each cell's
    // tooltip telling why; the marks go with the next result that fits.
    void ShowFitState(const Recalculation& r);
    // A0 ... A20 as the table shows them: what Save As writes.
    const std::array<std::string, kMaxCoefs>& shownCoefTexts() const { return shownCoefTexts_; }
    // The measured report the coefficients' tooltips tell.
    void ShowFitReport(const FitReport& report);

    // The first `coefCount` coefficients as shown, each after its label
    // ("0次", "1次", ...), on the clipboard.
    void CopyCoefficients(int coefCount) const;
    // The accurate fit in its own basis on the clipboard.
    void CopyCentred(const FittingBasis& basis) const;
    void AllowCentredCopy(bool allowed);
    // The current coefficient's standard error and interval in a small box.
    void ShowUncertainty();

private:
    StringGrid* grid_ = nullptr;
    QMenu* pumResolved = nullptr;
    QAction* pumCopyCoef = nullptr;
    QAction* pumCopyCentred = nullptr;
    QAction* pumUncertainty = nullptr;
    std::array<std::string, kMaxCoefs> shownCoefTexts_;
    FitReport fitReport_;
    QString staleToolTip_;  // empty while the coefficients are the current fit's
};

}  // namespace zorvell::ui
