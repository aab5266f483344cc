#pragma once
// The window "次数の比較": every degree the points allow, side by side, with
// the degree the criteria recommend marked, so the user can choose the degree
// on evidence. It stays open beside the main window and follows every
// recalculation; Enter or a double-click on a row chooses that degree.

#include "core/point_table.h"
#include "view/degree_comparison_text.h"

#include <QDialog>

#include <QPoint>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QRect;
class QTableWidget;

namespace zorvell::ui {

class TDegreeComparisonForm : public QDialog {
    Q_OBJECT
public:
    explicit TDegreeComparisonForm(QWidget* parent = nullptr);
    ~TDegreeComparisonForm() override;

    // Keeps the points to compare, degrees 1 … maxDegree, with `degree` the
    // one in use; Update() computes and shows them.
    void Take(const PointTable& points, int maxDegree, int degree);
    void Update();
    // Shows the window, placed as PlaceComparisonWindow says beside `window`
    // whose point table is at `pointTable` on the screen, at a width where
    // every column shows every figure; brings it to the front and fills it.
    void ShowBeside(const QWidget& window, const QRect& pointTable);

signals:
    // The user chose the degree of a row.
    void degreeChosen(int degree);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void ShowRows();
    // The degree in use stands out in its row: a mark before the degree, a
    // tint behind the figures, and the words for a screen reader.
    void MarkDegreeInUse();
    void MarkRow(int r, const ComparisonRowText& row, bool inUse);
    // Every column as wide as its widest text, and the window as wide as
    // the columns.
    void FitColumnsToTexts();

    QTableWidget* grdDegrees = nullptr;
    QLabel* lblRule = nullptr;
    std::unique_ptr<PointTable> points_;
    int maxDegree_ = 0;
    int degree_ = 0;
    int markedDegree_ = -1;  // the degree whose row carries the mark
    std::optional<QPoint> lastPlace_;  // where it stood when it was last open
    std::vector<ComparisonRowText> shown_;  // what the table shows
};

}  // namespace zorvell::ui
