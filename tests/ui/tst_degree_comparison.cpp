// The window "次数の比較" as a user works it: opened from the 次数 menu beside
// the main window, listing every degree the points allow with the recommended
// one marked, following a keystroke in the table, and choosing a degree with
// Enter as one undo step.

#include "tst_main_form_support.h"

#include "ui/comparison_placement.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>

#include <QComboBox>
#include <QPainter>

#include <cmath>
#include <optional>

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
    void opensBesideWhereTheScreenHasRoom_data();
    void opensBesideWhereTheScreenHasRoom();
    void opensWhereItWasLastAndKeepsThePointTableInView();
    void showsEveryDigitAtTheOpenedSize();
    void marksAClippedFigureWithAnEllipsis();
    void marksTheDegreeInUseThroughEveryChange();

private:
    QRect PointTableOnScreen() const;
    // Columns of the table's rendering (from `left` to `right`) that show text.
    static bool InkBetween(const QImage& image, const QRect& cell, int left, int right);
    static QString DegreeInUse(QDialog* form);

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
    for (QString& d : degrees) d.remove(QStringLiteral("★ ")).remove(QStringLiteral("▶ "));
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

QRect TstDegreeComparison::PointTableOnScreen() const {
    const StringGrid* table = ParamGrid(form_.get());
    return QRect(table->mapToGlobal(QPoint()), table->size());
}

void TstDegreeComparison::opensBesideWhereTheScreenHasRoom_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("beside");
    QTest::newRow("wide screen") << QSize(1920, 1080) << true;
    QTest::newRow("narrow screen") << QSize(1024, 768) << false;
}

// With room, right of the main window at its top; without, over its lower
// right corner, right of the point table.
void TstDegreeComparison::opensBesideWhereTheScreenHasRoom() {
    QFETCH(QSize, screen);
    QFETCH(bool, beside);
    const QRect room(QPoint(0, 0), screen);
    const QRect main(QPoint(100, 80), QSize(553, 600));
    const QRect table(QPoint(110, 480), QSize(260, 160));
    const QSize size(600, 460);
    const QRect placed = PlaceComparisonWindow(room, main, table, size, std::nullopt);
    QVERIFY(room.contains(placed));
    QVERIFY(!placed.intersects(table));
    QCOMPARE(placed.size(), size);
    if (beside) {
        QCOMPARE(placed.topLeft(), QPoint(main.right() + 1 + kComparisonGap, main.top()));
    } else {
        QCOMPARE(placed.left(), table.right() + 1 + kComparisonGap);
        QCOMPARE(placed.bottom(), main.bottom());
    }

    // The window itself, on the screen it has here.
    QDialog* form = Open();
    const QRect available = form_->screen()->availableGeometry();
    QVERIFY(available.contains(form->frameGeometry()));
    QVERIFY(!form->frameGeometry().intersects(PointTableOnScreen()));
    if (form_->frameGeometry().right() + kComparisonGap + form->frameGeometry().width() <= available.right())
        QCOMPARE(form->frameGeometry().left(), form_->frameGeometry().right() + 1 + kComparisonGap);
}

void TstDegreeComparison::opensWhereItWasLastAndKeepsThePointTableInView() {
    const QRect room(0, 0, 1024, 768);
    const QRect main(QPoint(300, 60), QSize(553, 600));
    const QRect table(QPoint(310, 460), QSize(260, 160));
    const QSize size(700, 400);
    // No room on the right: where it stood last ...
    QCOMPARE(PlaceComparisonWindow(room, main, table, size, QPoint(0, 0)).topLeft(), QPoint(0, 0));
    // ... unless the point table would be under it there; and where the
    // screen is too narrow right of the table, narrower.
    const QRect corner = PlaceComparisonWindow(room, main, table, size, QPoint(200, 300));
    QVERIFY(!corner.intersects(table));
    QCOMPARE(corner.right(), room.right());
    QVERIFY(corner.width() < size.width());
}

bool TstDegreeComparison::InkBetween(const QImage& image, const QRect& cell, int left, int right) {
    const QColor base = image.pixelColor(cell.left() + 1, cell.top() + 1);
    for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x)
        for (int y = cell.top() + 1; y < cell.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < qGray(base.rgb()) - 60) return true;
    return false;
}

// Opened, every column is as wide as its widest figure in the bold font the
// recommended row uses, and no text reaches its cell's edge; where the window
// opens beside the main window (the wide screen's run), all of them in view.
void TstDegreeComparison::showsEveryDigitAtTheOpenedSize() {
    QDialog* form = Open();
    QTableWidget* grid = Grid(form);
    const bool beside = form->frameGeometry().left() > form_->frameGeometry().right();
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    grid->clearSelection();
    grid->setCurrentItem(nullptr);
    const QImage image = grid->viewport()->grab().toImage();
    int cells = 0;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->rowViewportPosition(row) + grid->rowHeight(row) > grid->viewport()->height()) break;
        for (int col = 0; col < grid->columnCount(); ++col) {
            const QString text = grid->item(row, col)->text();
            QVERIFY2(metrics.horizontalAdvance(text) + 4 <= grid->columnWidth(col), qPrintable(text));
            const QRect cell = grid->visualItemRect(grid->item(row, col));
            if (beside)
                QVERIFY2(cell.right() < grid->viewport()->width(), "a column lies outside the window");
            if (text.isEmpty() || cell.right() >= image.width()) continue;
            QVERIFY2(InkBetween(image, cell, cell.left(), cell.right()), qPrintable(text));
            QVERIFY2(!InkBetween(image, cell, cell.right() - 1, cell.right() - 1), qPrintable(text));
            ++cells;
        }
    }
    QVERIFY(cells >= (beside ? 7 * 7 : 7));
}

