// Copy and paste in the main window: points pasted from a spreadsheet or an
// editor into the parameter table, the tables copied as tab-separated text,
// and a plain file of number columns opened as points.

#include "modal_answers.h"
#include "tst_main_form_support.h"

#include "io/point_columns.h"
#include "io/regular_file.h"
#include "ui/settings.h"

#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>

#include <cmath>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// The sample's coefficients as the result table shows them.
const QStringList kSampleCoefTexts = {
    QStringLiteral("-1.10120495313144"), QStringLiteral("91.9250395107449"),
    QStringLiteral("-1.16721159279743"), QStringLiteral("-21.4368641024069"),
    QStringLiteral("5.42953019923425"),  QStringLiteral("-0.358927106089294"),
};

// The clipboard is one for the whole process, so text set here outlives the test that set it. A
// test that checks a copy after another copy must first make sure the old text cannot pass for the
// new one.
void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

// Columns 1 and 2 of the parameter table, row by row.
QStringList PointCells(StringGrid* grid) {
    // Row 0 holds the headings, so the points start at row 1. Each entry is the text shown, not
    // the number: the sample's first point gives "-2|80", and a value written in another form,
    // "1.50" for "1.5", would compare as different.
    QStringList cells;
    for (int row = 1; row < grid->rowCount(); ++row)
        cells << grid->cell(1, row) + QLatin1Char('|') + grid->cell(2, row);
    return cells;
}

// What a refused paste or import must leave as it was.
struct Snapshot {
    // These are the texts on display, while the counts, the flag and the measured points below
    // come from the form and its chart. Taking both sides catches a refused paste that changed the
    // data but not the table, or the table but not the data.
    QStringList cells;
    QStringList results;
    int paramCount = 0;
    int coefCount = 0;
    bool modified = false;
    QList<QPointF> measured;

    // The values fill the members by position, so their order here must follow the order of
    // declaration above. The two int members would swap without a compiler error.
    static Snapshot Of(TMainForm& form) {
        return {PointCells(ParamGrid(&form)),
                ResultTexts(&form),
                form.points().ParamCount,
                form.coefCount(),
                form.modified(),
                SeriesPoints(form.measuredSeries())};
    }
    // A failed QCOMPARE returns from this function only: the test is marked as failed, but the
    // caller goes on with its next line. As the calls are written before.compare(after), a failure
    // prints the old state as "Actual" and the new one as "Expected".
    void compare(const Snapshot& other) const {
        QCOMPARE(cells, other.cells);
        QCOMPARE(results, other.results);
        QCOMPARE(paramCount, other.paramCount);
        QCOMPARE(coefCount, other.coefCount);
        QCOMPARE(modified, other.modified);
        QCOMPARE(measured, other.measured);
    }
};

// Row i holds i and 3i, so two rows with a tab give "1\t3\n2\t6\n". All points lie on y = 3x,
// which lets a test work out the last row kept and the slope of the fit. Every row, the last one
// too, ends with a line feed.
QString NumberedRows(int count, const char* separator) {
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QString::number(i) + QLatin1String(separator) + QString::number(3 * i) + QLatin1Char('\n');
    return text;
}

}  // namespace

// Qt Test runs init() and cleanup() around every data row, so each row starts from a new form with
// the eight sample points and their degree 5 fit. A slot whose name ends in _data is no test: it
// fills the table that the slot of the same name without the ending reads through QFETCH.
class TstMainFormClipboard : public MainFormTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void popupMenusHoldTheClipboardItems();
    void wideBlockWithHeaderFillsXAndYFromTheCurrentRow();
    void oneColumnBlockFillsTheCurrentColumn_data();
    void oneColumnBlockFillsTheCurrentColumn();
    void cellThatIsNoNumberStopsThePasteNamingItsLine_data();
    void cellThatIsNoNumberStopsThePasteNamingItsLine();
    void emptyRowsOfASpreadsheetAreSkipped();
    void pasteLargerThanAFileIsRefused();
    void pastedCellIsNoLongerThanATableCell();
    void pasteKeepsNoMoreThanTheTableHolds_data();
    void pasteKeepsNoMoreThanTheTableHolds();
    void dataSetAtRowOneReplacesTheTable_data();
    void dataSetAtRowOneReplacesTheTable();
    void otherBlocksOverwriteAndKeepEveryRow_data();
    void otherBlocksOverwriteAndKeepEveryRow();
    void degreeAfterAPaste_data();
    void degreeAfterAPaste();
    void ctrlVPastesIntoTheTableAndIntoAnOpenEditor();
    void copiesGiveTabSeparatedTexts();
    void copiedTableRoundTripsThroughPaste();
    void plainColumnsFileIsOfferedAndLoaded();
    void plainColumnsQuestionCancelledChangesNothing();
    void importTakesTheDegreeAsAPasteDoes_data();
    void importTakesTheDegreeAsAPasteDoes();
    void otherFilesStayRefused_data();
    void otherFilesStayRefused();

private:
    // The column comes before the row, as in setCurrentCell() and cell() of the grid. Swapped
    // arguments still compile.
    void Paste(const QString& text, int col, int row);
    QString WriteFile(const char* name, const QByteArray& bytes);
    // Opens the file through the open dialog, then gives `answers` to the
    // dialogs that follow.
    void OpenFile(ModalAnswers& modal, const QString& path,
                  std::initializer_list<ModalAnswers::Answer> answers = {});

    // Held by pointer so that init() can give each test an empty directory of its own; resetting
    // it deletes the directory with the files written there.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TstMainFormClipboard::init() {
    InstallRecorders();
    dir_ = std::make_unique<QTemporaryDir>();
    // A failed check in init() keeps Qt Test from running the test function, so no test writes
    // into a directory that could not be made.
    QVERIFY(dir_->isValid());
    ShowForm();
    // The tooltip is one for the whole application. A notice left over from the test before is
    // dismissed here, since it could otherwise be taken for the notice of the next paste.
    QToolTip::hideText();
}

