// Editing the points in the parameter table, the row commands and the
// degree choice, driven as a user drives them: keys into the in-place editor,
// menu items, tool buttons and the degree combo.

#include "tst_main_form_support.h"

#include "core/number_text.h"
#include "ui/point_table_view.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>
#include <QMenu>
#include <QScrollBar>
#include <QApplication>
#include <QSignalSpy>
#include <QToolBar>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

class TstMainFormEditing : public MainFormTest {
    Q_OBJECT

private slots:
    // Degree choice
    void sampleDataOffersDegreesOneToSeven();
    void coincidentPointsAllowOnlyAConstant();
    void offeredDegreesFollowTheXValues_data();
    void offeredDegreesFollowTheXValues();
    void choosingADegreeMovesCheckAndSelectionTogether();
    void degreeCommandsLeaveModifiedAlone();
    void failingFitShowsErrorAndKeepsPreviousResult_data();
    void failingFitShowsErrorAndKeepsPreviousResult();

    // Typing into the table
    void minusAloneMarksModifiedWithoutRefit();
    void emptiedCellKeepsItsOldValue();
    void rowsAreReadInOrderUpToTheFirstBadCell();
    void typingSwallowsAFailingFit();
    void keystrokeDoesNotRebuildTheGrid();

    // Row commands
    void addRowAppendsAZeroRowWithoutRefit();
    void insertRowPutsAZeroRowAtTheCurrentRow();
    void deleteRowRemovesTheCurrentRow();
    void deleteThatLowersTheLimitClampsTheDegree();
    void rowButtonsFollowTheCount();
    void rowCommandsAtTheLimitsChangeNothing_data();
    void rowCommandsAtTheLimitsChangeNothing();
    void commandsCloseTheCellEditorFirst_data();
    void commandsCloseTheCellEditorFirst();
    void rowNumbersStayBesideTheirRows_data();
    void rowNumbersStayBesideTheirRows();

    // Marks while typing
    void badCellAndTheCellsAfterItAreMarkedUntilMended();
    void failedFitMarksTheCellUntilItFitsAgain();
    void refillingTheTableClearsTheMarks();

    // Keys as in a spreadsheet
    void escapeBringsBackTheTextAndTheFitShownBefore_data();
    void escapeBringsBackTheTextAndTheFitShownBefore();
    void escapeBringsBackTheDegreeTheEditLowered();
    void enterMovesToTheCellBelow();
    void enterInTheLastRowStaysThere();
    void deleteEmptiesTheSelectedBlockAsOneStep_data();
    void deleteEmptiesTheSelectedBlockAsOneStep();
    void deleteEmptiesTheCurrentCellAlone();
    void deleteInTheEditorIsTheEditorsOwnKey();
    void rowCommandsActOnTheCurrentCellOfABlock();
};

void TstMainFormEditing::sampleDataOffersDegreesOneToSeven() {
    QComboBox* combo = DegreeCombo(form_.get());
    QCOMPARE(ComboItems(combo), Range(1, 7));
    QCOMPARE(combo->currentText(), QStringLiteral("5"));
    QCOMPARE(EnabledDegreeItems(form_.get()), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{5});
}

void TstMainFormEditing::coincidentPointsAllowOnlyAConstant() {
    SetPoints(*form_, {0, 0}, {4, 8});
    form_->Recalculate();

    QComboBox* combo = DegreeCombo(form_.get());
    QCOMPARE(form_->coefCount(), 1);
    QVERIFY(ComboItems(combo).isEmpty());
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(EnabledDegreeItems(form_.get()).isEmpty());
    QVERIFY(CheckedDegreeItems(form_.get()).isEmpty());

    // x = 1 in row 2 allows degree 1, but the count is never raised by itself:
    // the fit stays a constant, the mean of the y values.
    TypeIntoCell(ParamGrid(form_.get()), 1, 2, QStringLiteral("1"));
    QCOMPARE(form_->points().X(2), 1.0L);
    QCOMPARE(ComboItems(combo), QStringList{"1"});
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(form_->coefCount(), 1);
    QCOMPARE(EnabledDegreeItems(form_.get()), QList<int>{1});
    QVERIFY(CheckedDegreeItems(form_.get()).isEmpty());
    const QStringList constant = ResultTexts(form_.get());
    QVERIFY2(qAbs(constant[0].toDouble() - 6.0) < 1e-6, qPrintable(constant[0]));
    QCOMPARE(constant[1], QStringLiteral("0"));
    const QList<QPointF> line = SeriesPoints(form_->calculatedSeries());
    QVERIFY(line.size() > 1);
    for (const QPointF& p : line) QCOMPARE(p.y(), line.first().y());

    // Picking degree 1 fits the line through both points.
    Action(form_.get(), "mnuDim1")->trigger();
    QCOMPARE(form_->coefCount(), 2);
    const QStringList straight = ResultTexts(form_.get());
    QVERIFY2(qAbs(straight[0].toDouble() - 4.0) < 1e-6, qPrintable(straight[0]));
    QVERIFY2(qAbs(straight[1].toDouble() - 4.0) < 1e-6, qPrintable(straight[1]));
    QCOMPARE(straight[2], QStringLiteral("0"));
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::offeredDegreesFollowTheXValues_data() {
    QTest::addColumn<QList<double>>("xs");
    QTest::addColumn<int>("highestDegree");

    QList<double> distinct;
    for (int i = 0; i < 25; ++i) distinct << i * 0.5;
    // Points repeating another x than the first point's count again.
    QTest::newRow("0 1 1 1") << QList<double>{0, 1, 1, 1} << 3;
    // A point repeating the first point's x does not count.
    QTest::newRow("1 1 2 3") << QList<double>{1, 1, 2, 3} << 2;
    QTest::newRow("25 distinct") << distinct << 20;
    QTest::newRow("all equal") << QList<double>{5, 5, 5} << 0;
}

void TstMainFormEditing::offeredDegreesFollowTheXValues() {
    QFETCH(QList<double>, xs);
    QFETCH(int, highestDegree);

    // Start from degree 20 so that no lowering hides what is offered.
    ChangeState(*form_, [](WorkingState& s) { s.Points.CoefCount = 21; });
    SetPoints(
        *form_, static_cast<int>(xs.size()), [&](int i) { return xs[i - 1]; }, [](int i) { return i; });

    QList<int> degrees;
    for (int k = 1; k <= highestDegree; ++k) degrees << k;
    QCOMPARE(ComboItems(DegreeCombo(form_.get())), Range(1, highestDegree));
    QCOMPARE(EnabledDegreeItems(form_.get()), degrees);
    // Lowered to the limit: the highest degree offered is the one selected.
    QCOMPARE(form_->coefCount(), highestDegree + 1);
    QCOMPARE(DegreeCombo(form_.get())->currentIndex(), highestDegree - 1);
    QCOMPARE(CheckedDegreeItems(form_.get()), highestDegree > 0 ? QList<int>{highestDegree} : QList<int>{});
}

void TstMainFormEditing::choosingADegreeMovesCheckAndSelectionTogether() {
    QComboBox* combo = DegreeCombo(form_.get());

    Action(form_.get(), "mnuDim3")->trigger();
    QCOMPARE(form_->coefCount(), 4);
    QCOMPARE(combo->currentText(), QStringLiteral("3"));
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{3});
    // The fit now has four coefficients.
    const QStringList cubic = ResultTexts(form_.get());
    QVERIFY(cubic[3] != QLatin1String("0"));
    QCOMPARE(cubic.mid(4), QStringList(17, QStringLiteral("0")));
    // Setting the selection from the program raised no combo event.
    QCOMPARE(handlers_.last, QByteArray("mnuDim1Click"));

    // The user's pick in the combo: one step down the list.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(handlers_.last, QByteArray("cmbDimChange"));
    QCOMPARE(combo->currentText(), QStringLiteral("4"));
    QCOMPARE(form_->coefCount(), 5);
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{4});
    QVERIFY(ResultTexts(form_.get())[4] != QLatin1String("0"));
    QCOMPARE(ComboItems(combo), Range(1, 7));

    // Clicking the item that is already checked keeps it checked.
    Action(form_.get(), "mnuDim4")->trigger();
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{4});
    QCOMPARE(form_->coefCount(), 5);
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::degreeCommandsLeaveModifiedAlone() {
    QVERIFY(!form_->modified());
    Action(form_.get(), "mnuDim2")->trigger();
    QComboBox* combo = DegreeCombo(form_.get());
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(form_->coefCount(), 4);
    QVERIFY(!form_->modified());

    TypeIntoCell(ParamGrid(form_.get()), 2, 3, QStringLiteral("60"));
    QVERIFY(form_->modified());
    Action(form_.get(), "mnuDim6")->trigger();
    QVERIFY(form_->modified());
}

