// The main window under the keyboard and the mouse wheel: ticks that only the
// program sets, the degree box and the wheel, the focus shown on the controls,
// moving the focus out of a table, the pop-up menu from the keyboard and the
// usual shortcuts.

#include "tst_main_form_support.h"
#include "modal_answers.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QMap>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

namespace {

// How many pixels of `rect` in `image` differ from the colour at its top-left.
int PixelsUnlike(const QImage& image, const QRect& rect) {
    const QRgb ground = image.pixel(rect.topLeft());
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != ground) ++count;
    return count;
}

// A point inside cell (col, row) right of its text, where only the cell's
// background shows.
QPoint CellBackgroundPoint(StringGrid* grid, int col, int row) {
    const QRect r = grid->visualRect(grid->model()->index(row - 1, col - 1));
    return grid->viewport()->mapTo(grid, QPoint(r.right() - 4, r.center().y()));
}

}  // namespace

class TstMainFormKeyboard : public MainFormTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Ticks
    void threeDimensionalItemsAreTickedOnlyByTheProgram_data();
    void threeDimensionalItemsAreTickedOnlyByTheProgram();
    void degreeItemsShowOnlyTheCurrentDegree();
    void threeDimensionalItemShowsAPlainTick_data();
    void threeDimensionalItemShowsAPlainTick();

    // Wheel
    void wheelChangesTheDegreeOnlyWithFocus();

    // Focus shown
    void focusFrameShowsFromTheStart_data();
    void focusFrameShowsFromTheStart();
    void currentCellIsStrongOnlyWithFocus();

    // Focus moves
    void ctrlTabMovesFocusBetweenControls_data();
    void ctrlTabMovesFocusBetweenControls();
    void ctrlTabLeavesTheCellEditorWithItsText();
    void tabReachesTheUpDownsWhoseArrowKeysMoveTheMargins_data();
    void tabReachesTheUpDownsWhoseArrowKeysMoveTheMargins();
    void resultTableScrollsByKeyboardAndStaysReadOnly();

    // Shortcuts
    void shiftF10OpensTheTablePopupAtTheCurrentCell();
    void usualShortcutsCallTheFileHandlers_data();
    void usualShortcutsCallTheFileHandlers();
    void degreeItemsAreChosenByTheirKeys_data();
    void degreeItemsAreChosenByTheirKeys();
    void altNMovesTheFocusToTheDegreeList_data();
    void altNMovesTheFocusToTheDegreeList();

private:
    QWidget* focusAfter(QWidget* start, Qt::KeyboardModifiers modifiers);
};

void TstMainFormKeyboard::init() {
    InstallRecorders();
    ShowForm();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TstMainFormKeyboard::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    TearDownForm();
}

void TstMainFormKeyboard::threeDimensionalItemsAreTickedOnlyByTheProgram_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("mnu3D") << "mnu3D";
    QTest::newRow("pum3D") << "pum3D";
}

void TstMainFormKeyboard::threeDimensionalItemsAreTickedOnlyByTheProgram() {
    QFETCH(QString, item);
    QAction* clicked = Action(form_.get(), item.toLatin1().constData());
    auto* check = Child<QCheckBox>(form_.get(), "chk3D");

    // The click reaches the handler, which flips the check box, whose own
    // handler follows; the ticks are the ones the program sets from the
    // check box, not the toolkit's flip of the clicked item.
    for (bool on : {true, false}) {
        handlers_.entered.clear();
        clicked->trigger();
        QCOMPARE(handlers_.entered, (QList<QByteArray>{"mnu3DClick", "chk3DClick"}));
        QCOMPARE(check->isChecked(), on);
        QCOMPARE(Action(form_.get(), "mnu3D")->isChecked(), on);
        QCOMPARE(Action(form_.get(), "pum3D")->isChecked(), on);
    }
}

void TstMainFormKeyboard::degreeItemsShowOnlyTheCurrentDegree() {
    // Clicking the checked item leaves it checked.
    Action(form_.get(), "mnuDim5")->trigger();
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{5});

    // As drawn: a mark beside "5次" only, nothing beside the others.
    auto* menu = Child<QMenu>(form_.get(), "mnuDim");
    menu->popup(form_->mapToGlobal(QPoint(100, 30)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    menu->setActiveAction(nullptr);
    const QImage image = Rendered(menu);
    menu->close();
    for (int k = 1; k <= 20; ++k) {
        QAction* item = Action(form_.get(), ("mnuDim" + QByteArray::number(k)).constData());
        const QRect geometry = menu->actionGeometry(item);
        // The mark column: left of the caption.
        const QRect markColumn(geometry.left() + 2, geometry.top() + 1, 18, geometry.height() - 2);
        const int marked = PixelsUnlike(image, markColumn);
        if (k == 5)
            QVERIFY2(marked > 10, qPrintable(QStringLiteral("no mark beside 5次")));
        else
            QVERIFY2(marked == 0, qPrintable(QStringLiteral("a mark beside %1次").arg(k)));
    }
}

void TstMainFormKeyboard::threeDimensionalItemShowsAPlainTick_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::newRow("view menu") << "mnuView"
                               << "mnu3D";
    QTest::newRow("chart pop-up") << "pumSize"
                                  << "pum3D";
}

