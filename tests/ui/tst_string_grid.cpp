/*
 * Drives a shown StringGrid with simulated keys, mouse events and program calls, and checks its
 * texts, current cell, selection and signals. For each test and each data row, init builds a new 3
 * by 6 grid reading "c,r" and attaches a recorder, and cleanup destroys the grid. User edits
 * should reach events_ once per change of text, while setCell and resizing should leave it empty,
 * so many tests end by checking its size. Grid coordinates are column first and count the fixed
 * row and column as 0; model indexes are row first and start at the first ordinary cell, so cell
 * (2,5) is index(4, 1).
 */
#include "ui/string_grid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using zorvell::ui::StringGrid;

namespace {

// One set-edit-text event together with what the cell held while it was handled.
struct EditEvent {
    int col;
    int row;
    QString value;
    // Read back from the grid inside the handler. When it equals value, the grid had stored the
    // text before it emitted the signal, which is the order the typing tests demand.
    QString cellAtEvent;
};

// A shown grid of 3 columns and 6 rows whose cells read "c,r".
std::unique_ptr<StringGrid> makeFilledGrid() {
    // The caller owns the grid. Filling it here, before any recorder is connected, keeps the setup
    // writes out of events_.
    auto grid = std::make_unique<StringGrid>();
    grid->setColCount(3);
    grid->setRowCount(6);
    grid->setDefaultColWidth(80);
    grid->setRowHeight(15);
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->colCount(); ++c) grid->setCell(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    // Leaves room for the whole grid without scrolling: three columns of 80 pixels and a grid line
    // each take 243 of 281, and six rows of 15 take little over 90 of 137. The mouse, page-down
    // and drawing tests need every cell in view.
    grid->resize(281, 137);
    grid->show();
    return grid;
}

// Gives a point in viewport coordinates, so mouse events must be sent to grid.viewport() and not
// to the grid. Column and row must be at least 1: the fixed cells are headers, and subtracting one
// from 0 makes an invalid index.
QPoint cellCentre(StringGrid& grid, int col, int row) {
    return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
}

}  // namespace

// QTest runs each private slot as a test, apart from init and cleanup, and calls a slot ending in
// _data first to get the rows for its namesake. The helper watchEdits stays outside the slots
// section so that it isn't run as a test.
class StringGridTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StringGrid> grid_;
    QList<EditEvent> events_;

    // Records every set-edit-text event with the cell text seen by a handler.
    void watchEdits() {
        // Called once per grid. A second call on the same grid would add a second connection and
        // every keystroke would then be counted twice.
        events_.clear();
        StringGrid* grid = grid_.get();
        // The grid is also the context object, so the connection ends with it and the captured
        // pointer is never used after cleanup has destroyed the grid.
        connect(grid, &StringGrid::setEditText, grid, [this, grid](int col, int row, const QString& value) {
            events_.append({col, row, value, grid->cell(col, row)});
        });
    }

