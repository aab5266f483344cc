// 高精度計算: the switch between the program's own arithmetic and the accurate
// solver, at the end of the degree menu. Each test runs with its settings in
// a temporary folder, so the user's settings are never read or written.

#include "tst_main_form_support.h"

#include "io/profile_file.h"
#include <QTemporaryDir>

#include "core/accurate_fit.h"
#include "core/number_text.h"
#include "io/state_file.h"
#include "ui/settings.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTextStream>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

// Triggers the accurate item on a live form and compares the result table, the curve and the
// chosen solver with a separate run of Recalculate on a copy of the form's state. That expectation
// follows the state at the moment it is asked for, so expectedTexts has to be called after the
// change under test. The settings are emptied before each form is built, which makes the standard
// solver the starting point, and restart then builds a second form on whatever the first one
// stored.
class TstMainFormAccurate : public MainFormTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void itemEndsTheDegreeMenuAfterASeparator();
    void tickIsDrawnOnlyWhenOn();
    void togglingRefitsOnceAndLeavesModified();
    void everyRecalculationUsesTheChosenSolver();
    void wampler1ShowsItsCertifiedCoefficients();
    void failureUnderTheAccurateSolverKeepsThePreviousFit();
    void choiceSurvivesARestart();

private:
    // What the view pipeline gives for the window's state with `solver`.
    QStringList expectedTexts(FitSolver solver);
    QImage menuItemImage();
    void restart();
};

// Runs before init first clears the settings: when a check here fails, Qt Test runs none of the
// test functions, so a settings file outside the test folder is not emptied.
void TstMainFormAccurate::initTestCase() {
    SetUpTestCase();
    // An empty folder name has to be ruled out first, because startsWith on an empty string is
    // true for any path.
    QVERIFY(!TestSettingsFolder().isEmpty());
    QVERIFY(OpenSettings()->fileName().startsWith(TestSettingsFolder()));
}

void TstMainFormAccurate::init() {
    OpenSettings()->clear();
    InstallRecorders();
    ShowForm();
}

// Recalculate works on a copy of the state, so asking for the expectation leaves the form's own
// fit alone. The whole of coefText is returned, including the rows above the current degree,
// because the tests compare it with the full result table.
QStringList TstMainFormAccurate::expectedTexts(FitSolver solver) {
    auto state = std::make_unique<WorkingState>(form_->state());
    auto expected = std::make_unique<Recalculation>();
    zorvell::Recalculate(*state, *expected, solver);
    QStringList texts;
    for (const auto& text : expected->coefText) texts << QString::fromLatin1(text);
    return texts;
}

void TstMainFormAccurate::restart() {
    // The old form is destroyed before the new one is built; a plain assignment would build the
    // second while the first still existed. Actions and widgets looked up earlier are dangling
    // afterwards and must be fetched again.
    form_.reset();
    form_ = NewShownForm();
}

// The item as the open menu draws it.
QImage TstMainFormAccurate::menuItemImage() {
    QMenu* menu = Child<QMenu>(form_.get(), "mnuDim");
    menu->popup(form_->mapToGlobal(QPoint(40, 40)));
    // QVERIFY cannot stand here, since it returns without a value from a function that must return
    // an image. A menu that is not exposed is therefore logged and grabbed all the same.
    if (!QTest::qWaitForWindowExposed(menu)) qWarning("degree menu not exposed");
    const QRect item = menu->actionGeometry(Action(form_.get(), "mnuAccurate"));
    const QImage image = menu->grab(item).toImage();
    menu->hide();
    return image;
}

void TstMainFormAccurate::itemEndsTheDegreeMenuAfterASeparator() {
    QMenu* menu = Child<QMenu>(form_.get(), "mnuDim");
    QAction* item = Action(form_.get(), "mnuAccurate");
    const QList<QAction*> actions = menu->actions();
    // Indexes run from 0 to 22: the separator is 20, the degree comparison 21 and the accurate
    // item 22.
    QCOMPARE(actions.size(), 23);
    QCOMPARE(actions.last(), item);
    QVERIFY(actions[20]->isSeparator());  // the degree comparison stands between
    QCOMPARE(item->text(), QStringLiteral("高精度計算(&P)"));
    QVERIFY(item->isCheckable());
    QVERIFY(item->isEnabled());

    // Off at the first start: the program's own digits.
    QVERIFY(!item->isChecked());
    QCOMPARE(form_->solver(), FitSolver::Standard);
    QCOMPARE(ResultTexts(form_.get()).first(), QStringLiteral("-1.10120495313144"));

    // It stays enabled whatever the points allow, also with every degree item off.
    SetPoints(*form_, {0, 0}, {0, 0});
    QVERIFY(EnabledDegreeItems(form_.get()).isEmpty());
    QVERIFY(item->isEnabled());
}