// The form goes first, then the directory, so the files a test opened are still there for as long
// as the form exists.
void TstMainFormClipboard::cleanup() {
    TearDownForm();
    dir_.reset();
}

// Pastes `text` through the pop-up item with cell (col, row) current.
void TstMainFormClipboard::Paste(const QString& text, int col, int row) {
    // The clipboard and the current cell must both be set before the trigger, because the paste
    // reads its text from the one and its start from the other. The table and the error list can
    // be checked as soon as this returns; the tooltip is waited for with QTRY_VERIFY.
    SetClipboard(text);
    ParamGrid(form_.get())->setCurrentCell(col, row);
    Action(form_.get(), "pumPaste")->trigger();
}

// The file is opened without the Text flag, so CR LF pairs and NUL bytes reach the disk as given.
// A function that returns a value cannot use QVERIFY, hence qFatal, which ends the whole run. The
// QFile closes on return, so the form reads a complete file.
QString TstMainFormClipboard::WriteFile(const char* name, const QByteArray& bytes) {
    const QString path = dir_->filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", name);
    return path;
}

// The answers have to be queued before the trigger, since the dialogs run inside it and the call
// comes back only when they are closed. They are used in the order added: the file name first,
// then one answer for each dialog after it.
void TstMainFormClipboard::OpenFile(ModalAnswers& modal, const QString& path,
                                    std::initializer_list<ModalAnswers::Answer> answers) {
    modal.add(ModalAnswers::TypeFileName(path));
    for (const ModalAnswers::Answer& answer : answers) modal.add(answer);
    Action(form_.get(), "mnuOpen")->trigger();
}

// A pasted cell longer than a cell of the table can be is no number: the
// reader's limit is the cell editor's.
void TstMainFormClipboard::pastedCellIsNoLongerThanATableCell() {
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    // The cell editor exists only while a cell is being edited, so F2 opens one to read its length
    // limit. It is closed again below, before the pastes.
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(grid->inplaceEditor());
    QCOMPARE(static_cast<std::size_t>(grid->inplaceEditor()->maxLength()), kMaxCellCharacters);
    grid->closeInplaceEditor();

    // Zeros followed by a 7 make a cell of exactly the greatest length whose value is still 7. The
    // second paste puts one more 0 in front: the value would be the same, so only the length can
    // be the reason for refusing it.
    const QString longest =
        QString(static_cast<qsizetype>(kMaxCellCharacters) - 1, QLatin1Char('0')) + QLatin1Char('7');
    Paste(QStringLiteral("1\t") + longest + QLatin1Char('\n'), 1, 1);
    QCOMPARE(errors_.messages, QStringList{});
    QCOMPARE(form_->points().Y(1), 7.0L);
    Paste(QStringLiteral("1\t0") + longest + QLatin1Char('\n'), 1, 1);
    QCOMPARE(errors_.messages.size(), 1);
    // Only the start of the message is compared, because the cell it quotes is a long run of
    // zeros.
    QVERIFY2(errors_.messages.at(0).startsWith(QStringLiteral("貼り付け: 1 行目: '0000")),
             qPrintable(errors_.messages.at(0)));
}

