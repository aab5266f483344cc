// A recalculation whose fit fails leaves the previous coefficients and curve
// on the screen, marked as another data's: the fit-quality line says that the
// fit failed, why and what to do, the coefficients are grey under a header
// that says so, copying them is refused with the reason, the legend and the
// chart's description say so too, until the next recalculation that fits.

#include "modal_answers.h"
#include "tst_main_form_support.h"

#include "chart/chart_model.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

const QString kOverflow = QStringLiteral("浮動小数点数のオーバーフロー");
const QString kAdvice = QStringLiteral("次数を下げるか、高精度計算に切り替えてください");
const QString kHeader = QStringLiteral("       最小二乗法による解An");
const QString kStaleHeader = QStringLiteral("  前のデータの解 (近似失敗)");
// What the clipboard holds before a copy that must not happen.
const QString kUntouched = QStringLiteral("untouched");

// Six points near x = 1E8: their tenth powers overflow the program's
// single-precision sums at degree 5, which six points allow.
QString FarPoints() {
    QString text;
    for (int i = 0; i < 6; ++i) text += QStringLiteral("%1\t%2\n").arg(100000000 + i).arg(i % 3 + 1);
    return text;
}

// The background of cell (col, row) as the grid draws it, right of its text.
QColor CellBackground(StringGrid* grid, int col, int row) {
    const QRect r = CellRect(grid, col, row);
    return Rendered(grid).pixelColor(r.right() - 3, r.center().y());
}

// The darkest pixel of cell (col, row) as the grid draws it: its text.
int DarkestLightness(StringGrid* grid, int col, int row) {
    const QImage image = Rendered(grid);
    const QRect r = CellRect(grid, col, row);
    int darkest = 255;
    for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
        for (int x = r.left() + 2; x < r.right() - 1; ++x)
            darkest = qMin(darkest, image.pixelColor(x, y).lightness());
    return darkest;
}

}  // namespace

class TstMainFormStaleFit : public MainFormTest {
    Q_OBJECT

private slots:
    void aFailedPasteMarksTheShownFitAsStale();
    void aKeystrokeThatFailsPutsTheAdviceOnTheLine();
    void rowCommandsKeepTheStaleFitAndNewShowsNone();
    void degreeZoomAndOpenShowTheMessageThenTheAdvice();
    void theCentredCopyIsRefusedToo();

private:
    QLabel* line() const { return Child<QLabel>(form_.get(), "lblFitQuality"); }
    QString lineText() const;
    QString description() const;
    void settle();
    void pasteFarPoints();
    // What the user sees and gets while the fit shown is the current one.
    void checkFresh();
    // ... and while it is an earlier one, `failure` the message.
    void checkStale(const QString& failure);
};

QString TstMainFormStaleFit::lineText() const {
    return QTextDocumentFragment::fromHtml(line()->text())
        .toPlainText()
        .replace(QChar(0xA0), QLatin1Char(' '));
}

QString TstMainFormStaleFit::description() const {
    return QAccessible::queryAccessibleInterface(Child<QWidget>(form_.get(), "Chart1"))
        ->text(QAccessible::Description);
}