// As drawn: the 3D picture while the view is flat, a check mark in its place
// while the 3D view is on, not only a frame round the picture.
void TstMainFormKeyboard::threeDimensionalItemShowsAPlainTick() {
    QFETCH(QString, menu);
    QFETCH(QString, item);
    auto* m = Child<QMenu>(form_.get(), menu.toLatin1().constData());
    QAction* action = Action(form_.get(), item.toLatin1().constData());
    const auto pictureColumn = [&](bool on) {
        Child<QCheckBox>(form_.get(), "chk3D")->setChecked(on);
        m->popup(form_->mapToGlobal(QPoint(100, 30)));
        if (!QTest::qWaitForWindowExposed(m)) qWarning("menu not exposed");
        m->setActiveAction(nullptr);
        const QImage image = Rendered(m);
        m->close();
        const QRect geometry = m->actionGeometry(action);
        return image.copy(geometry.left() + 2, geometry.top() + 1, 22, geometry.height() - 2);
    };
    // The picture's blue faces, and what is nearly black: the tick.
    const auto count = [](const QImage& image, auto test) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += test(QColor(image.pixel(x, y)));
        return n;
    };
    const auto blue = [](const QColor& c) {
        return c.blue() > 150 && c.red() < 120 && c.blue() - c.red() > 80;
    };
    const auto black = [](const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; };

    const QImage off = pictureColumn(false);
    QVERIFY(!action->isChecked());
    const QImage on = pictureColumn(true);
    QVERIFY(action->isChecked());
    QVERIFY2(count(off, blue) > 10, "no 3D picture while the view is flat");
    QVERIFY2(count(off, black) < 3, "a tick while the view is flat");
    QVERIFY2(count(on, black) > 12, "no tick while the 3D view is on");
    QVERIFY2(count(on, blue) < 3, "the picture hides the tick");
}

void TstMainFormKeyboard::wheelChangesTheDegreeOnlyWithFocus() {
    QComboBox* combo = DegreeCombo(form_.get());
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    const QPointF over(combo->width() / 2.0, combo->height() / 2.0);
    const auto turn = [&] {
        QWheelEvent wheel(over, combo->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
    };

    // Scrolling past the box keeps the user's degree and gives it no focus.
    turn();
    QCOMPARE(form_->coefCount(), 6);
    QCOMPARE(combo->currentText(), QStringLiteral("5"));
    QVERIFY(!combo->hasFocus());
    QVERIFY(grid->hasFocus());
    QVERIFY(handlers_.last != QByteArray("cmbDimChange"));
    QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);

    // A focused box takes the turn as a pick.
    combo->setFocus();
    turn();
    QCOMPARE(handlers_.last, QByteArray("cmbDimChange"));
    QCOMPARE(combo->currentText(), QStringLiteral("6"));
    QCOMPARE(form_->coefCount(), 7);
}

void TstMainFormKeyboard::focusFrameShowsFromTheStart_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("chk3D") << "chk3D";
    QTest::newRow("cmbDim") << "cmbDim";
    QTest::newRow("udYMax") << "udYMax";
    QTest::newRow("udXMin") << "udXMin";
}

void TstMainFormKeyboard::focusFrameShowsFromTheStart() {
    QFETCH(QString, control);
    auto* widget = Child<QWidget>(form_.get(), control.toLatin1().constData());

    // The check box is first in the tab order: it has the focus at start-up.
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>(form_.get(), "chk3D"));

    // Focus given without any Tab, as at start-up or by a click: the frame shows.
    widget->setFocus(Qt::OtherFocusReason);
    QVERIFY(widget->hasFocus());
    const QImage focused = Rendered(widget);
    ParamGrid(form_.get())->setFocus(Qt::OtherFocusReason);
    QVERIFY(!widget->hasFocus());
    const QImage unfocused = Rendered(widget);
    QCOMPARE(focused.size(), unfocused.size());
    QVERIFY2(focused != unfocused, "the focused control looks as without focus");
}