void TstMainFormEditing::failingFitShowsErrorAndKeepsPreviousResult_data() {
    QTest::addColumn<QList<double>>("xs");
    QTest::addColumn<QString>("goodDegree");
    QTest::addColumn<QString>("failingDegree");

    // Two distinct x values cannot carry a cubic.
    QTest::newRow("repeated x, degree 3") << QList<double>{0, 1, 1, 1} << "mnuDim1"
                                          << "mnuDim3";
    // The 20th power of x near 1e16 leaves the double range.
    QList<double> huge;
    for (int i = 0; i < 21; ++i) huge << 1e16 + i * 1e14;
    QTest::newRow("huge x, degree 20") << huge << "mnuDim1"
                                       << "mnuDim20";
}

void TstMainFormEditing::failingFitShowsErrorAndKeepsPreviousResult() {
    QFETCH(QList<double>, xs);
    QFETCH(QString, goodDegree);
    QFETCH(QString, failingDegree);

    SetPoints(
        *form_, static_cast<int>(xs.size()), [&](int i) { return xs[i - 1]; }, [](int i) { return i * 3; });
    Action(form_.get(), goodDegree.toLatin1().constData())->trigger();
    QVERIFY(errors_.messages.isEmpty());

    const QStringList results = ResultTexts(form_.get());
    const QList<QPointF> curve = SeriesPoints(form_->calculatedSeries());
    const QList<QPointF> measured = SeriesPoints(form_->measuredSeries());
    const double xMin = form_->chartModel().bottomAxis().minimum();

    Action(form_.get(), failingDegree.toLatin1().constData())->trigger();
    QCOMPARE(errors_.messages.size(), 1);
    const QStringList faults = {
        QString::fromUtf8(FloatingPointMessage(FloatingPointFault::Overflow)),
        QString::fromUtf8(FloatingPointMessage(FloatingPointFault::DivideByZero)),
        QString::fromUtf8(FloatingPointMessage(FloatingPointFault::InvalidOperation))};
    // The toolkit's message, then what to do about it.
    const QStringList lines = errors_.messages[0].split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(faults.contains(lines[0]), qPrintable(errors_.messages[0]));
    QCOMPARE(lines[1], QStringLiteral("次数を下げるか、高精度計算に切り替えてください。"));

    // The degree controls show the new degree, the results the previous fit.
    const int degree = failingDegree.mid(6).toInt();
    QCOMPARE(form_->coefCount(), degree + 1);
    QCOMPARE(DegreeCombo(form_.get())->currentText(), QString::number(degree));
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{degree});
    QCOMPARE(ResultTexts(form_.get()), results);
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), curve);
    QCOMPARE(SeriesPoints(form_->measuredSeries()), measured);
    QCOMPARE(form_->chartModel().bottomAxis().minimum(), xMin);

    // The window goes on: a working degree fits again.
    Action(form_.get(), goodDegree.toLatin1().constData())->trigger();
    QCOMPARE(errors_.messages.size(), 1);
    QCOMPARE(ResultTexts(form_.get()), results);
}