void TstMainFormStaleFit::settle() {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

void TstMainFormStaleFit::pasteFarPoints() {
    QGuiApplication::clipboard()->setText(FarPoints());
    ParamGrid(form_.get())->setCurrentCell(1, 1);
    Action(form_.get(), "pumPaste")->trigger();
    settle();
}

void TstMainFormStaleFit::checkFresh() {
    StringGrid* result = ResultGrid(form_.get());
    QCOMPARE(result->cell(1, 0), kHeader);
    QVERIFY(DarkestLightness(result, 1, 2) < 60);
    QCOMPARE(CellBackground(result, 1, 2).lightness(), 255);
    QVERIFY(!result->cellMark(1, 1).text.isValid());
    QVERIFY2(lineText().startsWith(QStringLiteral("n=")), qPrintable(lineText()));
    QVERIFY2(description().startsWith(QStringLiteral("実測値 ")), qPrintable(description()));
    QVERIFY(!form_->calculatedSeries().title().contains(QStringLiteral("前のデータ")));
    QVERIFY(!form_->measuredSeries().title().contains(QStringLiteral("前のデータ")));

    errors_.messages.clear();
    QGuiApplication::clipboard()->setText(kUntouched);
    Action(form_.get(), "pumCopyCoef")->trigger();
    QVERIFY(errors_.messages.isEmpty());
    const QStringList copied =
        QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(copied.size(), form_->coefCount());
    QCOMPARE(copied.first(), QStringLiteral("0次\t") + result->cell(1, 1));
}

void TstMainFormStaleFit::checkStale(const QString& failure) {
    // The coefficients: grey, under a header that says whose they are, each
    // telling why.
    StringGrid* result = ResultGrid(form_.get());
    QCOMPARE(result->cell(1, 0), kStaleHeader);
    // The current cell as well, in the table with the focus.
    result->setFocus();
    result->setCurrentCell(1, 1);
    for (int row : {1, 2, 6}) {
        QVERIFY2(DarkestLightness(result, 1, row) > 110, qPrintable(QString::number(row)));
        // Light grey, under the focus frame's tint in the current cell.
        const QColor background = CellBackground(result, 1, row);
        QVERIFY2(background.lightness() > 200 && background.lightness() < 245, qPrintable(background.name()));
        if (row > 1) QVERIFY2(background.saturation() < 20, qPrintable(background.name()));
        QVERIFY(result->cellMark(1, row).toolTip.startsWith(QStringLiteral("前のデータの係数です。")));
        QVERIFY(result->cellMark(1, row).toolTip.contains(failure));
    }
    // The line: the failure in red, its message, the advice where there is one.
    // (A long message gives way to the advice at its end.)
    QVERIFY2(lineText().startsWith(QStringLiteral("近似に失敗: ") + failure.left(12)),
             qPrintable(lineText()));
    QVERIFY(RedPixels(Rendered(line())) > 20);
    QVERIFY(line()->toolTip().contains(QStringLiteral("前のデータの近似のまま")));
    // The chart, to the eye and to a screen reader.
    QCOMPARE(form_->calculatedSeries().title(), QStringLiteral("計算値 (前のデータ)"));
    QCOMPARE(form_->measuredSeries().title(), QStringLiteral("実測値 (前のデータ)"));
    QVERIFY2(
        description().startsWith(QStringLiteral("近似に失敗 (%1)、前のデータのグラフ、実測値 ").arg(failure)),
        qPrintable(description()));

    // Copying is refused with the reason; the clipboard keeps what it had.
    errors_.messages.clear();
    QGuiApplication::clipboard()->setText(kUntouched);
    QVERIFY(Action(form_.get(), "pumCopyCoef")->isEnabled());
    Action(form_.get(), "pumCopyCoef")->trigger();
    QCOMPARE(errors_.messages.size(), 1);
    QVERIFY2(errors_.messages.first().startsWith(QStringLiteral("係数をコピーできません。")),
             qPrintable(errors_.messages.first()));
    QVERIFY(errors_.messages.first().contains(failure));
    QCOMPARE(QGuiApplication::clipboard()->text(), kUntouched);
    errors_.messages.clear();
}

void TstMainFormStaleFit::aFailedPasteMarksTheShownFitAsStale() {
    checkFresh();
    const QStringList before = ResultTexts(form_.get());
    const QList<QPointF> curve = SeriesPoints(form_->calculatedSeries());

    errors_.messages.clear();
    pasteFarPoints();
    // The box: the toolkit's message, then the advice.
    QCOMPARE(errors_.messages, QStringList{kOverflow + QLatin1Char('\n') + kAdvice + QStringLiteral("。")});
    // The table holds the new points; the result and the chart the old fit.
    QCOMPARE(form_->points().ParamCount, 6);
    QCOMPARE(ResultTexts(form_.get()), before);
    QCOMPARE(SeriesPoints(form_->calculatedSeries()), curve);
    QCOMPARE(lineText(), QStringLiteral("近似に失敗: ") + kOverflow + QStringLiteral("  ") + kAdvice);
    checkStale(kOverflow);

    // The next recalculation that fits takes every mark away.
    Action(form_.get(), "mnuDim1")->trigger();
    settle();
    QVERIFY(errors_.messages.isEmpty());
    QVERIFY(ResultTexts(form_.get()) != before);
    checkFresh();
}

// A keystroke shows no box: the line carries the advice.
void TstMainFormStaleFit::aKeystrokeThatFailsPutsTheAdviceOnTheLine() {
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, 2, 3, QStringLiteral("1e9"));
    const QStringList before = ResultTexts(form_.get());
    QTest::keyClicks(grid->inplaceEditor(), QStringLiteral("99"));  // the square of 1e999 overflows the sums
    settle();
    QVERIFY(errors_.messages.isEmpty());
    QCOMPARE(ResultTexts(form_.get()), before);
    QVERIFY2(lineText().endsWith(QStringLiteral("  ") + kAdvice), qPrintable(lineText()));
    checkStale(kOverflow);
    // It fits again as the cell is mended.
    TypeIntoCell(grid, 2, 3, QStringLiteral("61"));
    settle();
    QVERIFY(errors_.messages.isEmpty());
    QVERIFY(ResultTexts(form_.get()) != before);
    checkFresh();
}