void TstMainFormClipboard::popupMenusHoldTheClipboardItems() {
    auto* pumRow = Child<QMenu>(form_.get(), "pumRow");
    const QList<QAction*> items = pumRow->actions();
    // The order in the menu is part of the check: the separator at index 3 divides the first three
    // items from the two clipboard items.
    QCOMPARE(items.size(), 6);
    QVERIFY(items.at(3)->isSeparator());
    QCOMPARE(items.at(4), Action(form_.get(), "pumCopyTable"));
    QCOMPARE(items.at(5), Action(form_.get(), "pumPaste"));
    QCOMPARE(items.at(4)->text(), QStringLiteral("表をコピー(&T)"));
    QCOMPARE(items.at(5)->text(), QStringLiteral("貼り付け(&P)"));
    QCOMPARE(items.at(5)->shortcut(), QKeySequence(QKeySequence::Paste));

    auto* pumResolved = Child<QMenu>(form_.get(), "pumResolved");
    // Only the first two items and the last one are fixed here; items may be added between them
    // without breaking this test.
    QCOMPARE(pumResolved->actions().mid(0, 2),
             (QList<QAction*>{Action(form_.get(), "pumCopyCoef"), Action(form_.get(), "pumCopyCentred")}));
    QCOMPARE(pumResolved->actions().last(), Action(form_.get(), "pumUncertainty"));
    QCOMPARE(Action(form_.get(), "pumCopyCoef")->text(), QStringLiteral("係数をコピー(&C)"));

    // A right click on the result table opens its menu.
    StringGrid* results = ResultGrid(form_.get());
    // visualRect() answers in the coordinates of the viewport, so the event goes to the viewport
    // and the global position is mapped from there as well. Model index (1, 0) is row 1, column 0.
    const QPoint at = results->visualRect(results->model()->index(1, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, results->viewport()->mapToGlobal(at));
    QApplication::sendEvent(results->viewport(), &click);
    QTRY_VERIFY(pumResolved->isVisible());
    // An open pop-up menu grabs mouse and keyboard, so it is closed before another test needs
    // them.
    pumResolved->hide();
}

void TstMainFormClipboard::wideBlockWithHeaderFillsXAndYFromTheCurrentRow() {
    // The spy is made after the form is shown, so it counts only the changes that the paste
    // causes.
    QSignalSpy refits(&form_->chartModel(), &chart::ChartModel::changed);
    const QStringList before = PointCells(ParamGrid(form_.get()));
    // Twelve rows from row 2 need five rows more than the eight there are;
    // the current column (y) does not matter for a wide block.
    QString block = QStringLiteral("時間\t値\t備考\n");
    // The row for i = 3 is "1.5\t9\tnote 3". The third cell is no number and has a space in it,
    // yet the block is accepted: with tabs as separators the space starts no new column, and the
    // text of a column left out is not read as a number.
    for (int i = 1; i <= 12; ++i) block += QStringLiteral("%1\t%2\tnote %3\n").arg(i * 0.5).arg(i * i).arg(i);
    Paste(block, 2, 2);

    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    StringGrid* grid = ParamGrid(form_.get());
    // Row 1 stays and twelve rows follow from row 2, which makes 2 + 12 - 1 = 13 points. The
    // heading line of the block is not counted as a row. The grid has one row more than the
    // points, for its own headings.
    QCOMPARE(form_->points().ParamCount, 13);
    QCOMPARE(grid->rowCount(), 14);
    QCOMPARE(grid->cell(0, 13), QStringLiteral(" 0013"));
    // Of the old rows only the first survives; the other seven are overwritten. The expected texts
    // are built with the same arg() calls as the block.
    QStringList expected{before.at(0)};
    for (int i = 1; i <= 12; ++i) expected << QStringLiteral("%1|%2").arg(i * 0.5).arg(i * i);
    QCOMPARE(PointCells(grid), expected);
    // The last row of the block, i = 12, lands in table row 13 with x = 12 * 0.5 and y = 12 * 12.
    QCOMPARE(form_->points().X(13), 6.0L);
    QCOMPARE(form_->points().Y(13), 144.0L);
    QVERIFY(form_->modified());

    // One refit over the new points: the chart shows them all.
    QCOMPARE(refits.count(), 1);
    QCOMPARE(form_->measuredSeries().count(), 13);
    // The first six results are the coefficients. They must no longer be those of the sample,
    // which shows that the fit was worked out again and not only the table filled.
    QVERIFY(ResultTexts(form_.get()).mid(0, 6) != kSampleCoefTexts);
    // The table keeps one selected cell, where the paste began.
    QCOMPARE(grid->currentCol(), 2);
    QCOMPARE(grid->currentRow(), 2);
    QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 1);
    // The third column was left out, and the window says so.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(),
             QStringLiteral("3 列のうち最初の 2 列を x と y にしました\n表は 13 点になりました"));
}

void TstMainFormClipboard::oneColumnBlockFillsTheCurrentColumn_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("notice");
    // Rows 7 and 8 take the first two numbers and row 9 is added for the third. A new row has 0 in
    // the column that was not pasted, hence "12|0". The heading "x" is skipped and the CR LF line
    // ends leave nothing in the cells.
    QTest::newRow("x from row 7, one row added")
        << 1 << QStringLiteral("x\r\n10\r\n11\r\n12\r\n")
        << QStringList{"-2|80", "0|3", "1|62", "2|93", "4|-10", "5|28", "10|122", "11|162", "12|0"}
        << QStringLiteral("表は 9 点になりました");
    // One column at row 1 is no data set of its own: the rows below stay.
    QTest::newRow("y from row 1, blanks and a decimal point")
        << 2 << QStringLiteral("  1.50\n2e1\n")
        << QStringList{"-2|1.5", "0|20", "1|62", "2|93", "4|-10", "5|28", "6|122", "8|162"}
        << QStringLiteral("表は 8 点になりました\n貼り付けた行の下に元の 6 行が残っています");
}

void TstMainFormClipboard::oneColumnBlockFillsTheCurrentColumn() {
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    QFETCH(QString, notice);
    // The start row is not a column of the test data but follows from col: the x case starts at
    // row 7, the y case at row 1. A new data row with another start needs this line changed.
    const int row = col == 1 ? 7 : 1;
    Paste(text, col, row);
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    QCOMPARE(PointCells(ParamGrid(form_.get())), cells);
    QCOMPARE(form_->points().ParamCount, cells.size());
    QVERIFY(form_->modified());
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), notice);
    // The note stays inside the window, clear of the fit-quality line.
    QWidget* tip = nullptr;
    // QTipLabel is a private class of Qt with no public header, so the tooltip's widget is found
    // by class name among the top-level widgets. Its geometry is needed below, and QToolTip gives
    // only the text.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
    QVERIFY(tip);
    const auto* line = Child<QWidget>(form_.get(), "lblFitQuality");
    QVERIFY2(form_->frameGeometry().contains(tip->frameGeometry()), "inside the window");
    // A tooltip is a window of its own with its frame in screen coordinates, so the rectangle of
    // the line is mapped to the screen before the two are compared.
    QVERIFY(!tip->frameGeometry().intersects(QRect(line->mapToGlobal(QPoint(0, 0)), line->size())));
}