void TstMainFormEditing::minusAloneMarksModifiedWithoutRefit() {
    StringGrid* grid = ParamGrid(form_.get());
    const QStringList results = ResultTexts(form_.get());
    QVERIFY(!form_->modified());

    TypeIntoCell(grid, 2, 1, QStringLiteral("-"));
    QCOMPARE(grid->cell(2, 1), QStringLiteral("-"));
    QVERIFY(form_->modified());
    QCOMPARE(form_->points().Y(1), 80.0L);
    QCOMPARE(ResultTexts(form_.get()), results);
    QCOMPARE(SeriesPoints(form_->measuredSeries()).first(), QPointF(-2, 80));

    QTest::keyClicks(grid->inplaceEditor(), QStringLiteral("5"));
    QCOMPARE(grid->cell(2, 1), QStringLiteral("-5"));
    QCOMPARE(form_->points().Y(1), -5.0L);
    QVERIFY(ResultTexts(form_.get()) != results);
    QCOMPARE(SeriesPoints(form_->measuredSeries()).first(), QPointF(-2, -5));
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::emptiedCellKeepsItsOldValue() {
    StringGrid* grid = ParamGrid(form_.get());
    const QStringList results = ResultTexts(form_.get());

    EmptyCell(grid, 2, 4);
    QCOMPARE(grid->cell(2, 4), QString());
    QVERIFY(form_->modified());
    QCOMPARE(form_->points().Y(4), 93.0L);
    QCOMPARE(ResultTexts(form_.get()), results);
    QCOMPARE(SeriesPoints(form_->measuredSeries())[3], QPointF(2, 93));
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::rowsAreReadInOrderUpToTheFirstBadCell() {
    StringGrid* grid = ParamGrid(form_.get());
    // Texts that differ from their points: only the next edit reads them.
    ChangeState(*form_, [](WorkingState& s) {
        s.YTexts[0] = "81";  // before the bad cell: read
        s.YTexts[2] = "70";  // y of the bad cell's row: not read
        s.XTexts[3] = "2.5";  // after it: not read
    });

    TypeIntoCell(grid, 1, 3, QStringLiteral("-"));
    QCOMPARE(grid->cell(1, 3), QStringLiteral("-"));
    const PointTable& t = form_->points();
    QCOMPARE(t.Y(1), 81.0L);
    QCOMPARE(t.X(3), 1.0L);
    QCOMPARE(t.Y(3), 62.0L);
    QCOMPARE(t.X(4), 2.0L);

    // Completing the number reads every row and refits.
    QTest::keyClicks(grid->inplaceEditor(), QStringLiteral("1"));
    QCOMPARE(t.X(3), -1.0L);
    QCOMPARE(t.Y(3), 70.0L);
    QCOMPARE(t.X(4), 2.5L);
    QVERIFY(SeriesPoints(form_->measuredSeries()).contains(QPointF(-1, 70)));
    QVERIFY(SeriesPoints(form_->measuredSeries()).contains(QPointF(2.5, 93)));
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::typingSwallowsAFailingFit() {
    // Degree 3 over x = 0, 1, 1, 1 fails; while typing that stays silent.
    SetPoints(*form_, {0, 1, 1, 1}, {1, 2, 3, 4});
    Action(form_.get(), "mnuDim1")->trigger();
    const QStringList results = ResultTexts(form_.get());
    QVERIFY(errors_.messages.isEmpty());
    ChangeState(*form_, [](WorkingState& s) { s.Points.CoefCount = 4; });

    TypeIntoCell(ParamGrid(form_.get()), 2, 2, QStringLiteral("9"));
    QCOMPARE(form_->points().Y(2), 9.0L);
    QVERIFY(form_->modified());
    QVERIFY(errors_.messages.isEmpty());
    QCOMPARE(ResultTexts(form_.get()), results);
}

void TstMainFormEditing::keystrokeDoesNotRebuildTheGrid() {
    // 1000 points at degree 20: a keystroke re-reads and refits, but the grid
    // only stores the one text; it is neither reset nor re-laid-out.
    ChangeState(*form_, [](WorkingState& s) { s.Points.CoefCount = 21; });
    SetPoints(
        *form_, kMaxPoints, [](int i) { return i * 0.001L; }, [](int i) { return (i % 7) * 1.5L; });
    const PointTable& t = form_->points();
    QCOMPARE(form_->coefCount(), 21);

    StringGrid* grid = ParamGrid(form_.get());
    QAbstractItemModel* model = grid->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);

    TypeIntoCell(grid, 2, 500, QStringLiteral("42"));
    QCOMPARE(t.Y(500), 42.0L);
    QCOMPARE(form_->measuredSeries().count(), kMaxPoints);
    QCOMPARE(grid->rowCount(), kMaxPoints + 1);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(layouts.count(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);
}

void TstMainFormEditing::addRowAppendsAZeroRowWithoutRefit() {
    const QStringList results = ResultTexts(form_.get());
    const QList<QPointF> curve = SeriesPoints(form_->calculatedSeries());

    Action(form_.get(), "mnuAddRow")->trigger();
    StringGrid* grid = ParamGrid(form_.get());
    QCOMPARE(form_->points().ParamCount, 9);
    QCOMPARE(grid->rowCount(), 10);
    QCOMPARE(grid->cell(0, 9), QStringLiteral(" 0009"));
    QCOMPARE(grid->cell(1, 9), QStringLiteral("0"));
    QCOMPARE(grid->cell(2, 9), QStringLiteral("0"));
    QCOMPARE(grid->cell(2, 8), QStringLiteral("162"));
    QVERIFY(form_->modified());
    // The chart and the result table wait for the next recalculation.
    QCOMPARE(ResultTexts(form_.get()), results);
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), curve);
    QCOMPARE(form_->measuredSeries().count(), 8);

    form_->Recalculate();
    QCOMPARE(form_->measuredSeries().count(), 9);
}

void TstMainFormEditing::insertRowPutsAZeroRowAtTheCurrentRow() {
    StringGrid* grid = ParamGrid(form_.get());
    grid->setCurrentCell(2, 3);
    Action(form_.get(), "pumInsertRow")->trigger();

    const QStringList xs = {"-2", "0", "0", "1", "2", "4", "5", "6", "8"};
    const QStringList ys = {"80", "3", "0", "62", "93", "-10", "28", "122", "162"};
    QCOMPARE(grid->rowCount(), 10);
    for (int row = 1; row <= 9; ++row) {
        QCOMPARE(grid->cell(0, row), QStringLiteral(" %1").arg(row, 4, 10, QLatin1Char('0')));
        QCOMPARE(grid->cell(1, row), xs[row - 1]);
        QCOMPARE(grid->cell(2, row), ys[row - 1]);
    }
    QCOMPARE(form_->points().Y(4), 62.0L);
    QVERIFY(form_->modified());
}

void TstMainFormEditing::deleteRowRemovesTheCurrentRow() {
    SetPoints(*form_, {1, 2, 3}, {10, 20, 30});
    StringGrid* grid = ParamGrid(form_.get());
    grid->setCurrentCell(1, 1);

    auto* bar = Child<QToolBar>(form_.get(), "ToolBar1");
    QTest::mouseClick(bar->widgetForAction(Action(form_.get(), "tbtnDelete")), Qt::LeftButton);
    QCOMPARE(form_->points().ParamCount, 2);
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->cell(1, 1), QStringLiteral("2"));
    QCOMPARE(grid->cell(2, 2), QStringLiteral("30"));
    QVERIFY(form_->modified());
    QVERIFY(!Action(form_.get(), "tbtnDelete")->isEnabled());
    QVERIFY(Action(form_.get(), "tbtnAdd")->isEnabled());
    QVERIFY(Action(form_.get(), "tbtnInsert")->isEnabled());
    // The twins stay enabled.
    QVERIFY(Action(form_.get(), "mnuDeleteRow")->isEnabled());
    QVERIFY(Action(form_.get(), "pumDeleteRow")->isEnabled());
}