void TstMainFormKeyboard::currentCellIsStrongOnlyWithFocus() {
    StringGrid* params = ParamGrid(form_.get());
    StringGrid* results = ResultGrid(form_.get());
    params->setCurrentCell(1, 2);
    results->setCurrentCell(1, 3);
    const QColor strong = params->palette().color(QPalette::Highlight);

    // Drawn with the selection colour, give or take the style's shading.
    const auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 &&
            qAbs(a.blue() - b.blue()) <= 3;
    };
    const auto currentCellColour = [](StringGrid* grid) {
        const QPoint at = CellBackgroundPoint(grid, grid->currentCol(), grid->currentRow());
        return QColor(Rendered(grid).pixel(at));
    };

    params->setFocus();
    QVERIFY(near(currentCellColour(params), strong));
    const QColor mutedResult = currentCellColour(results);
    QVERIFY(!near(mutedResult, strong));
    QVERIFY2(mutedResult.lightness() > strong.lightness(), "the inactive cell is not muted");
    QVERIFY(mutedResult != results->palette().color(QPalette::Base));  // still seen

    results->setFocus();
    QVERIFY(near(currentCellColour(results), strong));
    QCOMPARE(currentCellColour(params), mutedResult);
}

QWidget* TstMainFormKeyboard::focusAfter(QWidget* start, Qt::KeyboardModifiers modifiers) {
    start->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    return QApplication::focusWidget();
}

void TstMainFormKeyboard::ctrlTabMovesFocusBetweenControls_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("to");
    QTest::newRow("table to result table") << "stgActual" << false << "stgResolved";
    QTest::newRow("result table back to table") << "stgResolved" << true << "stgActual";
    QTest::newRow("table back to degree box") << "stgActual" << true << "cmbDim";
    QTest::newRow("check box to degree box") << "chk3D" << false << "cmbDim";
    QTest::newRow("degree box to table") << "cmbDim" << false << "stgActual";
    // The sample's red digit count is a link: the fit-quality line comes
    // next. The margin up-downs follow the chart, in their own order.
    QTest::newRow("result table to the line's link") << "stgResolved" << false << "lblFitQuality";
    QTest::newRow("line's link to the first up-down") << "lblFitQuality" << false << "udYMax";
    QTest::newRow("first up-down back to the line's link") << "udYMax" << true << "lblFitQuality";
    QTest::newRow("last up-down round to check box") << "udXMin" << false << "chk3D";
}

void TstMainFormKeyboard::ctrlTabMovesFocusBetweenControls() {
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(QString, to);
    auto* start = Child<QWidget>(form_.get(), from.toLatin1().constData());
    const Qt::KeyboardModifiers modifiers =
        backwards ? Qt::ControlModifier | Qt::ShiftModifier : Qt::KeyboardModifiers(Qt::ControlModifier);
    QCOMPARE(focusAfter(start, modifiers), Child<QWidget>(form_.get(), to.toLatin1().constData()));

    // Plain Tab in a table still moves from cell to cell.
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    grid->setCurrentCell(1, 2);
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->currentCol(), 2);
    QCOMPARE(grid->currentRow(), 2);
}

void TstMainFormKeyboard::ctrlTabLeavesTheCellEditorWithItsText() {
    StringGrid* grid = ParamGrid(form_.get());
    TypeIntoCell(grid, 2, 4, QStringLiteral("95"));
    QLineEdit* editor = grid->inplaceEditor();
    QVERIFY(editor && editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), ResultGrid(form_.get()));
    QVERIFY(!grid->inplaceEditor());
    QCOMPARE(grid->cell(2, 4), QStringLiteral("95"));
    QCOMPARE(form_->points().Y(4), 95.0L);
}

void TstMainFormKeyboard::tabReachesTheUpDownsWhoseArrowKeysMoveTheMargins_data() {
    QTest::addColumn<QString>("upDown");
    QTest::addColumn<int>("tabs");  // plain Tabs after the first up-down
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("margin");  // the margin position that moves
    QTest::addColumn<int>("expected");
    // Start-up positions: xMin 4900, xMax 50, yMin 4900, yMax 50.
    QTest::newRow("udYMax up") << "udYMax" << 0 << int(Qt::Key_Up) << "yMax" << 55;
    QTest::newRow("udYMax down") << "udYMax" << 0 << int(Qt::Key_Down) << "yMax" << 45;
    QTest::newRow("udYMin down") << "udYMin" << 1 << int(Qt::Key_Down) << "yMin" << 4895;
    QTest::newRow("udXMax right") << "udXMax" << 2 << int(Qt::Key_Right) << "xMax" << 55;
    QTest::newRow("udXMin left") << "udXMin" << 3 << int(Qt::Key_Left) << "xMin" << 4895;
    QTest::newRow("udXMin up") << "udXMin" << 3 << int(Qt::Key_Up) << "xMin" << 4905;
}