// Line numbers in the messages count from the first line of the text, heading included. The row
// with the NUL gives its length, 10, because the text would otherwise end at the NUL; in "\0005"
// the escape takes three digits, so the 5 is a character of its own.
void TstMainFormClipboard::cellThatIsNoNumberStopsThePasteNamingItsLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("a letter") << QStringLiteral("x,y\n1,2\n3,4\n5,a\n7,8\n9,10\n11,12\n13,14\n15,16\n17,18\n")
                              << QStringLiteral("貼り付け: 4 行目: 'a' は浮動小数点数ではありません");
    // The message shows the NUL and goes on after it.
    QTest::newRow("a NUL") << QString::fromUtf8("1\t2\n3\t4\0005\n", 10)
                           << QStringLiteral("貼り付け: 2 行目: '4\\x005' は浮動小数点数ではありません");
    // The quoted cell is cut at the lone CR, and the message shows the opening quote as part of
    // the cell: quotes do not hold a cell together here.
    QTest::newRow("a line break inside a cell")
        << QStringLiteral("1,2\n3,\"4\r5\"\n")
        << QStringLiteral("貼り付け: 2 行目: '\"4' は浮動小数点数ではありません");
    // In a single column an empty line is an error, since skipping it would move every later
    // number up one row against the column beside it. Between rows of two columns an empty line is
    // skipped, as emptyRowsOfASpreadsheetAreSkipped() checks.
    QTest::newRow("an empty line inside one column")
        << QStringLiteral("1\n2\n\n3\n") << QStringLiteral("貼り付け: 3 行目: 数値がありません");
    QTest::newRow("nothing to paste")
        << QStringLiteral(" \n\t\n") << QStringLiteral("貼り付け: 数値の行がありません");
}

void TstMainFormClipboard::cellThatIsNoNumberStopsThePasteNamingItsLine() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Taken before the paste, because the comparison below is between this state and the one after
    // the refusal.
    const Snapshot before = Snapshot::Of(*form_);
    QSignalSpy refits(&form_->chartModel(), &chart::ChartModel::changed);
    Paste(text, 1, 1);

    QCOMPARE(errors_.messages, QStringList{message});
    before.compare(Snapshot::Of(*form_));
    // No change signal at all: the numbers are not put in and then taken back, which the snapshot
    // alone would not show.
    QCOMPARE(refits.count(), 0);
}

// A spreadsheet copies an empty row between two rows as a line of tabs: no
// point, and no reason to refuse the rows around it.
void TstMainFormClipboard::emptyRowsOfASpreadsheetAreSkipped() {
    // Both kinds of empty line are in this block, one with a tab and one with nothing, next to
    // each other. Two rows would be joined wrongly if either of them counted as a point.
    Paste(QStringLiteral("x\ty\n1\t10\n\t\n\n2\t20\n3\t30\n"), 1, 1);
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    // A data set at the first row: the three points are the whole table.
    QCOMPARE(PointCells(ParamGrid(form_.get())), (QStringList{"1|10", "2|20", "3|30"}));
}

// The clipboard holds no more than a file the program would open, and says
// so the same way. The limit counts the bytes of the text as UTF-8: here
// three bytes a character.
void TstMainFormClipboard::pasteLargerThanAFileIsRefused() {
    const Snapshot before = Snapshot::Of(*form_);
    // The smallest number of three-byte characters that passes the limit: 33554432 / 3 is
    // 11184810, one more makes 11184811 characters, or 33554433 bytes, one byte too many. Counted
    // in characters, the text would be far below the limit.
    const qsizetype characters = static_cast<qsizetype>(kMaxFileBytes / 3 + 1);
    Paste(QString(characters, QChar(0x6E2C)), 1, 1);
    QCOMPARE(errors_.messages,
             QStringList{QStringLiteral("貼り付け は %1 バイトあり、上限の 33554432 バイトを超えています")
                             .arg(3 * characters)});
    before.compare(Snapshot::Of(*form_));

    // At the limit it is read: here, rows of "1,2" with their line ends.
    errors_.messages.clear();
    // Each row is four bytes, so 33554432 / 4 = 8388608 rows fill the limit to the last byte. The
    // text is accepted and then cut to the 1000 rows the table holds, so passing the size check
    // does not mean that every row is kept.
    QString rows = QStringLiteral("1,2\n").repeated(static_cast<qsizetype>(kMaxFileBytes / 4));
    Paste(rows, 1, 1);
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    QCOMPARE(form_->points().ParamCount, kMaxPoints);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(),
             QStringLiteral("%1 行のうち最初の 1000 行を読み込みました (表は 1000 行まで)\n"
                            "表は 1000 点になりました")
                 .arg(kMaxFileBytes / 4));
}

// The three rows stand around the limit: more rows than the table holds, as many as it holds but
// started one row too low, and an exact fit, whose notice says nothing of rows left out.
void TstMainFormClipboard::pasteKeepsNoMoreThanTheTableHolds_data() {
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("notice");
    QTest::newRow("1500 rows at row 1")
        << 1 << 1500
        << QStringLiteral(
               "1500 行のうち最初の 1000 行を読み込みました (表は 1000 行まで)\n"
               "表は 1000 点になりました");
    // From row 2 there is room for 1000 - 2 + 1 = 999 rows, so the last line is dropped although
    // the block alone would fit.
    QTest::newRow("1000 rows at row 2")
        << 2 << 1000
        << QStringLiteral(
               "1000 行のうち最初の 999 行を読み込みました (表は 1000 行まで)\n"
               "表は 1000 点になりました");
    QTest::newRow("1000 rows at row 1") << 1 << 1000 << QStringLiteral("表は 1000 点になりました");
}

