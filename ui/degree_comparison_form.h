#pragma once
// The window "次数の比較": every degree the points allow, side by side, with
// the degree the criteria recommend marked, so the user can choose the degree
// on evidence. It stays open beside the main window and follows every
// recalculation; Enter or a double-click on a row chooses that degree.

#include "core/point_table.h"
#include "view/degree_comparison_text.h"

#include <QDialog>

#include <memory>
#include <vector>

class QLabel;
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
    // Shows the window, the first time beside `window` (where it leaves the
    // tables and the chart in view, as far as the screen has room), brings
    // it to the front and fills it.
    void ShowBeside(const QWidget& window);

signals:
    // The user chose the degree of a row.
    void degreeChosen(int degree);

private:
    void ShowRows();

    QTableWidget* grdDegrees = nullptr;
    QLabel* lblRule = nullptr;
    std::unique_ptr<PointTable> points_;
    int maxDegree_ = 0;
    int degree_ = 0;
    bool placed_ = false;
    std::vector<ComparisonRowText> shown_;  // what the table shows
};

}  // namespace zorvell::ui