void TstMainFormKeyboard::tabReachesTheUpDownsWhoseArrowKeysMoveTheMargins() {
    QFETCH(QString, upDown);
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QString, margin);
    QFETCH(int, expected);

    // Out of the result table with Ctrl+Tab, past the line's link, then on with Tab.
    QCOMPARE(focusAfter(ResultGrid(form_.get()), Qt::ControlModifier),
             Child<QWidget>(form_.get(), "lblFitQuality"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>(form_.get(), "udYMax"));
    for (int i = 0; i < tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    QCOMPARE(focused, Child<QWidget>(form_.get(), upDown.toLatin1().constData()));

    const ViewRange before = form_->viewRange();
    QTest::keyClick(focused, Qt::Key(key));
    const MarginPositions& m = form_->viewOptions().margins;
    const QMap<QString, int> positions{
        {"xMin", m.xMin}, {"xMax", m.xMax}, {"yMin", m.yMin}, {"yMax", m.yMax}};
    QCOMPARE(positions.value(margin), expected);
    // Only that margin moved, and the view followed it at once.
    for (const QString& other : positions.keys())
        if (other != margin) QCOMPARE(positions.value(other), (other.endsWith("Min") ? 4900 : 50));
    QCOMPARE(handlers_.last, QByteArray("udXMinClick"));
    const ViewRange after = form_->viewRange();
    QVERIFY(margin.startsWith('x') ? (after.xMin != before.xMin || after.xMax != before.xMax)
                                   : (after.yMin != before.yMin || after.yMax != before.yMax));
    QVERIFY(focused->hasFocus());
    QVERIFY(!form_->modified());
}

void TstMainFormKeyboard::resultTableScrollsByKeyboardAndStaysReadOnly() {
    StringGrid* results = ResultGrid(form_.get());
    QCOMPARE(focusAfter(ParamGrid(form_.get()), Qt::ControlModifier), results);
    const QStringList texts = ResultTexts(form_.get());
    QCOMPARE(results->currentRow(), 1);
    QCOMPARE(results->verticalScrollBar()->value(), 0);

    QTest::keyClick(results, Qt::Key_PageDown);
    QTest::keyClick(results, Qt::Key_PageDown);
    QVERIFY(results->currentRow() > 8);
    QVERIFY(results->verticalScrollBar()->value() > 0);
    QTest::keyClick(results, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(results->currentRow(), kMaxCoefs);
    QCOMPARE(results->verticalScrollBar()->value(), results->verticalScrollBar()->maximum());
    QTest::keyClick(results, Qt::Key_Up);
    QCOMPARE(results->currentRow(), kMaxCoefs - 1);

    // Keys that would edit a cell change nothing.
    QTest::keyClicks(results, QStringLiteral("12"));
    QTest::keyClick(results, Qt::Key_F2);
    QTest::keyClick(results, Qt::Key_Delete);
    QVERIFY(!results->inplaceEditor());
    QCOMPARE(ResultTexts(form_.get()), texts);
    QVERIFY(results->hasFocus());
}

void TstMainFormKeyboard::shiftF10OpensTheTablePopupAtTheCurrentCell() {
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    grid->setCurrentCell(2, 3);
    QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
    auto* pumRow = Child<QMenu>(form_.get(), "pumRow");
    QTRY_VERIFY(pumRow->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), pumRow);
    // It opens at the current cell, as for the Menu key.
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    const QRect cellOnScreen(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    QVERIFY2(cellOnScreen.contains(pumRow->pos()), "the menu opens away from the current cell");

    // Its items are the row commands.
    QTest::keyClick(pumRow, Qt::Key_A);
    QTRY_VERIFY(!pumRow->isVisible());
    QCOMPARE(handlers_.last, QByteArray("mnuAddRowClick"));
    QCOMPARE(form_->points().ParamCount, 9);
}

void TstMainFormKeyboard::usualShortcutsCallTheFileHandlers_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("handler");
    const int ctrl = int(Qt::ControlModifier), ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+N") << "mnuNew" << int(Qt::Key_N) << ctrl << "mnuNewClick";
    QTest::newRow("Ctrl+O") << "mnuOpen" << int(Qt::Key_O) << ctrl << "mnuOpenClick";
    QTest::newRow("Ctrl+S") << "mnuSave" << int(Qt::Key_S) << ctrl << "mnuSaveClick";
    QTest::newRow("Ctrl+Shift+S") << "mnuSaveAs" << int(Qt::Key_S) << ctrlShift << "mnuSaveAsClick";
    QTest::newRow("Ctrl+P") << "mnuPrint" << int(Qt::Key_P) << ctrl << "mnuPrintClick";
}

void TstMainFormKeyboard::usualShortcutsCallTheFileHandlers() {
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, handler);
    const auto mods = Qt::KeyboardModifiers(modifiers);

    // The menu item carries the shortcut, so its menu shows it.
    QAction* action = Action(form_.get(), item.toLatin1().constData());
    QCOMPARE(action->shortcut(), QKeySequence(QKeyCombination(mods, Qt::Key(key))));

    // The open and save commands show their file dialog: cancel it.
    testing::ModalAnswers dialogs;
    // Printing goes to a file.
    QTemporaryDir dir;
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath(QStringLiteral("chart.pdf")));
    form_->setPrinter(std::move(printer));
    // From any control, the tables included.
    for (const char* control : {"stgActual", "chk3D", "stgResolved"}) {
        Action(form_.get(), "mnuAbout")->trigger();  // any other handler first
        auto* widget = Child<QWidget>(form_.get(), control);
        // A cancelled file dialog leaves no window active; the user clicks back.
        form_->activateWindow();
        QApplication::setActiveWindow(form_.get());
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key(key), mods);
        QCOMPARE(QString::fromLatin1(handlers_.last), handler);
    }
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormKeyboard::degreeItemsAreChosenByTheirKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("degree");
    QTest::newRow("1") << int(Qt::Key_1) << 1;
    QTest::newRow("5") << int(Qt::Key_5) << 5;
    QTest::newRow("9") << int(Qt::Key_9) << 9;
    QTest::newRow("0 for 10") << int(Qt::Key_0) << 10;
    QTest::newRow("A for 11") << int(Qt::Key_A) << 11;
    QTest::newRow("B for 12") << int(Qt::Key_B) << 12;
    QTest::newRow("E for 13") << int(Qt::Key_E) << 13;
    QTest::newRow("L for 20") << int(Qt::Key_L) << 20;
}