void TstMainFormAccurate::tickIsDrawnOnlyWhenOn() {
    const QImage off = menuItemImage();
    Action(form_.get(), "mnuAccurate")->trigger();
    const QImage on = menuItemImage();
    // Equal sizes mean that the tick does not move or widen the item, so the difference found next
    // lies in the pixels.
    QCOMPARE(on.size(), off.size());
    QVERIFY(on != off);
    Action(form_.get(), "mnuAccurate")->trigger();
    QCOMPARE(menuItemImage(), off);
}

void TstMainFormAccurate::togglingRefitsOnceAndLeavesModified() {
    QAction* item = Action(form_.get(), "mnuAccurate");
    QSignalSpy changed(&form_->chartModel(), &chart::ChartModel::changed);
    const QStringList standard = ResultTexts(form_.get());
    const QList<QPointF> standardCurve = SeriesPoints(form_->calculatedSeries());

    for (const bool modified : {false, true}) {
        ChangeState(*form_, [&](WorkingState& s) { s.Modified = modified; });
        // Drops whatever ChangeState signalled, so that the count of 1 belongs to the trigger
        // alone.
        changed.clear();
        item->trigger();
        QVERIFY(item->isChecked());
        QCOMPARE(form_->solver(), FitSolver::Accurate);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(form_->modified(), modified);
        QCOMPARE(ResultTexts(form_.get()), expectedTexts(FitSolver::Accurate));
        // The standard constant is -1.10120..., so the two solvers part at the fourth decimal.
        // This fixed prefix would catch both sides of the comparison above falling back to the
        // standard solver together.
        QVERIFY(ResultTexts(form_.get()).first().startsWith(QStringLiteral("-1.10154")));
        QVERIFY(SeriesPoints(form_->calculatedSeries()) != standardCurve);

        changed.clear();
        item->trigger();
        QVERIFY(!item->isChecked());
        QCOMPARE(form_->solver(), FitSolver::Standard);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(form_->modified(), modified);
        QCOMPARE(ResultTexts(form_.get()), standard);
        QCOMPARE(SeriesPoints(form_->calculatedSeries()), standardCurve);
    }
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormAccurate::everyRecalculationUsesTheChosenSolver() {
    Action(form_.get(), "mnuAccurate")->trigger();

    // A keystroke in the parameter table.
    TypeIntoCell(ParamGrid(form_.get()), 2, 3, QStringLiteral("61.5"));
    QCOMPARE(ResultTexts(form_.get()), expectedTexts(FitSolver::Accurate));
    // Shows that the solvers disagree on these points; if they agreed, the comparison above would
    // pass with either one.
    QVERIFY(ResultTexts(form_.get()) != expectedTexts(FitSolver::Standard));

    // A degree command.
    Action(form_.get(), "mnuDim3")->trigger();
    QCOMPARE(ResultTexts(form_.get()), expectedTexts(FitSolver::Accurate));

    // The curve follows the accurate coefficients.
    auto state = std::make_unique<WorkingState>(form_->state());
    auto expected = std::make_unique<Recalculation>();
    zorvell::Recalculate(*state, *expected, FitSolver::Accurate);
    QCOMPARE(SeriesPoints(form_->calculatedSeries()).size(), expected->curveCount);
    QCOMPARE(SeriesPoints(form_->calculatedSeries()).first(),
             QPointF(expected->curve[0].x, expected->curve[0].y));

    // Save As writes the coefficients the table shows.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("accurate.csv"));
    form_->SaveDataFile(fileName);
    ProfileFile saved(fileName);
    QCOMPARE(saved.Load(), FileStatus::Loaded);
    QStringList savedTexts;
    // Degree 3 has the four coefficients 0 to 3, stored under the keys 0次 to 3次. A missing key
    // reads back as "?" and so fails the comparison.
    for (int k = 0; k < 4; ++k)
        savedTexts << QString::fromStdString(
            saved.ReadString("最小二乗法による解An", std::to_string(k) + "次", "?"));
    QCOMPARE(savedTexts, ResultTexts(form_.get()).mid(0, 4));
    QVERIFY(errors_.messages.isEmpty());
}

// Wampler1 (y = 1 + x + ... + x^5 at x = 0 ... 20): the program's own
// arithmetic shows a constant of -48.67, the accurate solver the certified 1s.
void TstMainFormAccurate::wampler1ShowsItsCertifiedCoefficients() {
    QFile file(QString::fromUtf8(ZORVELL_TEST_DATA "/reference-fits/wampler1.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<long double> xs, ys;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty()) continue;
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        xs << ParseNumber(fields[0].toStdString());
        ys << ParseNumber(fields[1].toStdString());
    }
    QCOMPARE(xs.size(), 21);
    // SetPoints asks for points numbered from 1 while the lists start at 0: i = 1 reads xs[0] and
    // i = 21 reads xs[20].
    SetPoints(
        *form_, static_cast<int>(xs.size()), [&](int i) { return xs[i - 1]; },
        [&](int i) { return ys[i - 1]; });
    Action(form_.get(), "mnuDim5")->trigger();
    QCOMPARE(ResultTexts(form_.get()).first(), QStringLiteral("-48.6725942987764"));

    Action(form_.get(), "mnuAccurate")->trigger();
    const QStringList texts = ResultTexts(form_.get());
    for (int k = 0; k <= 5; ++k) QCOMPARE(texts[k], QStringLiteral("1"));
    // Rows above degree 5 hold no coefficient of this fit and show 0.
    for (int k = 6; k <= 20; ++k) QCOMPARE(texts[k], QStringLiteral("0"));
}

// x = 0, 1, 1, 1 allow degree 3 but determine only a line: the accurate
// solver says how many x there are, and the table and the chart keep the fit
// they showed.
void TstMainFormAccurate::failureUnderTheAccurateSolverKeepsThePreviousFit() {
    Action(form_.get(), "mnuAccurate")->trigger();
    SetPoints(*form_, {0, 1, 1, 1}, {1, 2, 3, 4});
    // SetPoints does not refit, so these texts still belong to the fit of the points the form
    // started with.
    const QStringList before = ResultTexts(form_.get());
    const QList<QPointF> curveBefore = SeriesPoints(form_->calculatedSeries());
    Action(form_.get(), "mnuDim3")->trigger();
    QCOMPARE(errors_.messages.size(), 1);
    // Degree 3 needs 4 coefficients, and the x values 0, 1, 1, 1 hold 2 distinct ones, hence (4,
    // 2). Only the start is compared, which leaves room for text after it.
    QVERIFY2(errors_.messages[0].startsWith(QString::fromStdString(TooFewDistinctXMessage(4, 2))),
             qPrintable(errors_.messages[0]));
    QCOMPARE(ResultTexts(form_.get()), before);
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), curveBefore);
    QVERIFY(Action(form_.get(), "mnuAccurate")->isChecked());
}

void TstMainFormAccurate::choiceSurvivesARestart() {
    Action(form_.get(), "mnuAccurate")->trigger();
    // In the settings file, not in any data file.
    QFile settings(OpenSettings()->fileName());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // Read while the first form is still open, so the choice must reach the file when the item is
    // triggered, not when the window closes.
    QVERIFY(settings.readAll().contains("Accurate=true"));
    restart();
    QVERIFY(Action(form_.get(), "mnuAccurate")->isChecked());
    QCOMPARE(form_->solver(), FitSolver::Accurate);
    QCOMPARE(ResultTexts(form_.get()), expectedTexts(FitSolver::Accurate));
    QVERIFY(!form_->modified());

    // Switching off has to be remembered as well; if only the tick were stored, the item would
    // come back on.
    Action(form_.get(), "mnuAccurate")->trigger();
    restart();
    QVERIFY(!Action(form_.get(), "mnuAccurate")->isChecked());
    QCOMPARE(ResultTexts(form_.get()).first(), QStringLiteral("-1.10120495313144"));
}

// The class is declared in this source file, so its moc output has to be included here for the
// Q_OBJECT members to be defined.
QTEST_MAIN(TstMainFormAccurate)
#include "tst_main_form_accurate.moc"
