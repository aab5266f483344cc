// The window "次数の比較" as a user works it: opened from the 次数 menu beside
// the main window, listing every degree the points allow with the recommended
// one marked, following a keystroke in the table, and choosing a degree with
// Enter as one undo step.

#include "tst_main_form_support.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include <cmath>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

class TstDegreeComparison : public MainFormTest {
    Q_OBJECT

private slots:
    void itemStandsBeforeTheAccurateSolver();
    void listsEveryAllowedDegreeAndMarksOneRecommended();
    void followsAKeystrokeInTheTable();
    void enterOnARowChoosesItsDegreeAsOneUndoStep();
    void openingAgainShowsTheSameWindow();
    void marksTheLowestExactFitWithDashesForItsCriteria();
    void showsTheFiguresOfDegreesTheSolverRefuses();

private:
    QDialog* Open();
    QTableWidget* Grid(QDialog* form) const { return Child<QTableWidget>(form, "grdDegrees"); }
    QStringList Column(QDialog* form, int col) const;
    // After the repaint the window is filled.
    static void Settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
};

QDialog* TstDegreeComparison::Open() {
    Action(form_.get(), "mnuCompareDegrees")->trigger();
    auto* form = Child<QDialog>(form_.get(), "DegreeComparisonForm");
    Settle();
    return form;
}

QStringList TstDegreeComparison::Column(QDialog* form, int col) const {
    QStringList texts;
    QTableWidget* grid = Grid(form);
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << (grid->item(row, col) ? grid->item(row, col)->text() : QString());
    return texts;
}

void TstDegreeComparison::itemStandsBeforeTheAccurateSolver() {
    const QList<QAction*> items = Child<QMenu>(form_.get(), "mnuDim")->actions();
    const int compare = items.indexOf(Action(form_.get(), "mnuCompareDegrees"));
    QCOMPARE(items[compare]->text(), QStringLiteral("次数の比較(&C)..."));
    QVERIFY(items[compare - 1]->isSeparator());
    QCOMPARE(items[compare + 1], Action(form_.get(), "mnuAccurate"));
}

void TstDegreeComparison::listsEveryAllowedDegreeAndMarksOneRecommended() {
    QDialog* form = Open();
    QVERIFY(form->isVisible());
    QVERIFY(!form->isModal());
    QCOMPARE(form->windowTitle(), QStringLiteral("次数の比較"));
    QTableWidget* grid = Grid(form);
    QStringList headers;
    for (int col = 0; col < grid->columnCount(); ++col) headers << grid->horizontalHeaderItem(col)->text();
    QCOMPARE(headers, (QStringList{"次数", "R²", "自由度調整済み R²", "RMS", "AICc", "BIC", "PRESS RMS"}));
    // The sample's eight points allow degrees 1 … 7.
    QStringList degrees = Column(form, 0);
    QCOMPARE(degrees.size(), 7);
    const QStringList marked = degrees.filter(QStringLiteral("★"));
    QCOMPARE(marked.size(), 1);
    for (QString& d : degrees) d.remove(QStringLiteral("★ "));
    QCOMPARE(degrees, Range(1, 7));
    // Degree 7 through 8 points: one residual degree of freedom left for the
    // criteria, none for AICc's correction.
    QCOMPARE(Column(form, 4).last(), QStringLiteral("—"));
    // The rule under the table, the exact fit's place in it too, shown whole.
    QLabel* rule = Child<QLabel>(form, "lblRule");
    QCOMPARE(rule->text(),
             QStringLiteral("★ 推奨: AICc が最小値から 2 以内にある次数のうち最も低い次数。"
                            "すべての点を通る近似 (RSS = 0) は、AICc が定義される次数 (n ≥ m + 3) なら "
                            "AICc = −∞ とみなして最優先 (n ≤ m + 2 では推奨しない)"));
    QVERIFY(rule->isVisible());
    QVERIFY2(rule->height() >= rule->heightForWidth(rule->width()), "the rule is cut off");
    // Nothing of the text is cut off in its column.
    const QFontMetrics metrics(grid->font());
    for (int col = 1; col < grid->columnCount(); ++col)
        for (const QString& text : Column(form, col))
            QVERIFY2(metrics.horizontalAdvance(text) < grid->columnWidth(col), qPrintable(text));
}

