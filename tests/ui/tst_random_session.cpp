// A long session of random user actions on the real main window, with a fixed
// seed so a failure can be replayed: edits (some of them not numbers), row
// commands, degree picks, zoom commands, arrow clicks on the margin
// controls and the 3D view. Whatever happened, the table and the point
// count agree, and one more edit gives exactly the fit of the points shown.

#include "tst_main_form_support.h"

#include "core/least_squares.h"
#include "core/number_text.h"
#include "ui/up_down.h"

#include <QCheckBox>
#include <QSlider>

#include <random>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

class TstRandomSession : public MainFormTest {
    Q_OBJECT

private slots:
    void thousandsOfRandomActionsKeepTheWindowConsistent();

private:
    // A number with four decimals in [-3, 3] for x, [-100, 100] for y: small
    // enough that degree 20 stays in range, fine enough that x rarely repeat.
    QString RandomNumber(int col);
    void Edit(int col, int row, const QString& text);
    // Types numbers into every empty or unreadable cell, as a user fills in
    // the rows a row command made.
    void FillBlankCells();
    void ClickArrow(UpDown* upDown, bool raise);

    std::mt19937 random_{20261216};
};

QString TstRandomSession::RandomNumber(int col) {
    const int bound = col == 1 ? 30000 : 1000000;
    std::uniform_int_distribution<int> value(-bound, bound);
    return QString::number(value(random_) / 10000.0, 'f', 4);
}

void TstRandomSession::Edit(int col, int row, const QString& text) {
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, col, row, text);
    if (QLineEdit* editor = grid->inplaceEditor()) QTest::keyClick(editor, Qt::Key_Return);
}

void TstRandomSession::FillBlankCells() {
    StringGrid* grid = ParamGrid(form_.get());
    for (int row = 1; row < grid->rowCount(); ++row)
        for (int col = 1; col <= 2; ++col) {
            long double value = 0;
            if (!TryParseNumber(grid->cell(col, row).toStdString(), value)) Edit(col, row, RandomNumber(col));
        }
}

void TstRandomSession::ClickArrow(UpDown* upDown, bool raise) {
    const bool vertical = upDown->orientation() == Qt::Vertical;
    const QPoint up =
        vertical ? QPoint(upDown->width() / 2, 3) : QPoint(upDown->width() - 3, upDown->height() / 2);
    const QPoint down =
        vertical ? QPoint(upDown->width() / 2, upDown->height() - 3) : QPoint(3, upDown->height() / 2);
    QTest::mouseClick(upDown, Qt::LeftButton, {}, raise ? up : down);
}

void TstRandomSession::thousandsOfRandomActionsKeepTheWindowConsistent() {
    StringGrid* grid = ParamGrid(form_.get());
    const char* const rowCommands[] = {"mnuAddRow", "mnuInsertRow", "mnuDeleteRow"};
    const char* const zoomCommands[] = {"mnuLarge", "mnuSmall", "mnuMax", "mnuMin", "mnuSizeDefault"};
    const char* const upDowns[] = {"udXMin", "udXMax", "udYMin", "udYMax"};
    const QString junk[] = {QStringLiteral("abc"), QStringLiteral("1e"), QStringLiteral("--1"),
                            QStringLiteral("1.2.3"), QStringLiteral("<b>1</b>")};
    auto pick = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); };

    for (int step = 0; step < 3000; ++step) {
        const int rows = form_->points().ParamCount;
        const int action = pick(100);
        if (action < 50) {  // a number into a random cell
            const int col = 1 + pick(2);
            Edit(col, 1 + pick(rows), RandomNumber(col));
        } else if (action < 56) {  // something that is no number, put right at once
            const int col = 1 + pick(2), row = 1 + pick(rows);
            Edit(col, row, junk[pick(5)]);
            Edit(col, row, RandomNumber(col));
        } else if (action < 70) {  // a row command on a random row
            grid->setCurrentCell(1 + pick(2), 1 + pick(rows));
            QAction* command = Action(form_.get(), rowCommands[pick(3)]);
            if (command->isEnabled()) command->trigger();
            FillBlankCells();
        } else if (action < 78) {  // a degree from the menu, if the points allow it
            QAction* degree = Action(form_.get(), ("mnuDim" + QByteArray::number(1 + pick(20))).constData());
            if (degree->isEnabled()) degree->trigger();
        } else if (action < 86) {
            Action(form_.get(), zoomCommands[pick(5)])->trigger();
        } else if (action < 92) {
            ClickArrow(Child<UpDown>(form_.get(), upDowns[pick(4)]), pick(2) == 0);
        } else if (action < 96) {
            QTest::mouseClick(Child<QCheckBox>(form_.get(), "chk3D"), Qt::LeftButton);
        } else {
            auto* angle = Child<QSlider>(form_.get(), "trb3D");
            QTest::keyClick(angle, pick(2) == 0 ? Qt::Key_PageUp : Qt::Key_Down);
        }
        if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("at step %1").arg(step)));
    }

    const int count = form_->points().ParamCount;
    qInfo("after the session: %d points, degree %d, %lld messages shown", count, form_->coefCount() - 1,
          static_cast<long long>(errors_.messages.size()));
    QVERIFY2(count >= 2 && count <= 1000, qPrintable(QString::number(count)));
    QCOMPARE(grid->rowCount(), count + 1);

    // One more edit refits without a fault, and the result table shows the
    // fit of the points as the table holds them, at the degree in use.
    errors_.messages.clear();
    Edit(2, 1, RandomNumber(2));
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    auto fresh = std::make_unique<PointTable>();
    fresh->ParamCount = count;
    for (int row = 1; row <= count; ++row) {
        long double x = 0, y = 0;
        QVERIFY(TryParseNumber(grid->cell(1, row).toStdString(), x));
        QVERIFY(TryParseNumber(grid->cell(2, row).toStdString(), y));
        fresh->SetX(row, x);
        fresh->SetY(row, y);
    }
    fresh->CoefCount = form_->coefCount();
    FitPolynomial(*fresh);
    QStringList expected;
    for (long double c : fresh->Coef) expected << QString::fromStdString(FormatNumber(c));
    QCOMPARE(ResultTexts(form_.get()), expected);
}

QTEST_MAIN(TstRandomSession)
#include "tst_random_session.moc"