void TstMainFormEditing::deleteThatLowersTheLimitClampsTheDegree() {
    const QStringList results = ResultTexts(form_.get());
    StringGrid* grid = ParamGrid(form_.get());
    for (int last = 8; last > 4; --last) {
        grid->setCurrentCell(1, last);
        Action(form_.get(), "mnuDeleteRow")->trigger();
    }
    QCOMPARE(form_->points().ParamCount, 4);
    QCOMPARE(form_->coefCount(), 4);
    QComboBox* combo = DegreeCombo(form_.get());
    QCOMPARE(ComboItems(combo), Range(1, 3));
    QCOMPARE(combo->currentText(), QStringLiteral("3"));
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{3});
    // Still the degree-5 fit of eight points on display.
    QCOMPARE(ResultTexts(form_.get()), results);
    QCOMPARE(form_->measuredSeries().count(), 8);
}

void TstMainFormEditing::rowButtonsFollowTheCount() {
    SetPoints(
        *form_, kMaxPoints - 1, [](int i) { return i; }, [](int) { return 0; });
    const PointTable& t = form_->points();
    QVERIFY(Action(form_.get(), "tbtnAdd")->isEnabled());

    Action(form_.get(), "tbtnAdd")->trigger();
    QCOMPARE(t.ParamCount, kMaxPoints);
    QCOMPARE(ParamGrid(form_.get())->rowCount(), kMaxPoints + 1);
    QCOMPARE(ParamGrid(form_.get())->cell(0, kMaxPoints), QStringLiteral(" 1000"));
    QVERIFY(!Action(form_.get(), "tbtnAdd")->isEnabled());
    QVERIFY(!Action(form_.get(), "tbtnInsert")->isEnabled());
    QVERIFY(Action(form_.get(), "tbtnDelete")->isEnabled());
    for (const char* twin : {"mnuAddRow", "mnuInsertRow", "pumAddRow", "pumInsertRow"})
        QVERIFY(Action(form_.get(), twin)->isEnabled());

    Action(form_.get(), "tbtnDelete")->trigger();
    QCOMPARE(t.ParamCount, kMaxPoints - 1);
    QVERIFY(Action(form_.get(), "tbtnAdd")->isEnabled());
    QVERIFY(Action(form_.get(), "tbtnInsert")->isEnabled());
}

// At the limits a row command changes nothing, whether chosen from its menu
// or from the keyboard (the 表 menu by Alt+T, the table's pop-up menu by
// Shift+F10, then the item's letter), and a note at the table says why.
void TstMainFormEditing::rowCommandsAtTheLimitsChangeNothing_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("notice");

    const QString full = QStringLiteral("できません: 表は 1000 行までです");
    const QString fewest = QStringLiteral("行削除できません: 表には少なくとも 2 行が要ります");
    for (const char* menu : {"mnuTable", "pumRow"}) {
        const QString prefix = QString::fromLatin1(menu).left(3);
        QTest::addRow("%s, 行追加 at 1000", menu)
            << kMaxPoints << menu << prefix + "AddRow" << int(Qt::Key_A) << "行追加" + full;
        QTest::addRow("%s, 行挿入 at 1000", menu)
            << kMaxPoints << menu << prefix + "InsertRow" << int(Qt::Key_I) << "行挿入" + full;
        QTest::addRow("%s, 行削除 at 2", menu)
            << kMinPoints << menu << prefix + "DeleteRow" << int(Qt::Key_D) << fewest;
    }
}

void TstMainFormEditing::rowCommandsAtTheLimitsChangeNothing() {
    QFETCH(int, count);
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(QString, notice);

    SetPoints(
        *form_, count, [](int i) { return i; }, [](int i) { return -i; });
    const PointTable& t = form_->points();
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    QVERIFY(!form_->modified());
    const auto unchanged = [&] {
        QCOMPARE(t.ParamCount, count);
        QCOMPARE(grid->rowCount(), count + 1);
        QCOMPARE(grid->cell(1, 1), QStringLiteral("1"));
        QCOMPARE(grid->cell(2, count), QString::number(-count));
        QCOMPARE(t.X(1), 1.0L);
        QCOMPARE(t.Y(count), static_cast<long double>(-count));
        QVERIFY(!form_->modified());
        QVERIFY(errors_.messages.isEmpty());
        QVERIFY(!form_->document().history().CanUndo());
    };

    // The item stays enabled; chosen, it says at the table why nothing happened.
    QToolTip::hideText();
    QAction* action = Action(form_.get(), item.toLatin1().constData());
    QVERIFY(action->isEnabled());
    action->trigger();
    unchanged();
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), notice);
    QToolTip::hideText();

    // From the keyboard, through its menu.
    auto* popup = Child<QMenu>(form_.get(), menu.toLatin1().constData());
    if (menu == QLatin1String("mnuTable"))
        QTest::keyClick(grid, Qt::Key_T, Qt::AltModifier);
    else
        QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(popup->isVisible());
    handlers_.entered.clear();
    QTest::keyClick(popup, Qt::Key(key));
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(handlers_.entered.size(), 1);
    unchanged();
}

void TstMainFormEditing::commandsCloseTheCellEditorFirst_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("typedRowAfter");  // where the typed text stands afterwards, 0: gone
    QTest::addColumn<QStringList>("column2");

    const QStringList sampleY = {"80", "3", "62", "93", "-10", "28", "122", "162"};
    QStringList typed = sampleY;
    typed[2] = QStringLiteral("7");
    QTest::newRow("mnuAddRow") << "mnuAddRow" << 3 << (QStringList(typed) << "0");
    QTest::newRow("tbtnAdd") << "tbtnAdd" << 3 << (QStringList(typed) << "0");
    QStringList inserted = typed;
    inserted.insert(2, QStringLiteral("0"));
    QTest::newRow("pumInsertRow") << "pumInsertRow" << 4 << inserted;
    QStringList deleted = typed;
    deleted.removeAt(2);
    QTest::newRow("mnuDeleteRow") << "mnuDeleteRow" << 0 << deleted;
    QTest::newRow("mnuDim3") << "mnuDim3" << 3 << typed;
    QTest::newRow("cmbDim") << "cmbDim" << 3 << typed;
}