void TstDegreeComparison::followsAKeystrokeInTheTable() {
    QDialog* form = Open();
    const QStringList before = Column(form, 1);
    StringGrid* table = ParamGrid(form_.get());
    TypeIntoCell(table, 2, 5, QStringLiteral("4"));  // y of point 5 becomes -104
    Settle();
    QVERIFY(Column(form, 1) != before);
    QCOMPARE(Column(form, 0).size(), 7);
    QVERIFY(errors_.messages.isEmpty());
}

void TstDegreeComparison::enterOnARowChoosesItsDegreeAsOneUndoStep() {
    QDialog* form = Open();
    QTableWidget* grid = Grid(form);
    QCOMPARE(form_->coefCount(), 6);
    grid->setFocus();
    grid->setCurrentCell(2, 0);  // degree 3
    QTest::keyClick(grid, Qt::Key_Return);
    Settle();
    QCOMPARE(form_->coefCount(), 4);
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{3});
    QCOMPARE(Action(form_.get(), "mnuUndo")->text(), QStringLiteral("元に戻す: 次数の変更(&U)"));
    QVERIFY(form->isVisible());  // it stays open for the next choice

    // Ctrl+Z in the comparison window takes the choice back, once.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    QCOMPARE(form_->coefCount(), 6);
    QVERIFY(!Action(form_.get(), "mnuUndo")->isEnabled());
    QVERIFY(errors_.messages.isEmpty());
}

void TstDegreeComparison::openingAgainShowsTheSameWindow() {
    QDialog* first = Open();
    QDialog* second = Open();
    QCOMPARE(first, second);
    QCOMPARE(form_->findChildren<QDialog*>(QStringLiteral("DegreeComparisonForm")).size(), 1);
    first->close();
    QVERIFY(!first->isVisible());
    // Closed, it computes nothing; opened again, it shows the points of now.
    TypeIntoCell(ParamGrid(form_.get()), 2, 1, QStringLiteral("5"));
    Settle();
    QDialog* again = Open();
    QCOMPARE(Column(again, 0).size(), 7);
}

void TstDegreeComparison::marksTheLowestExactFitWithDashesForItsCriteria() {
    // y = (x − 2010)² at the years 1990 … 2030: the parabola meets every
    // point, the line explains nothing.
    SetPoints(
        *form_, 41, [](int i) { return 1989 + i; }, [](int i) { return (i - 21) * (i - 21); });
    QDialog* form = Open();
    const QStringList degrees = Column(form, 0);
    QCOMPARE(degrees.size(), 20);
    QCOMPARE(degrees.filter(QStringLiteral("★")), QStringList{QStringLiteral("★ 2")});
    QCOMPARE(Grid(form)->item(1, 0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("2 推奨"));
    // Its R² is 1, its AICc and BIC have no value (ln 0).
    QCOMPARE(Column(form, 1)[1], QStringLiteral("1"));
    QCOMPARE(Column(form, 4)[1], QStringLiteral("—"));
    QCOMPARE(Column(form, 5)[1], QStringLiteral("—"));
    QVERIFY(Column(form, 4)[0] != QStringLiteral("—"));
}

void TstDegreeComparison::showsTheFiguresOfDegreesTheSolverRefuses() {
    // x = 1 + i 2^-40: the accurate solver cannot carry the higher degrees
    // to powers of x, but their R², AICc and PRESS do not need that.
    SetPoints(
        *form_, 11, [](int i) { return 1 + std::ldexp(static_cast<long double>(i - 1), -40); },
        [](int i) { return 3 * std::cos((i - 1) / 5.0); });
    QDialog* form = Open();
    QTableWidget* grid = Grid(form);
    QCOMPARE(grid->rowCount(), 10);
    for (int row = 0; row < grid->rowCount(); ++row) {
        QCOMPARE(grid->columnSpan(row, 1), 1);
        bool number = false;
        grid->item(row, 1)->text().toDouble(&number);
        QVERIFY2(number, qPrintable(grid->item(row, 1)->text()));
    }
    QVERIFY(errors_.messages.isEmpty());
}

QTEST_MAIN(TstDegreeComparison)
#include "tst_degree_comparison.moc"