void TstMainFormClipboard::pasteKeepsNoMoreThanTheTableHolds() {
    QFETCH(int, startRow);
    QFETCH(int, lines);
    QFETCH(QString, notice);
    QSignalSpy refits(&form_->chartModel(), &chart::ChartModel::changed);
    Paste(NumberedRows(lines, " "), 1, startRow);

    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    QCOMPARE(form_->points().ParamCount, kMaxPoints);
    StringGrid* grid = ParamGrid(form_.get());
    QCOMPARE(grid->rowCount(), kMaxPoints + 1);
    // The number of the line that ends up in the last table row. Starting at row 1 it is 1000,
    // giving the cells "1000" and "3000"; starting at row 2 it is 999, giving "999" and "2997".
    const int lastLine = kMaxPoints - startRow + 1;
    QCOMPARE(grid->cell(1, kMaxPoints), QString::number(lastLine));
    QCOMPARE(grid->cell(2, kMaxPoints), QString::number(3 * lastLine));
    // A full table must not offer to add another row.
    QVERIFY(!Action(form_.get(), "tbtnAdd")->isEnabled());
    QCOMPARE(refits.count(), 1);
    QCOMPARE(form_->measuredSeries().count(), kMaxPoints);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), notice);
}

// These blocks have at least two rows and two columns and start at row 1, which makes them a data
// set of their own. The y column is current in some of them to show that it has no effect on a
// wide block.
void TstMainFormClipboard::dataSetAtRowOneReplacesTheTable_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("notice");
    const QString six = NumberedRows(6, "\t");
    const QStringList sixCells{"1|3", "2|6", "3|9", "4|12", "5|15", "6|18"};
    QTest::newRow("6 rows over the 8 of the sample, x current")
        << 1 << six << sixCells << QStringLiteral("表は 6 点になりました");
    QTest::newRow("6 rows, y current") << 2 << six << sixCells << QStringLiteral("表は 6 点になりました");
    // Two rows are the smallest data set that replaces the table. A single row of two columns at
    // the same place leaves the rows below, see otherBlocksOverwriteAndKeepEveryRow_data().
    QTest::newRow("2 rows with a header, commas")
        << 1 << QStringLiteral("t,v\n0.5,7\n1.5,9\n") << QStringList{"0.5|7", "1.5|9"}
        << QStringLiteral("表は 2 点になりました");
    QString threeColumns;
    for (int i = 1; i <= 10; ++i) threeColumns += QStringLiteral("%1 %2 %3\n").arg(i).arg(3 * i).arg(-i);
    // More rows than the sample has, so here the table grows instead of shrinking. The third
    // number of each line, -i, must not turn up in any cell.
    QTest::newRow("10 rows of 3 columns")
        << 2 << threeColumns
        << QStringList{"1|3", "2|6", "3|9", "4|12", "5|15", "6|18", "7|21", "8|24", "9|27", "10|30"}
        << QStringLiteral("3 列のうち最初の 2 列を x と y にしました\n表は 10 点になりました");
}

// A data set pasted at the first row is what the fit uses, and only it: no
// old row stays below it.
void TstMainFormClipboard::dataSetAtRowOneReplacesTheTable() {
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    QFETCH(QString, notice);
    QSignalSpy refits(&form_->chartModel(), &chart::ChartModel::changed);
    Paste(text, col, 1);
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    StringGrid* grid = ParamGrid(form_.get());
    QCOMPARE(PointCells(grid), cells);
    QCOMPARE(form_->points().ParamCount, cells.size());
    QCOMPARE(grid->rowCount(), cells.size() + 1);
    QCOMPARE(form_->measuredSeries().count(), cells.size());
    // Dropping the old rows and filling in the new ones count as one change, so the chart is not
    // drawn from a half-replaced table in between.
    QCOMPARE(refits.count(), 1);
    QVERIFY(form_->modified());
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentCol(), col);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), notice);
}

// Each row misses one condition of a data set: it does not start at row 1, or has one column, or
// one row. The second line of the notice counts the old rows below the paste and is left out when
// there are none.
void TstMainFormClipboard::otherBlocksOverwriteAndKeepEveryRow_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("notice");
    // Six rows from row 2 end at row 7, so one of the eight old rows is left below, and row 1
    // above keeps its point without being mentioned.
    QTest::newRow("6 rows at row 2")
        << 1 << 2 << NumberedRows(6, "\t")
        << QStringList{"-2|80", "1|3", "2|6", "3|9", "4|12", "5|15", "6|18", "8|162"}
        << QStringLiteral("表は 8 点になりました\n貼り付けた行の下に元の 1 行が残っています");
    QTest::newRow("one copied number at row 1")
        << 2 << 1 << QStringLiteral("42\n")
        << QStringList{"-2|42", "0|3", "1|62", "2|93", "4|-10", "5|28", "6|122", "8|162"}
        << QStringLiteral("表は 8 点になりました\n貼り付けた行の下に元の 7 行が残っています");
    QTest::newRow("one row of two columns at row 1")
        << 1 << 1 << QStringLiteral("7\t70\n")
        << QStringList{"7|70", "0|3", "1|62", "2|93", "4|-10", "5|28", "6|122", "8|162"}
        << QStringLiteral("表は 8 点になりました\n貼り付けた行の下に元の 7 行が残っています");
    // Only the x values of rows 1 to 3 change, their y values stay, and 8 - 3 = 5 old rows are
    // left below.
    QTest::newRow("a column of 3 at row 1")
        << 1 << 1 << QStringLiteral("10\n11\n12\n")
        << QStringList{"10|80", "11|3", "12|62", "2|93", "4|-10", "5|28", "6|122", "8|162"}
        << QStringLiteral("表は 8 点になりました\n貼り付けた行の下に元の 5 行が残っています");
    // The block starts at the last row and runs past it: 8 + 2 - 1 = 9 points. It has two columns,
    // so it fills x and y although y is current.
    QTest::newRow("2 rows at the last row")
        << 2 << 8 << QStringLiteral("1 2\n3 4\n")
        << QStringList{"-2|80", "0|3", "1|62", "2|93", "4|-10", "5|28", "6|122", "1|2", "3|4"}
        << QStringLiteral("表は 9 点になりました");
}