void TstMainFormEditing::commandsCloseTheCellEditorFirst() {
    QFETCH(QString, command);
    QFETCH(int, typedRowAfter);
    QFETCH(QStringList, column2);

    // The editor is open on y of row 3 when the command comes from a menu, a
    // tool button or the degree list: the keyboard focus stays in the editor.
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, 2, 3, QStringLiteral("7"));
    QVERIFY(grid->inplaceEditor());
    QCOMPARE(form_->points().Y(3), 7.0L);

    if (command == QLatin1String("cmbDim")) {
        QComboBox* combo = DegreeCombo(form_.get());
        combo->setCurrentIndex(2);
        emit combo->activated(2);
        QCOMPARE(handlers_.last, QByteArray("cmbDimChange"));
    } else {
        Action(form_.get(), command.toLatin1().constData())->trigger();
    }

    // No editor is left over a cell whose text the command rewrote.
    QVERIFY(!grid->inplaceEditor());
    QStringList shown;
    for (int row = 1; row < grid->rowCount(); ++row) shown << grid->cell(2, row);
    QCOMPARE(shown, column2);
    if (typedRowAfter > 0) QCOMPARE(grid->cell(2, typedRowAfter), QStringLiteral("7"));

    // The next key starts a new edit on the current cell, not in a stale editor.
    const int row = grid->currentRow();
    const int col = grid->currentCol();
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, QStringLiteral("5"));
    QLineEdit* editor = grid->inplaceEditor();
    QVERIFY(editor);
    QCOMPARE(editor->geometry(), grid->visualRect(grid->model()->index(row - 1, col - 1)));
    QCOMPARE(grid->cell(col, row), QStringLiteral("5"));
    for (int r = 1; r < grid->rowCount(); ++r)
        if (r != row) QCOMPARE(grid->cell(2, r), column2[r - 1]);
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::rowNumbersStayBesideTheirRows_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("mnuAddRow") << "mnuAddRow";
    QTest::newRow("pumAddRow") << "pumAddRow";
    QTest::newRow("mnuInsertRow") << "mnuInsertRow";
    QTest::newRow("mnuDeleteRow") << "mnuDeleteRow";
    QTest::newRow("refill") << "";
}

void TstMainFormEditing::rowNumbersStayBesideTheirRows() {
    QFETCH(QString, command);

    QList<long double> xs, ys;
    for (int i = 1; i <= 12; ++i) xs << i, ys << i * i;
    SetPoints(
        *form_, 12, [&](int i) { return xs[i - 1]; }, [&](int i) { return ys[i - 1]; });
    StringGrid* grid = ParamGrid(form_.get());
    QHeaderView* numbers = grid->verticalHeader();

    // Scrolled to the end with the scroll bar, as a user drags it, then a
    // click on the lowest visible cell.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int lowest = grid->rowAt(grid->viewport()->height() - 1) >= 0
        ? grid->rowAt(grid->viewport()->height() - 1)
        : grid->model()->rowCount() - 1;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(lowest, 1)).center());
    QApplication::processEvents();

    if (command.isEmpty()) {
        form_->findChild<PointTableView*>()->Fill(form_->state());
    } else if (command == QLatin1String("mnuAddRow")) {
        // From the menu as a user chooses it: the menu opens, takes the key, closes.
        auto* menu = Child<QMenu>(form_.get(), "mnuTable");
        menu->popup(grid->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_A);
    } else {
        Action(form_.get(), command.toLatin1().constData())->trigger();
    }
    QApplication::processEvents();
    QApplication::processEvents();

    // What the screen shows is what a full repaint draws: the numbers were
    // not left behind at an old position.
    const QImage shown = ScreenImage(grid);
    const QImage drawn = grid->grab().toImage().convertToFormat(shown.format());
    QCOMPARE(shown.size(), drawn.size());
    QVERIFY(shown == drawn);

    // The top row starts right below the header row, whole: the rows lie on
    // whole-row positions, and the numbers with them.
    const int rowHeight = numbers->sectionSize(0);
    QCOMPARE(numbers->offset() % rowHeight, 0);
    const int top = grid->rowAt(0);
    QCOMPARE(grid->rowViewportPosition(top), 0);
    for (int row = top; row < grid->model()->rowCount(); ++row) {
        const int y = grid->rowViewportPosition(row);
        if (y >= grid->viewport()->height()) break;
        QCOMPARE(numbers->sectionViewportPosition(row), y);
        QCOMPARE(grid->cell(0, row + 1), QStringLiteral(" %1").arg(row + 1, 4, 10, QLatin1Char('0')));
    }
    // The last row can be reached: it is wholly visible at the end.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int last = grid->model()->rowCount() - 1;
    QVERIFY(grid->rowViewportPosition(last) + numbers->sectionSize(last) <= grid->viewport()->height());
    QCOMPARE(numbers->offset() % rowHeight, 0);
}