// A column narrowed below its figures shows them cut with "…", never a
// shorter figure that looks whole.
void TstDegreeComparison::marksAClippedFigureWithAnEllipsis() {
    QDialog* form = Open();
    QTableWidget* grid = Grid(form);
    grid->clearSelection();
    grid->setCurrentItem(nullptr);
    const int col = 1;  // R², eight digits
    const QString full = grid->item(0, col)->text();
    QVERIFY2(full.size() >= 6, qPrintable(full));
    grid->setColumnWidth(col, grid->fontMetrics().horizontalAdvance(full.left(3)) + 14);
    const QImage image = grid->viewport()->grab().toImage();
    // The "…" drawn alone, in the colour and font of the cell, is what ends
    // every figure of the column, and no ink is cut at the cell's edge.
    for (int row = 0; row < grid->rowCount(); ++row) {
        QTableWidgetItem* item = grid->item(row, col);
        if (grid->columnSpan(row, col) != 1 || item->text().size() < 5) continue;
        const QRect cell = grid->visualItemRect(item);
        if (cell.bottom() >= image.height()) break;
        QVERIFY(!InkBetween(image, cell, cell.right() - 2, cell.right()));
        QFont font = item->font();
        const QFontMetrics metrics(font);
        const QString shown = metrics.elidedText(item->text(), Qt::ElideRight, cell.width() - 8);
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QImage expected(cell.size(), QImage::Format_RGB32);
        expected.fill(image.pixel(cell.left() + 1, cell.top() + 1));
        {
            QPainter painter(&expected);
            painter.setFont(font);
            painter.setPen(grid->palette().color(QPalette::Inactive, QPalette::Text));
            painter.drawText(QRect(QPoint(4, 0), QSize(cell.width() - 8, cell.height())),
                             Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
        const QImage drawn = image.copy(cell);
        int differing = 0;
        for (int y = 0; y < cell.height() - 1; ++y)
            for (int x = 0; x < cell.width() - 1; ++x)
                if (std::abs(qGray(drawn.pixel(x, y)) - qGray(expected.pixel(x, y))) > 40) ++differing;
        QVERIFY2(differing < 6,
                 qPrintable(QStringLiteral("%1: %2 pixels differ").arg(item->text()).arg(differing)));
    }
}

QString TstDegreeComparison::DegreeInUse(QDialog* form) {
    QStringList marked;
    QTableWidget* grid = Child<QTableWidget>(form, "grdDegrees");
    for (int row = 0; row < grid->rowCount(); ++row) {
        QTableWidgetItem* item = grid->item(row, 0);
        const bool mark = item->text().startsWith(QStringLiteral("▶ "));
        const bool said = item->data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(" 使用中"));
        const bool tinted = item->data(Qt::BackgroundRole).isValid() &&
            grid->item(row, 3)->data(Qt::BackgroundRole).isValid();
        if (mark != said || mark != tinted) return QStringLiteral("row %1 half marked").arg(row);
        if (mark) marked << QString::number(item->data(Qt::UserRole).toInt());
    }
    return marked.join(QLatin1Char(','));
}

// The mark follows the degree whichever way it changes, the selection
// staying where the user put it.
void TstDegreeComparison::marksTheDegreeInUseThroughEveryChange() {
    QDialog* form = Open();
    QCOMPARE(DegreeInUse(form), QStringLiteral("5"));
    const QImage before = Grid(form)->viewport()->grab().toImage();

    Action(form_.get(), "mnuDim2")->trigger();
    Settle();
    QCOMPARE(DegreeInUse(form), QStringLiteral("2"));
    QVERIFY(Grid(form)->viewport()->grab().toImage() != before);

    // Ctrl+Z in the main window.
    form_->activateWindow();
    QTest::keyClick(ParamGrid(form_.get()), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    QCOMPARE(form_->coefCount(), 6);
    QCOMPARE(DegreeInUse(form), QStringLiteral("5"));

    // The degree list.
    auto* list = Child<QComboBox>(form_.get(), "cmbDim");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    Settle();
    QCOMPARE(form_->coefCount(), 5);
    QCOMPARE(DegreeInUse(form), QStringLiteral("4"));

    // Closed, the degree changes; opened again, the mark is where it is now.
    form->close();
    Action(form_.get(), "mnuDim3")->trigger();
    Settle();
    QDialog* again = Open();
    QCOMPARE(DegreeInUse(again), QStringLiteral("3"));
}

QTEST_MAIN(TstDegreeComparison)
#include "tst_degree_comparison.moc"