// Any other block overwrites from the current cell and never removes a row.
void TstMainFormClipboard::otherBlocksOverwriteAndKeepEveryRow() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    QFETCH(QString, notice);
    Paste(text, col, row);
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    QCOMPARE(PointCells(ParamGrid(form_.get())), cells);
    QCOMPARE(form_->points().ParamCount, cells.size());
    QCOMPARE(form_->measuredSeries().count(), cells.size());
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), notice);
}

// coefCount is the degree plus one: 2 stands for a line, 6 for degree 5, and 1 for a constant
// alone.
void TstMainFormClipboard::degreeAfterAPaste_data() {
    QTest::addColumn<bool>("afterNew");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("coefCount");
    // After New the degree list is empty; the pasted points allow a line.
    QTest::newRow("New, then a data set") << true << 1 << 1 << NumberedRows(6, "\t") << 2;
    // Three different x values would allow degree 2, but with no degree chosen before, the paste
    // goes only as far as a line.
    QTest::newRow("New, then a column of x") << true << 1 << 1 << QStringLiteral("1\n2\n3\n") << 2;
    // Pasting only y leaves the x values as New set them. They are all the same, so no line can be
    // fitted and the single coefficient remains.
    QTest::newRow("New, then y only: one x") << true << 2 << 1 << QStringLiteral("5\n6\n") << 1;
    // The user's degree 5 stays where the points allow it ...
    QTest::newRow("degree 5 kept") << false << 1 << 1 << NumberedRows(6, "\t") << 6;
    // ... and is lowered where they do not.
    QTest::newRow("degree 5 lowered") << false << 2 << 1 << NumberedRows(4, "\t") << 4;
}

// One rule after every paste: the degree the user chose where the new points
// allow it, at least 1 where they allow a line.
void TstMainFormClipboard::degreeAfterAPaste() {
    QFETCH(bool, afterNew);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(int, coefCount);
    // These checks fix the starting point: if New left a degree chosen, the cases after New would
    // no longer test how a degree is picked from nothing.
    if (afterNew) {
        Action(form_.get(), "mnuNew")->trigger();
        QCOMPARE(form_->coefCount(), 1);
        QCOMPARE(DegreeCombo(form_.get())->count(), 0);
    }
    Paste(text, col, row);
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    QCOMPARE(form_->coefCount(), coefCount);
    QComboBox* combo = DegreeCombo(form_.get());
    // Degree 0 is not in the list, so with one coefficient the box shows no text and no degree
    // item in the menu is checked. Both places must agree with coefCount().
    QCOMPARE(combo->currentText(), coefCount > 1 ? QString::number(coefCount - 1) : QString());
    QCOMPARE(CheckedDegreeItems(form_.get()), coefCount > 1 ? QList<int>{coefCount - 1} : QList<int>{});
    // The fit shown is of that degree: a line through (i, 3i) has the slope 3.
    if (coefCount == 2 && text.contains(QLatin1Char('\t'))) {
        // Result row 1 is the constant term, so the slope is in row 2. The search for a tab leaves
        // out the case where only x was pasted, because its points do not follow y = 3x.
        const double slope = ResultGrid(form_.get())->cell(1, 2).toDouble();
        QVERIFY2(std::abs(slope - 3) < 1e-5, qPrintable(ResultGrid(form_.get())->cell(1, 2)));
    }
}

void TstMainFormClipboard::ctrlVPastesIntoTheTableAndIntoAnOpenEditor() {
    StringGrid* grid = ParamGrid(form_.get());
    SetClipboard(QStringLiteral("7\t70\n8\t80\n"));
    grid->setFocus();
    grid->setCurrentCell(1, 3);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(grid->cell(1, 3), QStringLiteral("7"));
    QCOMPARE(grid->cell(2, 4), QStringLiteral("80"));
    // The shortcut must not be taken for typing, which would open an editor in the cell.
    QVERIFY(!grid->inplaceEditor());

    // In the open editor the keys paste into the cell's own text.
    SetClipboard(QStringLiteral("25"));
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = grid->inplaceEditor();
    QVERIFY(editor);
    // End puts the cursor behind the "7" and drops any selection, so the paste adds to the text
    // and gives "725" instead of replacing it.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(grid->cell(1, 3), QStringLiteral("725"));
    // The points follow the text while the editor is still open; the edit does not have to be
    // finished first.
    QCOMPARE(form_->points().X(3), 725.0L);
    QCOMPARE(grid->cell(1, 4), QStringLiteral("8"));

    // Lines on the clipboard go to the table, from the editor's cell down.
    SetClipboard(QStringLiteral("-1\r\n-2\r\n"));
    // The line breaks decide where the text goes: "25" went into the editor, this goes into the
    // table. The paste closes the editor, so the pointer must not be used after this line.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!grid->inplaceEditor());
    QCOMPARE(grid->cell(1, 3), QStringLiteral("-1"));
    QCOMPARE(grid->cell(1, 4), QStringLiteral("-2"));
    // One column was pasted with x current, so the y value from the first paste is still there.
    QCOMPARE(grid->cell(2, 4), QStringLiteral("80"));
    QCOMPARE(form_->points().X(4), -2.0L);
}