namespace {

const QString kNotANumber = QStringLiteral("数値ではありません");

// The background of a cell right of its text, and its darkest text pixel.
QColor CellBackground(const QImage& image, const QRect& cell) {
    return image.pixelColor(cell.right() - 3, cell.center().y());
}

int DarkestLightness(const QImage& image, const QRect& cell) {
    int darkest = 255;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            darkest = qMin(darkest, image.pixelColor(x, y).lightness());
    return darkest;
}

// The tooltip a user sees when the mouse rests on cell (col, row).
QString ToolTipOver(StringGrid* grid, int col, int row) {
    const QRect r = grid->visualRect(grid->model()->index(row - 1, col - 1));
    QHelpEvent help(QEvent::ToolTip, r.center(), grid->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(grid->viewport(), &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

bool IsUnmarked(StringGrid* grid) {
    for (int row = 1; row < grid->rowCount(); ++row)
        for (int col = 1; col < grid->colCount(); ++col)
            if (!grid->cellMark(col, row).isEmpty()) return false;
    return true;
}

}  // namespace

void TstMainFormEditing::badCellAndTheCellsAfterItAreMarkedUntilMended() {
    StringGrid* grid = ParamGrid(form_.get());
    const QStringList results = ResultTexts(form_.get());
    QVERIFY(IsUnmarked(grid));
    const QColor plainBackground = CellBackground(Rendered(grid), CellRect(grid, 1, 5));
    QVERIFY(DarkestLightness(Rendered(grid), CellRect(grid, 1, 5)) < 60);

    // "-" in x of row 3: that text does not read; y of row 3 and every later
    // row keep their previous values, and the fit stays.
    TypeIntoCell(grid, 1, 3, QStringLiteral("-"));
    QCOMPARE(form_->points().X(3), 1.0L);
    QCOMPARE(ResultTexts(form_.get()), results);
    QVERIFY(form_->modified());

    const CellMark bad = grid->cellMark(1, 3);
    QCOMPARE(bad.toolTip, kNotANumber);
    QVERIFY(bad.text.red() > 150 && bad.text.green() < 60 && bad.text.blue() < 60);
    QVERIFY(bad.background.red() > bad.background.green() + 20);
    QVERIFY(bad.background.lightness() > 180);
    for (const auto& [col, row] : {std::pair{2, 3}, {1, 4}, {2, 4}, {1, 8}, {2, 8}}) {
        const CellMark later = grid->cellMark(col, row);
        QVERIFY2(later.text.isValid() && later.toolTip.contains(QStringLiteral("読み込まれません")),
                 qPrintable(QStringLiteral("cell %1,%2").arg(col).arg(row)));
        QVERIFY(!later.background.isValid());
    }
    for (const auto& [col, row] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}})
        QVERIFY(grid->cellMark(col, row).isEmpty());

    // As seen: the open editor over the bad cell in light red, the later
    // texts grey, and the tooltips on the cells.
    QLineEdit* editor = grid->inplaceEditor();
    QVERIFY(editor);
    QCOMPARE(Rendered(editor).pixelColor(editor->width() - 3, editor->height() / 2), bad.background);
    QCOMPARE(editor->toolTip(), kNotANumber);
    const QImage marked = Rendered(grid);
    QVERIFY(DarkestLightness(marked, CellRect(grid, 1, 5)) > 100);
    QCOMPARE(CellBackground(marked, CellRect(grid, 1, 5)), plainBackground);
    QVERIFY(ToolTipOver(grid, 2, 6).contains(QStringLiteral("読み込まれません")));
    QCOMPARE(ToolTipOver(grid, 1, 1), QStringLiteral("パラメータテーブル"));

    // Closed, the editor leaves the mark on the cell.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!grid->inplaceEditor());
    grid->setCurrentCell(1, 1);
    QCOMPARE(CellBackground(Rendered(grid), CellRect(grid, 1, 3)), bad.background);
    QCOMPARE(ToolTipOver(grid, 1, 3), kNotANumber);

    // A bad text further down moves the marks there; an earlier one takes them.
    TypeIntoCell(grid, 1, 3, QStringLiteral("1"));
    TypeIntoCell(grid, 2, 6, QStringLiteral("1e"));
    QCOMPARE(grid->cellMark(2, 6).toolTip, kNotANumber);
    QVERIFY(grid->cellMark(1, 3).isEmpty());
    QVERIFY(grid->cellMark(1, 7).text.isValid());
    QCOMPARE(form_->points().Y(6), 1.0L);  // "1" read, "1e" did not

    // Mended: everything reads, refits, and no mark is left.
    QTest::keyClicks(grid->inplaceEditor(), QStringLiteral("1"));
    QCOMPARE(form_->points().Y(6), 10.0L);
    QVERIFY(ResultTexts(form_.get()) != results);
    QVERIFY(IsUnmarked(grid));
    QVERIFY(grid->inplaceEditor()->toolTip().isEmpty());
    QVERIFY(DarkestLightness(Rendered(grid), CellRect(grid, 1, 5)) < 60);
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::failedFitMarksTheCellUntilItFitsAgain() {
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, 2, 3, QStringLiteral("1e9"));
    QCOMPARE(form_->points().Y(3), 1e9L);
    const QStringList lastGoodFit = ResultTexts(form_.get());
    const QList<QPointF> lastGoodCurve = SeriesPoints(form_->calculatedSeries());
    QVERIFY(IsUnmarked(grid));

    // "1e999" reads, but its square overflows the fit's single-precision sums:
    // no message box, the chart keeps the last fit that worked, the cell shows why.
    QTest::keyClicks(grid->inplaceEditor(), QStringLiteral("99"));
    QCOMPARE(grid->cell(2, 3), QStringLiteral("1e999"));
    QVERIFY(errors_.messages.isEmpty());
    QCOMPARE(ResultTexts(form_.get()), lastGoodFit);
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), lastGoodCurve);

    const QStringList faults = {
        QString::fromUtf8(FloatingPointMessage(FloatingPointFault::Overflow)),
        QString::fromUtf8(FloatingPointMessage(FloatingPointFault::DivideByZero)),
        QString::fromUtf8(FloatingPointMessage(FloatingPointFault::InvalidOperation))};
    const CellMark failed = grid->cellMark(2, 3);
    QVERIFY2(faults.contains(failed.toolTip.section(QLatin1Char('\n'), 0, 0)), qPrintable(failed.toolTip));
    QVERIFY(failed.background.isValid());
    QVERIFY(failed.background.red() > failed.background.green() &&
            failed.background.green() > failed.background.blue() + 60);  // orange
    QVERIFY(!failed.text.isValid());
    for (const auto& [col, row] : {std::pair{1, 3}, {1, 4}, {2, 8}})
        QVERIFY(grid->cellMark(col, row).isEmpty());
    QLineEdit* editor = grid->inplaceEditor();
    QCOMPARE(Rendered(editor).pixelColor(editor->width() - 3, editor->height() / 2), failed.background);
    QCOMPARE(editor->toolTip(), failed.toolTip);

    // Typing elsewhere while the fit still fails leaves the mark where it was.
    TypeIntoCell(grid, 2, 5, QStringLiteral("7"));
    QVERIFY(errors_.messages.isEmpty());
    QCOMPARE(grid->cellMark(2, 3).background, failed.background);
    QVERIFY(grid->cellMark(2, 5).isEmpty());
    QCOMPARE(CellBackground(Rendered(grid), CellRect(grid, 2, 3)), failed.background);

    // A value the fit takes again: it refits and the mark goes.
    TypeIntoCell(grid, 2, 3, QStringLiteral("62"));
    QVERIFY(IsUnmarked(grid));
    QVERIFY(ResultTexts(form_.get()) != lastGoodFit);
    QCOMPARE(form_->points().Y(5), 7.0L);
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::refillingTheTableClearsTheMarks() {
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, 1, 2, QStringLiteral("x"));
    QCOMPARE(grid->cellMark(1, 2).toolTip, kNotANumber);
    // The row command writes the points back: "x" gives way to the value in use.
    Action(form_.get(), "mnuAddRow")->trigger();
    QCOMPARE(grid->cell(1, 2), QStringLiteral("0"));
    QVERIFY(IsUnmarked(grid));
    QVERIFY(DarkestLightness(Rendered(grid), CellRect(grid, 2, 4)) < 60);
}