void TstMainFormStaleFit::rowCommandsKeepTheStaleFitAndNewShowsNone() {
    pasteFarPoints();
    Action(form_.get(), "mnuAddRow")->trigger();
    Action(form_.get(), "mnuDeleteRow")->trigger();
    settle();
    QCOMPARE(form_->points().ParamCount, 6);
    checkStale(kOverflow);

    ModalAnswers modal;
    modal.add(ModalAnswers::Click(QMessageBox::Ok));  // the pasted points count as changed
    Action(form_.get(), "mnuNew")->trigger();
    settle();
    // No fit: the zeros of New, nothing stale, nothing failed.
    StringGrid* result = ResultGrid(form_.get());
    QCOMPARE(ResultTexts(form_.get()).first(), QStringLiteral("0"));
    QCOMPARE(result->cell(1, 0), kHeader);
    QVERIFY(!result->cellMark(1, 1).text.isValid());
    QCOMPARE(lineText(), QString());
    QVERIFY2(description().startsWith(QStringLiteral("実測値 0 点、近似曲線なし、")),
             qPrintable(description()));
    QCOMPARE(form_->calculatedSeries().title(), QStringLiteral("計算値"));
    QVERIFY(errors_.messages.isEmpty());
}

// Every command that recalculates and fails shows the box: the toolkit's
// message first, then the advice; the marks stay.
void TstMainFormStaleFit::degreeZoomAndOpenShowTheMessageThenTheAdvice() {
    const QString box = kOverflow + QLatin1Char('\n') + kAdvice + QStringLiteral("。");
    pasteFarPoints();
    errors_.messages.clear();
    Action(form_.get(), "mnuLarge")->trigger();
    QCOMPARE(errors_.messages, QStringList{box});
    checkStale(kOverflow);
    // A line fits those points; degree 5 does not.
    Action(form_.get(), "mnuDim1")->trigger();
    settle();
    checkFresh();
    Action(form_.get(), "mnuDim5")->trigger();
    settle();
    QCOMPARE(errors_.messages, QStringList{box});
    checkStale(kOverflow);

    // A file of those points at degree 5: Open shows the box, and the line
    // fitted before stays marked.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("far.csv"));
    form_->SaveDataFile(fileName);
    Action(form_.get(), "mnuDim1")->trigger();
    settle();
    checkFresh();
    RunHandler(form_.get(), [&] { form_->OpenDataFile(fileName); });
    settle();
    QCOMPARE(errors_.messages, QStringList{box});
    QCOMPARE(form_->coefCount(), 6);
    checkStale(kOverflow);
}

// Under the accurate solver a refused fit leaves no basis for the centred
// form: its copy is refused like the coefficients'.
void TstMainFormStaleFit::theCentredCopyIsRefusedToo() {
    Action(form_.get(), "mnuAccurate")->trigger();
    QAction* centred = Action(form_.get(), "pumCopyCentred");
    QVERIFY(centred->isEnabled());
    // Four points on two x values do not carry a cubic.
    SetPoints(*form_, {0, 1, 1, 1}, {1, 2, 3, 4});
    Action(form_.get(), "mnuDim1")->trigger();
    errors_.messages.clear();
    Action(form_.get(), "mnuDim3")->trigger();
    settle();
    QCOMPARE(errors_.messages.size(), 1);
    const QString failure = errors_.messages.first().section(QLatin1Char('\n'), 0, 0);
    checkStale(failure);

    QVERIFY(centred->isEnabled());
    QGuiApplication::clipboard()->setText(kUntouched);
    centred->trigger();
    QCOMPARE(errors_.messages.size(), 1);
    QVERIFY(errors_.messages.first().startsWith(QStringLiteral("係数をコピーできません。")));
    QCOMPARE(QGuiApplication::clipboard()->text(), kUntouched);

    errors_.messages.clear();
    Action(form_.get(), "mnuDim1")->trigger();
    settle();
    centred->trigger();
    QVERIFY(errors_.messages.isEmpty());
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("formula\t")));
    checkFresh();
}

QTEST_MAIN(TstMainFormStaleFit)
#include "tst_main_form_stale_fit.moc"