// Alt+D opens the 次数 menu, the item's key chooses its degree.
void TstMainFormKeyboard::degreeItemsAreChosenByTheirKeys() {
    QFETCH(int, key);
    QFETCH(int, degree);
    SetPoints(
        *form_, 30, [](int i) { return i * 0.1; }, [](int i) { return i % 3; });
    StringGrid* grid = ParamGrid(form_.get());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_D, Qt::AltModifier);
    auto* menu = Child<QMenu>(form_.get(), "mnuDim");
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key(key));
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(form_->coefCount(), degree + 1);
    QCOMPARE(DegreeCombo(form_.get())->currentText(), QString::number(degree));
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{degree});
    QVERIFY(errors_.messages.isEmpty());
}

void TstMainFormKeyboard::altNMovesTheFocusToTheDegreeList_data() {
    QTest::addColumn<QString>("from");
    QTest::newRow("the table") << "stgActual";
    QTest::newRow("the result table") << "stgResolved";
    QTest::newRow("the check box") << "chk3D";
    QTest::newRow("an up-down") << "udXMin";
}

// The label "次数(N)：" hands its key to the list beside it: Alt+N, then the
// arrow keys choose the degree.
void TstMainFormKeyboard::altNMovesTheFocusToTheDegreeList() {
    QFETCH(QString, from);
    auto* label = Child<QLabel>(form_.get(), "Label2");
    QComboBox* combo = DegreeCombo(form_.get());
    QCOMPARE(label->text(), QStringLiteral("次数(&N)："));
    QCOMPARE(label->buddy(), combo);
    auto* widget = Child<QWidget>(form_.get(), from.toLatin1().constData());
    widget->setFocus();
    QVERIFY(widget->hasFocus());
    QTest::keyClick(widget, Qt::Key_N, Qt::AltModifier);
    QVERIFY(combo->hasFocus());
    QCOMPARE(form_->coefCount(), 6);  // the focus alone chooses nothing
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(form_->coefCount(), 7);
    QVERIFY(errors_.messages.isEmpty());
}

QTEST_MAIN(TstMainFormKeyboard)
#include "tst_main_form_keyboard.moc"