namespace {

// Keys as a user presses them, each to the widget with the keyboard focus
// then: a line break is Enter.
void PressKeys(const QString& keys) {
    for (QChar key : keys) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (key == QLatin1Char('\n'))
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::keyClick(focus, key.toLatin1());
    }
}

QStringList Column(StringGrid* grid, int col) {
    QStringList texts;
    for (int row = 1; row < grid->rowCount(); ++row) texts << grid->cell(col, row);
    return texts;
}

const QStringList kSampleX = {"-2", "0", "1", "2", "4", "5", "6", "8"};
const QStringList kSampleY = {"80", "3", "62", "93", "-10", "28", "122", "162"};

}  // namespace

void TstMainFormEditing::escapeBringsBackTheTextAndTheFitShownBefore_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("keys");  // empty: the cell emptied
    QTest::newRow("a number") << 2 << 3 << "77";
    QTest::newRow("no number yet") << 1 << 4 << "-";
    QTest::newRow("emptied") << 1 << 4 << "";
    QTest::newRow("a value the fit cannot take") << 2 << 3 << "1e999";
}

void TstMainFormEditing::escapeBringsBackTheTextAndTheFitShownBefore() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, keys);
    StringGrid* grid = ParamGrid(form_.get());
    const QStringList results = ResultTexts(form_.get());
    const QList<QPointF> curve = SeriesPoints(form_->calculatedSeries());
    const QList<QPointF> measured = SeriesPoints(form_->measuredSeries());
    const QString quality = Child<QLabel>(form_.get(), "lblFitQuality")->text();

    if (keys.isEmpty())
        EmptyCell(grid, col, row);
    else
        TypeIntoCell(grid, col, row, keys);
    QVERIFY(grid->cell(col, row) != (col == 1 ? kSampleX : kSampleY)[row - 1]);
    QVERIFY(form_->modified());
    QVERIFY(!IsUnmarked(grid) || ResultTexts(form_.get()) != results);

    QTest::keyClick(grid->inplaceEditor(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!grid->inplaceEditor());
    QCOMPARE(Column(grid, 1), kSampleX);
    QCOMPARE(Column(grid, 2), kSampleY);
    QCOMPARE(form_->points().X(4), 2.0L);
    QCOMPARE(form_->points().Y(3), 62.0L);
    // The result table, the chart and the line show the fit from before.
    QCOMPARE(ResultTexts(form_.get()), results);
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), curve);
    QCOMPARE(SeriesPoints(form_->measuredSeries()), measured);
    QCoreApplication::processEvents();
    QCOMPARE(Child<QLabel>(form_.get(), "lblFitQuality")->text(), quality);
    QVERIFY(IsUnmarked(grid));
    QVERIFY(DarkestLightness(Rendered(grid), CellRect(grid, 1, 5)) < 60);
    // No step, and the data as they were.
    QVERIFY(!form_->modified());
    QVERIFY(!Action(form_.get(), "mnuUndo")->isEnabled());
    QCOMPARE(grid->currentCol(), col);
    QCOMPARE(grid->currentRow(), row);
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::escapeBringsBackTheDegreeTheEditLowered() {
    SetPoints(*form_, {0, 1, 2, 3}, {1, 3, 2, 5});
    Action(form_.get(), "mnuDim3")->trigger();
    QComboBox* combo = DegreeCombo(form_.get());
    QCOMPARE(ComboItems(combo), Range(1, 3));
    StringGrid* grid = ParamGrid(form_.get());

    TypeIntoCell(grid, 1, 4, QStringLiteral("0"));  // x = 0 twice: a quadratic at most
    QCOMPARE(ComboItems(combo), Range(1, 2));
    QCOMPARE(form_->coefCount(), 3);
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_Escape);
    QCOMPARE(grid->cell(1, 4), QStringLiteral("3"));
    QCOMPARE(form_->coefCount(), 4);
    QCOMPARE(ComboItems(combo), Range(1, 3));
    QCOMPARE(combo->currentText(), QStringLiteral("3"));
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{3});
    QVERIFY(ResultTexts(form_.get())[3] != QLatin1String("0"));
}