void TstMainFormClipboard::copiesGiveTabSeparatedTexts() {
    StringGrid* grid = ParamGrid(form_.get());
    // Ctrl+C in the point table: the current cell.
    grid->setFocus();
    grid->setCurrentCell(2, 3);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), QStringLiteral("62"));

    // The whole table with its header row.
    Action(form_.get(), "pumCopyTable")->trigger();
    QCOMPARE(ClipboardText(),
             QStringLiteral("入力x\t出力y\n-2\t80\n0\t3\n1\t62\n2\t93\n"
                            "4\t-10\n5\t28\n6\t122\n8\t162\n"));

    // The coefficients in use, by Ctrl+C in the result table and by its item.
    QString coefficients;
    // k is both the index in the list and the degree printed, so the first line is "0次", a tab and
    // "-1.10120495313144". arg() is applied before the value is joined on.
    for (int k = 0; k < kSampleCoefTexts.size(); ++k)
        coefficients += QStringLiteral("%1次\t").arg(k) + kSampleCoefTexts.at(k) + QLatin1Char('\n');
    StringGrid* results = ResultGrid(form_.get());
    results->setFocus();
    results->setCurrentCell(1, 3);
    // Emptied so that the comparison below can only pass if the key really copies; the same is
    // done again before the menu item, which should give the same text.
    SetClipboard(QString());
    QTest::keyClick(results, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), coefficients);
    SetClipboard(QString());
    Action(form_.get(), "pumCopyCoef")->trigger();
    QCOMPARE(ClipboardText(), coefficients);

    // Degree 2 copies three.
    DegreeCombo(form_.get())->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by the
    // user, so it is sent by hand. Index 1 is degree 2, as the list starts at degree 1.
    emit DegreeCombo(form_.get())->activated(1);
    Action(form_.get(), "pumCopyCoef")->trigger();
    // Each line ends with a line feed, so the split leaves an empty last part that must not be
    // counted.
    const QStringList lines = ClipboardText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(2).startsWith(QStringLiteral("2次\t")));

    // Copying selects nothing more than the one cell.
    QCOMPARE(results->selectionModel()->selectedIndexes().size(), 1);
    // Neither copying nor choosing another degree counts as a change to the data.
    QVERIFY(!form_->modified());
}

// The copied text starts with the table's headings, and the paste has to skip them. New leaves two
// points, so the eight rows that come back must all be from the clipboard.
void TstMainFormClipboard::copiedTableRoundTripsThroughPaste() {
    Action(form_.get(), "pumCopyTable")->trigger();
    const QString copied = ClipboardText();
    Action(form_.get(), "mnuNew")->trigger();
    QCOMPARE(form_->points().ParamCount, 2);
    Paste(copied, 2, 1);
    QCOMPARE(PointCells(ParamGrid(form_.get())),
             (QStringList{"-2|80", "0|3", "1|62", "2|93", "4|-10", "5|28", "6|122", "8|162"}));
}

void TstMainFormClipboard::plainColumnsFileIsOfferedAndLoaded() {
    // The file starts with a UTF-8 byte order mark, has a heading line and a column of letters,
    // and ends its lines with CR LF. None of these may keep it from being read as points.
    const QString path = WriteFile("measured.csv",
                                   QByteArray("\xEF\xBB\xBF"
                                              "time,volt,note\r\n"
                                              "0,1.5,a\r\n1,3.5,b\r\n2,5.5,c\r\n3,7.5,d\r\n"));
    // The user's degree 1 stays: four points allow it.
    DegreeCombo(form_.get())->setCurrentIndex(0);
    emit DegreeCombo(form_.get())->activated(0);
    QCOMPARE(form_->coefCount(), 2);
    // Titles, axis title and colour are kept for comparison below: reading plain columns replaces
    // the points and leaves the look of the chart alone.
    const QStringList title = form_->chartModel().titleLines();
    const QString xTitle = form_->chartModel().bottomAxis().title();
    const Colour gradient = form_->chartModel().gradientStartColour();

    ModalAnswers modal;
    OpenFile(modal, path, {ModalAnswers::Click(QMessageBox::Ok)});
    QVERIFY(modal.allUsed());
    QVERIFY(modal.unexpected().isEmpty());
    // The order counts: the question comes after the file was chosen, and no other dialog opens.
    QCOMPARE(modal.seen(), (QStringList{"OpenDialog1", "PointColumnsQuestion"}));
    const MessageBoxSeen& question = modal.messageBoxes().at(0);
    QCOMPARE(question.text,
             QStringLiteral("このファイルはデータファイルではありません。数値の列として読み込みますか？"));
    QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY(errors_.messages.isEmpty());

    QCOMPARE(PointCells(ParamGrid(form_.get())), (QStringList{"0|1.5", "1|3.5", "2|5.5", "3|7.5"}));
    QCOMPARE(form_->coefCount(), 2);
    QCOMPARE(DegreeCombo(form_.get())->currentText(), QStringLiteral("1"));
    // The points now in the table are in no data file yet, so the form counts as modified, unlike
    // after opening nothing but a data file would suggest.
    QVERIFY(form_->modified());
    QCOMPARE(form_->measuredSeries().count(), 4);
    // The points lie on y = 1.5 + 2x.
    QCOMPARE(ResultGrid(form_.get())->cell(1, 1), QStringLiteral("1.5"));
    QCOMPARE(ResultGrid(form_.get())->cell(1, 2), QStringLiteral("2"));
    QCOMPARE(form_->chartModel().titleLines(), title);
    QCOMPARE(form_->chartModel().bottomAxis().title(), xTitle);
    QCOMPARE(form_->chartModel().gradientStartColour(), gradient);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("3 列のうち最初の 2 列を x と y にしました"));
    // Taken, it is a file the user opened: the recent list offers it again.
    QCOMPARE(RecentFilesSetting().value(0), path);

    // Save As starts with no name: the file read was no data file.
    QString startName = QStringLiteral("unset");
    // The lambda runs inside the trigger below, while the dialog is open, and Escape closes it
    // without saving. If the dialog never opened, startName would still be "unset" and the last
    // check would fail.
    modal.add(ModalAnswers::Run([&](QDialog* d) {
        startName = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        QTest::keyClick(d, Qt::Key_Escape);
    }));
    Action(form_.get(), "mnuSaveAs")->trigger();
    QCOMPARE(startName, QString());
}