private slots:
    void init() {
        grid_ = makeFilledGrid();
        // Focus, mouse positions and grabbed pixels depend on a window that is really shown. If
        // the wait fails, QVERIFY leaves init at once and QTest skips the test function.
        QVERIFY(QTest::qWaitForWindowExposed(grid_.get()));
        watchEdits();
    }
    void cleanup() { grid_.reset(); }

    // One row for each region: the corner, each header and both ends of the ordinary cells. The
    // corner matters by itself, as neither the model's cells nor its header sections include it.
    void cellsReadBackFixedIncluded_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::newRow("corner") << 0 << 0;
        QTest::newRow("fixed row") << 2 << 0;
        QTest::newRow("fixed column") << 0 << 5;
        QTest::newRow("first cell") << 1 << 1;
        QTest::newRow("last cell") << 2 << 5;
    }
    void cellsReadBackFixedIncluded() {
        QFETCH(int, col);
        QFETCH(int, row);
        // Leading blanks and text outside Latin-1 must come back exactly, so storing a text may
        // neither trim nor convert it.
        grid_->setCell(col, row, QStringLiteral("  次数"));
        QCOMPARE(grid_->cell(col, row), QStringLiteral("  次数"));
        // No other cell changed.
        for (int r = 0; r < grid_->rowCount(); ++r)
            for (int c = 0; c < grid_->colCount(); ++c)
                if (c != col || r != row) QCOMPARE(grid_->cell(c, r), QStringLiteral("%1,%2").arg(c).arg(r));
    }

    void fixedCellsShowAsHeaders() {
        // Row 0 labels the columns and column 0 labels the rows, so they stay in view.
        const QAbstractItemModel* model = grid_->model();
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->rowCount(), 5);
        // Sections count from 0 after the fixed cell, so section 1 is grid column 2 and its title
        // is cell (2,0). In the same way vertical section 4 is grid row 5, titled by cell (0,5).
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("2,0"));
        QCOMPARE(model->headerData(4, Qt::Vertical).toString(), QStringLiteral("0,5"));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("1,1"));
    }

    // Valid columns are 0 to 2 and rows 0 to 5. Each row breaks one limit by the smallest step,
    // with the other coordinate kept valid.
    void cellsOutsideTheGridAreIgnored_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::newRow("column past end") << 3 << 1;
        QTest::newRow("row past end") << 1 << 6;
        QTest::newRow("negative column") << -1 << 1;
        QTest::newRow("negative row") << 1 << -1;
    }
    void cellsOutsideTheGridAreIgnored() {
        QFETCH(int, col);
        QFETCH(int, row);
        // Writing outside must not enlarge the grid, and reading the same place gives an empty
        // string and no failure.
        grid_->setCell(col, row, QStringLiteral("x"));
        QCOMPARE(grid_->cell(col, row), QString());
        QCOMPARE(grid_->colCount(), 3);
        QCOMPARE(grid_->rowCount(), 6);
    }

    void resizingKeepsTexts_data() {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::newRow("more rows") << 3 << 1001;
        QTest::newRow("fewer rows") << 3 << 3;
        // One row in the grid means none in the model, since row 0 is only the header.
        QTest::newRow("header row only") << 3 << 1;
        QTest::newRow("more columns") << 5 << 6;
        QTest::newRow("fewer columns") << 2 << 6;
        QTest::newRow("both change") << 4 << 2;
    }
    void resizingKeepsTexts() {
        QFETCH(int, cols);
        QFETCH(int, rows);
        grid_->setColCount(cols);
        grid_->setRowCount(rows);
        QCOMPARE(grid_->colCount(), cols);
        QCOMPARE(grid_->rowCount(), rows);
        QCOMPARE(grid_->model()->columnCount(), cols - 1);
        QCOMPARE(grid_->model()->rowCount(), rows - 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                // A text survives if its cell lies in both the old 3 by 6 grid and the new one.
                // With 4 columns and 2 rows, (2,1) keeps "2,1" while (3,1) is new and empty.
                const QString old = c < 3 && r < 6 ? QStringLiteral("%1,%2").arg(c).arg(r) : QString();
                QCOMPARE(grid_->cell(c, r), old);
            }
        }
        // Cells dropped by a shrink come back empty.
        grid_->setColCount(3);
        grid_->setRowCount(6);
        // Cell (2,5) is the last of the original grid, so a shrink in either direction loses it.
        // Of the data rows only "more rows" (3 by 1001) and "more columns" (5 by 6) never dropped
        // it; 4 by 2 had the column but not the row.
        QCOMPARE(grid_->cell(2, 5), cols > 2 && rows > 5 ? QStringLiteral("2,5") : QString());
        QVERIFY(events_.isEmpty());
    }

    void shrinkingMovesTheCurrentCellIntoTheGrid() {
        grid_->setCurrentCell(2, 5);
        // Three rows leave row 2 as the last, so the current cell goes from row 5 to row 2 and
        // keeps its column.
        grid_->setRowCount(3);
        QCOMPARE(grid_->currentRow(), 2);
        QCOMPARE(grid_->currentCol(), 2);
    }

    void aNewGridHasACurrentCell() {
        // Made apart from grid_, and neither filled nor shown, to prove that the current cell
        // (1,1) comes from setting the size alone and not from a click, focus or setCurrentCell.
        StringGrid grid;
        grid.setColCount(3);
        grid.setRowCount(9);
        QCOMPARE(grid.currentCol(), 1);
        QCOMPARE(grid.currentRow(), 1);
    }

    void columnWidths() {
        grid_->setColWidth(0, 40);
        grid_->setColWidth(1, 179);
        QCOMPARE(grid_->colWidth(0), 40);
        QCOMPARE(grid_->colWidth(1), 179);
        QCOMPARE(grid_->colWidth(2), 80);
        // The fixed column is as wide as set, plus its grid line.
        QCOMPARE(grid_->verticalHeader()->width(), 41);
        // The distance between two column starts includes the grid line: 179 + 1 = 180.
        QCOMPARE(grid_->columnViewportPosition(1) - grid_->columnViewportPosition(0), 180);
        // A new default replaces the widths set one by one, 40 and 179 here, and reaches the fixed
        // column too.
        grid_->setDefaultColWidth(100);
        for (int c = 0; c < grid_->colCount(); ++c) QCOMPARE(grid_->colWidth(c), 100);
    }

    // The texts on the way, such as "-" or "1e", aren't complete numbers. The grid must store and
    // report them as they stand and leave judging them to the handler.
    void typingStoresEachKeystrokeBeforeReportingIt_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("number") << QStringLiteral("1.5") << QStringList{"1", "1.", "1.5"};
        QTest::newRow("minus first") << QStringLiteral("-5") << QStringList{"-", "-5"};
        QTest::newRow("exponent") << QStringLiteral("1e3") << QStringList{"1", "1e", "1e3"};
        QTest::newRow("blank first") << QStringLiteral(" 7") << QStringList{" ", " 7"};
    }
    void typingStoresEachKeystrokeBeforeReportingIt() {
        QFETCH(QString, keys);
        QFETCH(QStringList, texts);
        grid_->setCurrentCell(2, 3);
        QVERIFY(!grid_->inplaceEditor());

        // The first key opens the editor on the selected cell and replaces its text;
        // the rest go to the editor, as they would with the keyboard focus there.
        QTest::keyClick(grid_.get(), keys.at(0).toLatin1());
        QLineEdit* editor = grid_->inplaceEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, keys.mid(1));

        // One event per key, neither more nor fewer. For "1.5" these are "1", "1." and "1.5", each
        // already in the cell when the handler read it.
        QCOMPARE(events_.size(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(events_[i].col, 2);
            QCOMPARE(events_[i].row, 3);
            QCOMPARE(events_[i].value, texts[i]);
            QCOMPARE(events_[i].cellAtEvent, texts[i]);
        }
        QCOMPARE(editor->text(), texts.last());
        QCOMPARE(grid_->cell(1, 3), QStringLiteral("1,3"));
    }

    void editingInsideTheTextKeepsTheCursor() {
        grid_->setCurrentCell(1, 2);
        // F2 opens the editor on the existing text, whereas a typed character replaces it.
        QTest::keyClick(grid_.get(), Qt::Key_F2);
        QLineEdit* editor = grid_->inplaceEditor();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("1,2"));
        editor->setCursorPosition(1);
        // Backspace from position 1 turns "1,2" into ",2" with the cursor at 0, then "9" gives
        // "9,2" with the cursor at 1. If storing a keystroke also reset the editor's text, the
        // cursor would jump to the end and the result would be ",29".
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, "9");
        QCOMPARE(editor->text(), QStringLiteral("9,2"));
        QCOMPARE(editor->cursorPosition(), 1);
        QCOMPARE(grid_->cell(1, 2), QStringLiteral("9,2"));
        QCOMPARE(events_.size(), 2);
        QCOMPARE(events_[0].cellAtEvent, QStringLiteral(",2"));
    }

    void closingTheEditorKeepsTheTypedText_data() {
        QTest::addColumn<int>("closeKey");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("arrow down") << int(Qt::Key_Down);
        // Key 0 stands for no key: the test then calls closeInplaceEditor instead.
        QTest::newRow("closed by the program") << 0;
    }
    void closingTheEditorKeepsTheTypedText() {
        QFETCH(int, closeKey);
        grid_->setFocus();
        grid_->setCurrentCell(1, 4);
        QTest::keyClick(grid_.get(), '8');
        QVERIFY(grid_->inplaceEditor());
        if (closeKey)
            QTest::keyClick(grid_->inplaceEditor(), Qt::Key(closeKey));
        else
            grid_->closeInplaceEditor();
        QCoreApplication::processEvents();  // the editor goes once it is hidden
        QVERIFY(!grid_->inplaceEditor());
        grid_->closeInplaceEditor();  // none open: nothing happens
        QCOMPARE(grid_->cell(1, 4), QStringLiteral("8"));
        // The text was reported when it was typed, so closing the editor must not report it a
        // second time.
        QCOMPARE(events_.size(), 1);
    }

    void programWritesRaiseNothing() {
        grid_->setCell(1, 1, QStringLiteral("a"));
        // The grid grows and is filled within one update. Reading through both cell and the model
        // afterwards shows that the batch left the two in agreement; grid row 1000 is model row
        // 999.
        grid_->beginUpdate();
        grid_->setRowCount(1001);
        for (int r = 1; r <= 1000; ++r) grid_->setCell(2, r, QString::number(r));
        grid_->endUpdate();
        QCOMPARE(grid_->cell(2, 1000), QStringLiteral("1000"));
        QCOMPARE(grid_->model()->index(999, 1).data().toString(), QStringLiteral("1000"));
        QVERIFY(events_.isEmpty());
    }

    void programWritesReachTheOpenEditor_data() {
        QTest::addColumn<bool>("batched");
        QTest::newRow("single write") << false;
        QTest::newRow("batched write") << true;
    }
    void programWritesReachTheOpenEditor() {
        QFETCH(bool, batched);
        grid_->setCurrentCell(2, 2);
        QTest::keyClick(grid_.get(), '3');
        QLineEdit* editor = grid_->inplaceEditor();
        QVERIFY(editor);
        if (batched) grid_->beginUpdate();
        // The cell holds "3" from the keystroke and the editor shows it. The write must replace
        // both, because an editor still showing "3" could store it again when it closes.
        grid_->setCell(2, 2, QStringLiteral("0"));
        if (batched) grid_->endUpdate();
        QCOMPARE(editor->text(), QStringLiteral("0"));
        // Closing the editor must not bring back what it showed before.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!grid_->inplaceEditor());
        QCOMPARE(grid_->cell(2, 2), QStringLiteral("0"));
        // Only typing the "3" counts. Neither the program's write to the open editor nor the
        // Return that closes it may add an event.
        QCOMPARE(events_.size(), 1);
    }

    void readOnlyGridOpensNoEditor_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("typing") << QStringLiteral("key");
        QTest::newRow("F2") << QStringLiteral("f2");
        QTest::newRow("double click") << QStringLiteral("dbl");
    }
    void readOnlyGridOpensNoEditor() {
        QFETCH(QString, how);
        // Only editing is turned off: the current cell can still be set and clicked, as the check
        // of the current row shows.
        grid_->setEditable(false);
        grid_->setCurrentCell(1, 1);
        if (how == "key") {
            QTest::keyClick(grid_.get(), '5');
        } else if (how == "f2") {
            QTest::keyClick(grid_.get(), Qt::Key_F2);
        } else {
            const QPoint at = cellCentre(*grid_, 1, 1);
            // A plain click goes before the double click, as it does with a real mouse. The same
            // pair opens the editor in doubleClickOpensTheEditor, so here it is the setting that
            // prevents it.
            QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, at);
        }
        QVERIFY(!grid_->inplaceEditor());
        QCOMPARE(grid_->cell(1, 1), QStringLiteral("1,1"));
        QCOMPARE(grid_->currentRow(), 1);
        QVERIFY(events_.isEmpty());
    }

    void doubleClickOpensTheEditor() {
        const QPoint at = cellCentre(*grid_, 2, 4);
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(grid_->inplaceEditor());
        QCOMPARE(grid_->currentCol(), 2);
        QCOMPARE(grid_->currentRow(), 4);
        // Opened by the mouse, the editor starts with the cell's own text and nothing is replaced.
        QCOMPARE(grid_->inplaceEditor()->text(), QStringLiteral("2,4"));
    }

    // The points hold a column in x and a row in y. Moving past either end of a row wraps to the
    // neighbouring row and skips the fixed column: Tab from (2,1) goes to (1,2), Shift+Tab from
    // (1,3) to (2,2).
    void tabMovesFromCellToCell_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("tab") << false << int(Qt::Key_Tab) << QPoint(1, 1) << QPoint(2, 1);
        QTest::newRow("tab at end of row") << false << int(Qt::Key_Tab) << QPoint(2, 1) << QPoint(1, 2);
        QTest::newRow("shift tab") << false << int(Qt::Key_Backtab) << QPoint(2, 3) << QPoint(1, 3);
        QTest::newRow("shift tab at start of row")
            << false << int(Qt::Key_Backtab) << QPoint(1, 3) << QPoint(2, 2);
        QTest::newRow("tab while editing") << true << int(Qt::Key_Tab) << QPoint(1, 1) << QPoint(2, 1);
        QTest::newRow("shift tab while editing")
            << true << int(Qt::Key_Backtab) << QPoint(1, 2) << QPoint(2, 1);
    }
    void tabMovesFromCellToCell() {
        QFETCH(bool, editing);
        QFETCH(int, key);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        grid_->activateWindow();
        grid_->setFocus();
        grid_->setCurrentCell(from.x(), from.y());
        QWidget* target = grid_.get();
        if (editing) {
            QTest::keyClick(grid_.get(), '4');
            // While a cell is being edited the editor has the keyboard, so Tab is sent there. It
            // must end the edit, keep the "4" in the cell that was left and move as it does
            // without an editor.
            target = grid_->inplaceEditor();
            QVERIFY(target);
        }
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(grid_->currentCol(), to.x());
        QCOMPARE(grid_->currentRow(), to.y());
        QCOMPARE(grid_->selectionModel()->selectedIndexes().size(), 1);
        if (editing) QCOMPARE(grid_->cell(from.x(), from.y()), QStringLiteral("4"));
        QCOMPARE(events_.size(), editing ? 1 : 0);
    }

    // Escape reports the cancel while the editor is still open, so the owner
    // can write back the text before the close ends the edit.
    void escapeReportsTheCancelBeforeTheEditorCloses() {
        QStringList order;
        connect(grid_.get(), &StringGrid::editCancelled, grid_.get(), [&] {
            order << QStringLiteral("cancelled");
            // A failing check here returns from the handler only, but QTest still marks the test
            // as failed.
            QVERIFY(grid_->inplaceEditor());
            QCOMPARE(grid_->cell(1, 4), QStringLiteral("8"));
            // Written while the editor is open, so it must reach the editor as well; otherwise
            // closing could put the "8" back. The check of the cell after the close covers this.
            grid_->setCell(1, 4, QStringLiteral("1,4"));  // the owner's text
        });
        connect(grid_.get(), &StringGrid::editorClosed, grid_.get(),
                [&] { order << QStringLiteral("closed"); });
        grid_->setFocus();
        grid_->setCurrentCell(1, 4);
        QTest::keyClick(grid_.get(), '8');
        QTest::keyClick(grid_->inplaceEditor(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(!grid_->inplaceEditor());
        QCOMPARE(order, (QStringList{"cancelled", "closed"}));
        QCOMPARE(grid_->cell(1, 4), QStringLiteral("1,4"));
        QCOMPARE(events_.size(), 1);  // the keystroke; writing back raises nothing
        QCOMPARE(grid_->currentRow(), 4);
        QVERIFY(grid_->hasFocus());
    }

    void enterEndsTheEditAndMovesDown_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rowAfter");
        QTest::newRow("return") << int(Qt::Key_Return) << 2 << 3;
        QTest::newRow("enter of the keypad") << int(Qt::Key_Enter) << 4 << 5;
        QTest::newRow("last row stays") << int(Qt::Key_Return) << 5 << 5;
    }
    void enterEndsTheEditAndMovesDown() {
        QFETCH(int, key);
        QFETCH(int, row);
        QFETCH(int, rowAfter);
        QSignalSpy closed(grid_.get(), &StringGrid::editorClosed);
        grid_->setFocus();
        grid_->setCurrentCell(2, row);
        QTest::keyClick(grid_.get(), '5');
        // A keypad Enter arrives as Key_Enter with the keypad modifier, so the event is built the
        // same way. Both keys must end the edit alike.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(grid_->inplaceEditor(), Qt::Key(key), modifiers);
        QVERIFY(!grid_->inplaceEditor());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(grid_->cell(2, row), QStringLiteral("5"));
        QCOMPARE(grid_->currentCol(), 2);
        QCOMPARE(grid_->currentRow(), rowAfter);
        // A block is a QRect in grid coordinates: first column, first row, columns, rows. A single
        // cell is therefore 1 by 1.
        QCOMPARE(grid_->selectedBlock(), QRect(2, rowAfter, 1, 1));
        // The next number starts an edit there.
        QTest::keyClick(QApplication::focusWidget(), '6');
        QVERIFY(grid_->inplaceEditor());
        QCOMPARE(grid_->cell(2, rowAfter), QStringLiteral("6"));
        // In the last row the current cell stays at row 5 and the "6" replaces the "5", so only
        // the other data rows still have the first number to check.
        if (rowAfter != row) QCOMPARE(grid_->cell(2, row), QStringLiteral("5"));
    }

    // The current cell is the block's anchor: Shift with the moving keys
    // moves the far corner, a plain key moves the current cell alone.
    void shiftAndTheMovingKeysSelectABlockFromTheCurrentCell_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QRect>("block");
        using K = QList<int>;
        // A block of height 2 from row 2 covers rows 2 and 3.
        QTest::newRow("down") << QPoint(1, 2) << K{Qt::Key_Down} << QRect(1, 2, 1, 2);
        QTest::newRow("right, down, down")
            << QPoint(1, 2) << K{Qt::Key_Right, Qt::Key_Down, Qt::Key_Down} << QRect(1, 2, 2, 3);
        // The far corner goes from row 4 to 3, to 2 and back to 3. The block shrinks again and
        // covers rows 3 to 4, with the current cell at its lower end.
        QTest::newRow("up and back") << QPoint(2, 4) << K{Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}
                                     << QRect(2, 3, 1, 2);
        // The second Left has nowhere to go, as column 0 is fixed, so the block stops at columns 1
        // to 2. In the next row, Down stops at row 5 in the same way.
        QTest::newRow("left past the edge")
            << QPoint(2, 3) << K{Qt::Key_Left, Qt::Key_Left} << QRect(1, 3, 2, 1);
        QTest::newRow("down past the end")
            << QPoint(1, 4) << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << QRect(1, 4, 1, 2);
        QTest::newRow("page down") << QPoint(1, 1) << K{Qt::Key_PageDown} << QRect(1, 1, 1, 5);
    }
    void shiftAndTheMovingKeysSelectABlockFromTheCurrentCell() {
        QFETCH(QPoint, from);
        QFETCH(QList<int>, keys);
        QFETCH(QRect, block);
        grid_->setBlockSelection(true);
        grid_->setFocus();
        grid_->setCurrentCell(from.x(), from.y());
        for (int key : keys) QTest::keyClick(grid_.get(), Qt::Key(key), Qt::ShiftModifier);
        QCOMPARE(grid_->selectedBlock(), block);
        // The selection model must hold exactly the cells of the rectangle: 2 by 3 gives 6
        // indexes.
        QCOMPARE(grid_->selectionModel()->selectedIndexes().size(), block.width() * block.height());
        QCOMPARE(grid_->currentCol(), from.x());
        QCOMPARE(grid_->currentRow(), from.y());
        QVERIFY(!grid_->inplaceEditor());
        // Drawn as selected: every cell of the block, and only those, off
        // the plain background.
        const QImage shown = grid_->grab().toImage();
        const QColor plain = grid_->palette().color(QPalette::Base);
        for (int row = 1; row < grid_->rowCount(); ++row)
            for (int col = 1; col < grid_->colCount(); ++col) {
                const QRect r = grid_->visualRect(grid_->model()->index(row - 1, col - 1));
                // Samples two pixels inside the right edge, away from the short text. visualRect
                // speaks in viewport coordinates while the grabbed image includes the headers,
                // hence the mapping to the grid.
                const QPoint at =
                    grid_->viewport()->mapTo(grid_.get(), QPoint(r.right() - 2, r.center().y()));
                QVERIFY2((shown.pixelColor(at) != plain) == block.contains(col, row),
                         qPrintable(QStringLiteral("cell %1,%2").arg(col).arg(row)));
            }
        // A plain key: the current cell moves and is selected alone.
        QTest::keyClick(grid_.get(), Qt::Key_Right);
        // Column 2 is right for every data row: from column 1 the key moves there, and from column
        // 2, the last, it stays.
        QCOMPARE(grid_->selectedBlock(), QRect(2, from.y(), 1, 1));
        QCOMPARE(grid_->selectionModel()->selectedIndexes().size(), 1);
        QVERIFY(events_.isEmpty());
    }

    void shiftWithALetterStillTypes() {
        grid_->setBlockSelection(true);
        grid_->setFocus();
        grid_->setCurrentCell(1, 2);
        // Shift extends the block only with the moving keys. With a letter it is part of typing a
        // capital, so it has to open the editor even with block selection on.
        QTest::keyClick(grid_.get(), 'E', Qt::ShiftModifier);
        QVERIFY(grid_->inplaceEditor());
        QCOMPARE(grid_->cell(1, 2), QStringLiteral("E"));
    }

    void aDragSelectsABlockFromThePressedCell() {
        grid_->setBlockSelection(true);
        QWidget* viewport = grid_->viewport();
        const QPoint press = cellCentre(*grid_, 2, 4);
        QTest::mousePress(viewport, Qt::LeftButton, {}, press);
        for (const QPoint to : {cellCentre(*grid_, 2, 3), cellCentre(*grid_, 1, 2)}) {
            // Describes a move during a drag: no button caused the event, but the left one is
            // listed as held. Without the held button it would be a plain hover.
            QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, cellCentre(*grid_, 1, 2));
        // The press at (2,4) and the end at (1,2) span columns 1 to 2 and rows 2 to 4. The pressed
        // cell stays current although it is the lower right corner.
        QCOMPARE(grid_->selectedBlock(), QRect(1, 2, 2, 3));
        QCOMPARE(grid_->currentCol(), 2);
        QCOMPARE(grid_->currentRow(), 4);
        // Beyond the last row the block reaches it and stops.
        QTest::mousePress(viewport, Qt::LeftButton, {}, cellCentre(*grid_, 1, 3));
        // 40 pixels under the viewport, where there is no cell. The new press starts a new block
        // at (1,3), and the drag takes it down to row 5, three rows in all.
        const QPoint below(cellCentre(*grid_, 1, 3).x(), viewport->height() + 40);
        QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
        QCOMPARE(grid_->selectedBlock(), QRect(1, 3, 1, 3));
        QCOMPARE(grid_->currentRow(), 3);
    }

    // A new grid selects one cell at a time: Shift with a click moves there.
    void oneCellSelectedAtATime() {
        const QPoint a = cellCentre(*grid_, 1, 1);
        const QPoint b = cellCentre(*grid_, 2, 3);
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, a);
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::ShiftModifier, b);
        QCOMPARE(grid_->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(grid_->currentCol(), 2);
        QCOMPARE(grid_->currentRow(), 3);
        grid_->setFocus();
        QTest::keyClick(grid_.get(), Qt::Key_Up, Qt::ShiftModifier);
        // With block selection left off, Shift+Up is a plain move from (2,3) to (2,2), and the
        // block is that one cell.
        QCOMPARE(grid_->selectedBlock(), QRect(2, 2, 1, 1));
    }

    void shiftWithAClickSelectsUpToTheClickedCell() {
        grid_->setBlockSelection(true);
        const QPoint a = cellCentre(*grid_, 1, 1);
        const QPoint b = cellCentre(*grid_, 2, 3);
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, a);
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::ShiftModifier, b);
        // From (1,1) to (2,3) is 2 columns by 3 rows, so 6 cells. The first clicked cell stays
        // current as the anchor.
        QCOMPARE(grid_->selectionModel()->selectedIndexes().size(), 6);
        QCOMPARE(grid_->selectedBlock(), QRect(1, 1, 2, 3));
        QCOMPARE(grid_->currentCol(), 1);
        QCOMPARE(grid_->currentRow(), 1);
        // A click without Shift, Ctrl too, selects its one cell.
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::ControlModifier, b);
        QCOMPARE(grid_->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(grid_->selectedBlock(), QRect(2, 3, 1, 1));
    }

    // Delete on the grid asks its owner to empty the block; in the editor
    // it deletes a character, as the editor's own key.
    void deleteAsksForTheBlockToBeEmptied() {
        grid_->setBlockSelection(true);
        QSignalSpy deletes(grid_.get(), &StringGrid::deleteRequested);
        grid_->setFocus();
        grid_->setCurrentCell(1, 2);
        QTest::keyClick(grid_.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid_.get(), Qt::Key_Delete);
        // One signal for the two-cell block, not one per cell. The grid leaves the texts alone, so
        // the owner has to empty them.
        QCOMPARE(deletes.count(), 1);
        QCOMPARE(grid_->cell(1, 2), QStringLiteral("1,2"));  // the owner's part
        QVERIFY(!grid_->inplaceEditor());

        QTest::keyClick(grid_.get(), Qt::Key_F2);
        QLineEdit* editor = grid_->inplaceEditor();
        QVERIFY(editor);
        // F2 need not leave the cursor at the start; Home puts it there so that Delete takes the
        // "1" of "1,2" and leaves ",2". That counts as an edit, not as a request to the owner.
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClick(editor, Qt::Key_Delete);
        QCOMPARE(editor->text(), QStringLiteral(",2"));
        QCOMPARE(grid_->cell(1, 2), QStringLiteral(",2"));
        QCOMPARE(deletes.count(), 1);
        QCOMPARE(events_.size(), 1);

        grid_->closeInplaceEditor();
        grid_->setEditable(false);
        QTest::keyClick(grid_.get(), Qt::Key_Delete);
        // The count stays at 1: a grid that can't be edited doesn't ask for its cells to be
        // emptied either.
        QCOMPARE(deletes.count(), 1);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StringGridTest)
#include "tst_string_grid.moc"