void TstMainFormEditing::enterMovesToTheCellBelow() {
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    grid->setCurrentCell(2, 3);
    PressKeys(QStringLiteral("5\n6\n"));
    QVERIFY(!grid->inplaceEditor());
    QCOMPARE(grid->cell(2, 3), QStringLiteral("5"));
    QCOMPARE(grid->cell(2, 4), QStringLiteral("6"));
    QCOMPARE(form_->points().Y(3), 5.0L);
    QCOMPARE(form_->points().Y(4), 6.0L);
    QCOMPARE(grid->currentCol(), 2);
    QCOMPARE(grid->currentRow(), 5);
    // Two edits, two steps.
    QCOMPARE(Action(form_.get(), "mnuUndo")->text(), QStringLiteral("元に戻す: セルの編集(&U)"));
    Action(form_.get(), "mnuUndo")->trigger();
    QCOMPARE(grid->cell(2, 4), QStringLiteral("93"));
    QCOMPARE(grid->cell(2, 3), QStringLiteral("5"));
    Action(form_.get(), "mnuUndo")->trigger();
    QCOMPARE(grid->cell(2, 3), QStringLiteral("62"));
    QVERIFY(!Action(form_.get(), "mnuUndo")->isEnabled());
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::enterInTheLastRowStaysThere() {
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    grid->setCurrentCell(1, 8);
    PressKeys(QStringLiteral("7\n"));
    QCOMPARE(grid->currentRow(), 8);
    QCOMPARE(grid->cell(1, 8), QStringLiteral("7"));
    PressKeys(QStringLiteral("9\n"));
    QCOMPARE(grid->currentRow(), 8);
    QCOMPARE(grid->rowCount(), 9);  // no row is added
    QCOMPARE(grid->cell(1, 8), QStringLiteral("9"));
    QCOMPARE(form_->points().X(8), 9.0L);
}

void TstMainFormEditing::deleteEmptiesTheSelectedBlockAsOneStep_data() {
    QTest::addColumn<bool>("drag");
    QTest::newRow("Shift and the arrows") << false;
    QTest::newRow("a drag of the mouse") << true;
}

void TstMainFormEditing::deleteEmptiesTheSelectedBlockAsOneStep() {
    QFETCH(bool, drag);
    StringGrid* grid = ParamGrid(form_.get());
    const QStringList results = ResultTexts(form_.get());
    const QList<QPointF> curve = SeriesPoints(form_->calculatedSeries());
    const QList<QPointF> measured = SeriesPoints(form_->measuredSeries());
    QAction* undo = Action(form_.get(), "mnuUndo");

    // x and y of rows 3 to 5: two columns, three rows, from the current cell.
    grid->setFocus();
    if (drag) {
        QWidget* viewport = grid->viewport();
        const QPoint from = grid->visualRect(grid->model()->index(2, 0)).center();
        const QPoint to = grid->visualRect(grid->model()->index(4, 1)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    } else {
        grid->setCurrentCell(1, 3);
        QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    }
    QCOMPARE(grid->currentCol(), 1);
    QCOMPARE(grid->currentRow(), 3);
    QCOMPARE(grid->selectedBlock(), QRect(1, 3, 2, 3));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QVERIFY(!grid->inplaceEditor());
    QStringList xs = kSampleX, ys = kSampleY;
    for (int k = 2; k <= 4; ++k) {
        xs[k].clear();
        ys[k].clear();
    }
    QCOMPARE(Column(grid, 1), xs);
    QCOMPARE(Column(grid, 2), ys);
    // Marked as emptied cells are: the first one does not read, the cells
    // after it wait for it; the fit keeps the values in use.
    QCOMPARE(grid->cellMark(1, 3).toolTip, kNotANumber);
    for (const auto& [col, row] : {std::pair{2, 3}, {1, 4}, {2, 4}, {1, 5}, {2, 5}, {1, 6}})
        QVERIFY(grid->cellMark(col, row).toolTip.contains(QStringLiteral("読み込まれません")));
    // As seen: the current cell light red under its focus frame, the
    // cells after it in grey.
    const QImage marked = Rendered(grid);
    const QColor first = CellBackground(marked, CellRect(grid, 1, 3));
    QVERIFY2(first.red() > first.green() + 15 && first.red() > first.blue() + 10, qPrintable(first.name()));
    QVERIFY(DarkestLightness(marked, CellRect(grid, 1, 6)) > 100);
    QCOMPARE(form_->points().X(3), 1.0L);
    QCOMPARE(form_->points().Y(5), -10.0L);
    QCOMPARE(ResultTexts(form_.get()), results);
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), curve);
    QCOMPARE(SeriesPoints(form_->measuredSeries()), measured);
    QVERIFY(form_->modified());
    QCOMPARE(undo->text(), QStringLiteral("元に戻す: 削除(&U)"));

    // One step: Ctrl+Z takes back all six cells and the marks.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Column(grid, 1), kSampleX);
    QCOMPARE(Column(grid, 2), kSampleY);
    QVERIFY(IsUnmarked(grid));
    QVERIFY(!form_->modified());
    QVERIFY(!undo->isEnabled());
    QCOMPARE(ResultTexts(form_.get()), results);

    // Emptied again, then filled cell by cell: the fit waits for the last.
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Column(grid, 1), xs);
    grid->setCurrentCell(1, 3);
    PressKeys(QStringLiteral("1\n2\n4\n"));
    grid->setCurrentCell(2, 3);
    PressKeys(QStringLiteral("60\n93\n"));
    QCOMPARE(ResultTexts(form_.get()), results);
    QCOMPARE(grid->cellMark(2, 5).toolTip, kNotANumber);
    PressKeys(QStringLiteral("-10\n"));
    QVERIFY(IsUnmarked(grid));
    QCOMPARE(form_->points().Y(3), 60.0L);
    QVERIFY(ResultTexts(form_.get()) != results);
    QVERIFY(SeriesPoints(form_->measuredSeries()).contains(QPointF(1, 60)));
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormEditing::deleteEmptiesTheCurrentCellAlone() {
    StringGrid* grid = ParamGrid(form_.get());
    QAction* undo = Action(form_.get(), "mnuUndo");
    grid->setFocus();
    grid->setCurrentCell(2, 2);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(grid->cell(2, 2), QString());
    QCOMPARE(grid->cell(1, 2), QStringLiteral("0"));
    QCOMPARE(grid->cellMark(2, 2).toolTip, kNotANumber);
    QVERIFY(!grid->inplaceEditor());
    QCOMPARE(undo->text(), QStringLiteral("元に戻す: 削除(&U)"));
    // Empty already: no second step.
    QTest::keyClick(grid, Qt::Key_Delete);
    undo->trigger();
    QCOMPARE(grid->cell(2, 2), QStringLiteral("3"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!form_->modified());
}

void TstMainFormEditing::deleteInTheEditorIsTheEditorsOwnKey() {
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    grid->setCurrentCell(2, 3);
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);  // a block, which the editor ignores
    grid->setCurrentCell(2, 3);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = grid->inplaceEditor();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(grid->inplaceEditor(), editor);
    QCOMPARE(editor->text(), QStringLiteral("2"));
    QCOMPARE(form_->points().Y(3), 2.0L);
    QCOMPARE(grid->cell(2, 4), QStringLiteral("93"));
    QCOMPARE(Action(form_.get(), "mnuUndo")->text(), QStringLiteral("元に戻す: セルの編集(&U)"));
}

void TstMainFormEditing::rowCommandsActOnTheCurrentCellOfABlock() {
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    grid->setCurrentCell(1, 3);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    Action(form_.get(), "mnuDeleteRow")->trigger();
    QStringList xs = kSampleX;
    xs.removeAt(2);
    QCOMPARE(Column(grid, 1), xs);

    // Dragged upwards: the cell pressed is current, and the insert goes there.
    QWidget* viewport = grid->viewport();
    const QPoint from = grid->visualRect(grid->model()->index(4, 1)).center();
    const QPoint to = grid->visualRect(grid->model()->index(1, 1)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QCOMPARE(grid->selectedBlock(), QRect(2, 2, 1, 4));
    Action(form_.get(), "tbtnInsert")->trigger();
    xs.insert(4, QStringLiteral("0"));
    QCOMPARE(Column(grid, 1), xs);
    QVERIFY(errors_.messages.isEmpty());
}

QTEST_MAIN(TstMainFormEditing)
#include "tst_main_form_editing.moc"