void TstMainFormClipboard::plainColumnsQuestionCancelledChangesNothing() {
    const QString path = WriteFile("plain.txt", QByteArray("1 2\n3 4\n5 7\n"));
    const Snapshot before = Snapshot::Of(*form_);
    ModalAnswers modal;
    OpenFile(modal, path, {ModalAnswers::Click(QMessageBox::Cancel)});
    QVERIFY(modal.allUsed());
    QCOMPARE(modal.seen(), (QStringList{"OpenDialog1", "PointColumnsQuestion"}));
    QVERIFY(errors_.messages.isEmpty());
    before.compare(Snapshot::Of(*form_));
    // A file that the user declined is not remembered, in contrast to the one accepted in
    // plainColumnsFileIsOfferedAndLoaded().
    QVERIFY(!RecentFilesSetting().contains(path));
}

void TstMainFormClipboard::importTakesTheDegreeAsAPasteDoes_data() {
    QTest::addColumn<bool>("afterNew");
    QTest::addColumn<int>("coefCount");
    QTest::newRow("after New: a line") << true << 2;
    QTest::newRow("degree 5 lowered to what four points allow") << false << 4;
}

void TstMainFormClipboard::importTakesTheDegreeAsAPasteDoes() {
    QFETCH(bool, afterNew);
    QFETCH(int, coefCount);
    // Without New the form still has the sample's degree 5, which four points cannot carry: they
    // allow four coefficients, degree 3. After New no degree is chosen, so the same file gives
    // only a line.
    if (afterNew) Action(form_.get(), "mnuNew")->trigger();
    const QString path = WriteFile("four.txt", QByteArray("1 2\n2 5\n3 4\n4 8\n"));
    ModalAnswers modal;
    OpenFile(modal, path, {ModalAnswers::Click(QMessageBox::Ok)});
    QVERIFY(modal.allUsed());
    QVERIFY(errors_.messages.isEmpty());
    QCOMPARE(form_->points().ParamCount, 4);
    QCOMPARE(form_->coefCount(), coefCount);
    QCOMPARE(DegreeCombo(form_.get())->currentText(), QString::number(coefCount - 1));
}

// A file must have two columns and two rows of numbers to be offered as points. A paste is less
// strict: one column or a single row is accepted there, because it can go beside or between the
// points already in the table.
void TstMainFormClipboard::otherFilesStayRefused_data() {
    // The refusal names the file, and why it is no block of points either.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("one column") << QByteArray("1\n2\n3\n") << QStringLiteral("数値の列が 2 列ありません");
    QTest::newRow("one row") << QByteArray("x,y\n1,2\n") << QStringLiteral("数値の行が 2 行ありません");
    QTest::newRow("a word among the numbers")
        << QByteArray("1,2\n3,four\n") << QStringLiteral("2 行目: 'four' は浮動小数点数ではありません");
    // The length 9 is given because the bytes hold a NUL, at which the array would otherwise end.
    // The message shows it as \x00.
    QTest::newRow("a NUL among the numbers")
        << QByteArray("1,2\n3,4\0\n", 9) << QStringLiteral("2 行目: '4\\x00' は浮動小数点数ではありません");
    QTest::newRow("prose") << QByteArray("Dear reader,\nthis is a letter.\n")
                           << QStringLiteral("2 行目: 'this is a letter.' は浮動小数点数ではありません");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("数値の行がありません");
}

void TstMainFormClipboard::otherFilesStayRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const QString path = WriteFile("other.csv", bytes);
    const Snapshot before = Snapshot::Of(*form_);
    ModalAnswers modal;
    // No further answer is queued: such a file is refused straight away, and the check of seen()
    // below fails if the question is asked after all.
    OpenFile(modal, path);
    QVERIFY(modal.allUsed());
    QCOMPARE(modal.seen(), QStringList{"OpenDialog1"});
    // One message carries both reasons, first why the file is no data file and then, in brackets,
    // why it cannot be read as columns.
    QCOMPARE(errors_.messages,
             QStringList{
                 path +
                 QStringLiteral(": このプログラムのデータファイルではありません ([基本情報] がありません)\n"
                                "数値の列としても読めません (") +
                 why + QLatin1Char(')')});
    before.compare(Snapshot::Of(*form_));
}

// With Qt Widgets in use this main() creates a QApplication, which the form, the clipboard and the
// menus need. The .moc file is included after it because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TstMainFormClipboard)
#include "tst_main_form_clipboard.moc"
