// The main window as laid out and as it starts: controls, menus, tool bar,
// the command wiring, the start-up state and the error box.

#include "modal_answers.h"
#include "tst_main_form_support.h"

#include "chart/chart_widget.h"
#include "chart/colour.h"
#include "ui/about_box.h"
#include "ui/help_system.h"
#include "ui/image_list.h"
#include "ui/ok_cancel_dialog.h"
#include "ui/product.h"
#include "ui/title_dialog.h"
#include "ui/up_down.h"
#include "ui/window_placement.h"

#include <QClipboard>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

using namespace zorvell;
using namespace zorvell::ui;
using namespace zorvell::ui::testing;

// Checks the main window against fixed tables of expected values: geometry, hints, pictures, menu
// contents, start-up data and the handler behind each command. Qt Test calls the private slots as
// tests, and a slot with a partner ending in _data runs once for each row the partner adds. The
// base class supplies form_, the window under test, handlers_, which records the handlers entered,
// and errors_, which collects error texts in place of the error box. Some tests only read form_,
// others click, type or trigger actions and then look at the records. The start-up tests count on
// a form still holding its eight sample points.
class TstMainForm : public MainFormTest {
    Q_OBJECT

private slots:
    void controlsSitWhereLaidOut_data();
    void controlsSitWhereLaidOut();
    void hintsShowOnEveryControlButTheChart();
    void formFontIsTheSubstitutedGothic();
    void toolBarButtonsAndSeparators();
    void menusHoldTheirItemsInOrder_data();
    void menusHoldTheirItemsInOrder();
    void menuItemsHaveCaptionsAndPictures_data();
    void menuItemsHaveCaptionsAndPictures();
    void menuAcceleratorsDoNotClash_data();
    void menuAcceleratorsDoNotClash();
    void everyCommandReachesItsHandler_data();
    void everyCommandReachesItsHandler();
    void controlEventsReachTheirHandlers();
    void chartIsSetUpAsLaidOut();

    void startUpState();
    void startUpTables();
    void startUpChart();
    void windowSizeAndCaption();
    void centring_data();
    void centring();

    void errorBoundaryShowsMessageAndGoesOn();
    void dialogShells();
};

// Each row gives an object name, the expected rectangle and whether the size is a lower bound.
// Neighbours may share an edge pixel: stgActual covers x 8 to 288 and stgResolved starts at 288,
// so moving one control can mean moving the next as well.
void TstMainForm::controlsSitWhereLaidOut_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Exact size is asked of everything except the check box and the label, whose text may need
    // more room than the layout gave it, depending on the font.
    QTest::addColumn<bool>("atLeast");  // true: may be wider than laid out, never narrower

    // Client-area coordinates below the menu bar.
    QTest::newRow("ToolBar1") << "ToolBar1" << QRect(0, 0, 258, 26) << false;
    QTest::newRow("chk3D") << "chk3D" << QRect(280, 5, 89, 17) << true;
    QTest::newRow("Label2") << "Label2" << QRect(392, 7, 46, 12) << true;
    QTest::newRow("cmbDim") << "cmbDim" << QRect(440, 3, 84, 20) << false;
    QTest::newRow("Chart1") << "Chart1" << QRect(24, 32, 505, 329) << false;
    QTest::newRow("trb3D") << "trb3D" << QRect(544, 32, 33, 329) << false;
    QTest::newRow("udYMax") << "udYMax" << QRect(8, 32, 17, 33) << false;
    QTest::newRow("udYMin") << "udYMin" << QRect(8, 328, 17, 33) << false;
    QTest::newRow("udXMin") << "udXMin" << QRect(24, 360, 33, 17) << false;
    QTest::newRow("udXMax") << "udXMax" << QRect(496, 360, 32, 17) << false;
    QTest::newRow("stgActual") << "stgActual" << QRect(8, 384, 281, 137) << false;
    QTest::newRow("stgResolved") << "stgResolved" << QRect(288, 384, 241, 137) << false;
}

// Looks the control up by object name and compares its place with the row. The position has to
// match exactly in both cases; only the size check depends on atLeast.
void TstMainForm::controlsSitWhereLaidOut() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, atLeast);

    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY(control);
    // pos() is relative to the parent, so the expected coordinates mean something only if the
    // parent is the central widget. This holds for ToolBar1 too: it is an ordinary child there,
    // not docked in a tool bar area of the main window.
    QCOMPARE(control->parentWidget(), form_->centralWidget());
    QCOMPARE(control->pos(), geometry.topLeft());
    if (atLeast) {
        QVERIFY(control->width() >= geometry.width());
        QVERIFY(control->height() >= geometry.height());
        // Grown only into the free space on its right, up to the next control.
        const int nextLeft = name == QLatin1String("chk3D") ? 392 : 440;
        // QRect::right() is left + width - 1, so the strict comparison allows the control to touch
        // its neighbour but not to cover it. chk3D starts at 280 and may grow to 112 pixels (right
        // edge 391, Label2 at 392); Label2 may grow to 48 (right edge 439, cmbDim at 440).
        QVERIFY(control->geometry().right() < nextLeft);
    } else {
        QCOMPARE(control->size(), geometry.size());
    }
}

// Compares whole tool-tip texts, then makes sure that the chart and the plain label have none. The
// hints of the tool bar buttons belong to their actions and are compared in
// toolBarButtonsAndSeparators.
void TstMainForm::hintsShowOnEveryControlButTheChart() {
    const struct {
        const char* name;
        const char* hint;
    } hints[] = {
        {"chk3D", "3次元表示オプション"},    {"cmbDim", "次数選択リスト"},
        {"trb3D", "3次元表示の俯瞰角度"},    {"udYMax", "Y軸の最大値"},
        {"udYMin", "Y軸の最小値"},           {"udXMin", "X軸の最小値"},
        {"udXMax", "X軸の最大値"},           {"stgActual", "パラメータテーブル"},
        {"stgResolved", "計算結果テーブル"},
    };
    for (const auto& h : hints)
        QCOMPARE(Child<QWidget>(form_.get(), h.name)->toolTip(), QString::fromUtf8(h.hint));
    QVERIFY(Child<QWidget>(form_.get(), "Chart1")->toolTip().isEmpty());
    QVERIFY(Child<QWidget>(form_.get(), "Label2")->toolTip().isEmpty());
}

// Tells the font asked for from the font in use. QFont::family() returns the requested name even
// when no such font is installed, while QFontInfo reports the one Qt really matched, so this test
// needs IPAPGothic on the machine.
void TstMainForm::formFontIsTheSubstitutedGothic() {
    const QFont font = form_->font();
    QCOMPARE(font.family(), QStringLiteral("ＭＳ Ｐゴシック"));
    // The size has to be set in pixels: QFont::pixelSize() returns -1 for a font sized in points.
    // The layout is in pixels as well, so the text keeps its proportion to the controls.
    QCOMPARE(font.pixelSize(), 12);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("IPAPGothic"));
    // The controls inherit it.
    QCOMPARE(ParamGrid(form_.get())->font().family(), font.family());
    QCOMPARE(Child<QLabel>(form_.get(), "Label2")->font().pixelSize(), 12);
}

// Walks the actions of the bar in order and compares each with the layout table, so an added,
// removed or moved button needs a change in the table too. The offsets follow from the widths, 23
// for a button and 8 for a separator: tbtnPrint at 69 ends at 92, the separator there ends at 100,
// where tbtnLarge starts.
void TstMainForm::toolBarButtonsAndSeparators() {
    auto* bar = Child<QToolBar>(form_.get(), "ToolBar1");
    QVERIFY(!bar->isMovable());
    QCOMPARE(bar->iconSize(), QSize(16, 16));

    const struct {
        const char* name;  // nullptr: a separator
        int left;
        int picture;
        const char* hint;
    } layout[] = {
        {"tbtnNew", 0, 0, "新規作成"},
        {"tbtnOpen", 23, 1, "開く"},
        {"tbtnSave", 46, 2, "名前を付けて保存"},
        {"tbtnPrint", 69, 3, "印刷"},
        {nullptr, 92, -1, nullptr},
        {"tbtnLarge", 100, 8, "拡大"},
        {"tbtnSmall", 123, 9, "縮小"},
        {nullptr, 146, -1, nullptr},
        {"tbtnAdd", 154, 6, "行追加"},
        {"tbtnInsert", 177, 4, "行挿入"},
        {"tbtnDelete", 200, 5, "行削除"},
        {nullptr, 223, -1, nullptr},
        {"tbtnExit", 231, 7, "ﾌﾟﾛｸﾞﾗﾑの終了"},
    };
    const QList<QAction*> actions = bar->actions();
    // The count is compared first, because the loop below uses the action index to read the layout
    // array and would run past its end if the bar held more actions than the table.
    QCOMPARE(actions.size(), int(std::size(layout)));

    // Buttons sit inside the two-pixel edge of the bar.
    const int edge = 2;
    // With the edge added on both sides the numbers meet the size in controlsSitWhereLaidOut_data:
    // the last button starts at 231 and is 23 wide, so 2 + 254 + 2 gives the bar width of 258, and
    // 2 + 22 + 2 gives its height of 26.
    for (int i = 0; i < actions.size(); ++i) {
        const auto& expected = layout[i];
        QAction* action = actions[i];
        QWidget* widget = bar->widgetForAction(action);
        QVERIFY(widget);
        QCOMPARE(widget->x(), edge + expected.left);
        // A separator has no name, picture or hint to compare, so only its place and width are
        // checked, and the rest of the loop body, which reads those table fields, is skipped.
        if (!expected.name) {
            QVERIFY(action->isSeparator());
            QCOMPARE(widget->width(), 8);
            continue;
        }
        QCOMPARE(action->objectName(), QString::fromLatin1(expected.name));
        QCOMPARE(widget->y(), edge);
        QCOMPARE(widget->size(), QSize(23, 22));
        QCOMPARE(action->toolTip(), QString::fromUtf8(expected.hint));
        auto* button = qobject_cast<QToolButton*>(widget);
        QVERIFY(button);
        QVERIFY(button->autoRaise());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Icons cannot be compared directly, so both are drawn at 16 pixels, the icon size of the
        // bar, and compared as images. The expected side comes from ImageListIcon, so the test
        // proves which picture is used, not how it looks.
        QCOMPARE(action->icon().pixmap(16).toImage(), ImageListIcon(expected.picture).pixmap(16).toImage());
        QVERIFY(action->isEnabled());
    }
}

using Entries = QStringList;  // item names; "-" for a separator, ">name" for a submenu

// Turns a menu into a list of names that can be compared in one go. Submenus are not opened: the
// action of a submenu is written as ">" and the object name of its QMenu, and the contents of the
// submenu are checked by a row of its own.
static Entries MenuEntries(const QMenu* menu) {
    Entries entries;
    for (const QAction* action : menu->actions()) {
        // Separators are asked for first because they carry no name worth listing; each becomes
        // "-", so a missing or doubled separator shows up as a difference in the list.
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu())
            entries << QStringLiteral(">") + action->menu()->objectName();
        else
            entries << action->objectName();
    }
    return entries;
}

// One row for each menu, submenu and pop-up, with its title and its entries in order. The literal
// strings go into QString columns through the const char* overload of the Qt Test stream operator,
// which reads them as UTF-8.
void TstMainForm::menusHoldTheirItemsInOrder_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Entries>("entries");

    // The degree menu is built in a loop, mnuDim1 to mnuDim20, and ends with a separator and two
    // more items, 23 entries in all. The items stay in the menu whatever the data allow; which of
    // them are enabled is checked in startUpTables.
    Entries degrees;
    for (int k = 1; k <= 20; ++k) degrees << QStringLiteral("mnuDim%1").arg(k);
    // The comparison of the degrees, then the solver switch, end the menu.
    degrees << QStringLiteral("-") << QStringLiteral("mnuCompareDegrees") << QStringLiteral("mnuAccurate");

    // No file opened yet: the recent-file items and their separator are not
    // in the menu (tst_main_form_recent and tst_accessibility fill them).
    QTest::newRow("file") << "mnuFile"
                          << "ﾌｧｲﾙ(&F)" << Entries{"mnuNew", "mnuOpen",  "mnuSave", "mnuSaveAs", "mnuExport",
                                                   "-",      "mnuPrint", "-",       "mnuExit"};
    QTest::newRow("edit") << "mnuEdit"
                          << "編集(&E)"
                          << Entries{"mnuUndo",     "mnuRedo",       "-", "pumPaste", "pumCopyTable",
                                     "pumCopyCoef", "pumCopyCentred"};
    QTest::newRow("view") << "mnuView"
                          << "表示(&V)"
                          << Entries{">N7",         "-", ">N12",  ">L1", ">P1",      ">mnuGraphColor", "-",
                                     "mnuGrpTitle", "-", "mnu3D", "-",   "mnuBands", "mnuResiduals"};
    QTest::newRow("range") << "N7"
                           << "ｸﾞﾗﾌ表示範囲(&A)"
                           << Entries{"mnuLarge", "mnuSmall", "-", "mnuMax", "mnuMin", "-", "mnuSizeDefault"};
    QTest::newRow("gradation") << "N12"
                               << "ｸﾞﾗﾃﾞｰｼｮﾝ(&G)"
                               << Entries{"mnuStartColor", "mnuEndColor", "-", "mnuGrdColorDefault"};
    QTest::newRow("labels") << "L1"
                            << "ﾗﾍﾞﾙ色(&L)"
                            << Entries{"mnuTitleColor", "mnuXColor", "mnuYColor", "-", "mnuLblColorDefault"};
    QTest::newRow("plots") << "P1"
                           << "ﾌﾟﾛｯﾄ色(&P)"
                           << Entries{"mnuActualColor", "mnuCalColor", "-", "mnuPlotColorDefault"};
    QTest::newRow("walls") << "mnuGraphColor"
                           << "ｸﾞﾗﾌ背景色(&B)"
                           << Entries{"mnuBackWallColor", "mnuFloorColor", "mnuLeftWallColor", "-",
                                      "mnuWallColorDefault"};
    QTest::newRow("degree") << "mnuDim"
                            << "次数(&D)" << degrees;
    QTest::newRow("table") << "mnuTable"
                           << "表(&T)" << Entries{"mnuAddRow", "mnuInsertRow", "mnuDeleteRow"};
    QTest::newRow("help") << "mnuHelp"
                          << "ﾍﾙﾌﾟ(&H)" << Entries{"mnuHelpIndex", "mnuHelpKeyword", "-", "mnuAbout"};
    // The three pop-ups are opened on a control and not from a menu bar, so their expected title
    // is empty.
    QTest::newRow("chart pop-up") << "pumSize"
                                  << "" << Entries{"pumLarge", "pumSmall",       "-", "pumMax", "pumMin",
                                                   "-",        "pumSizeDefault", "-", "pum3D"};
    QTest::newRow("table pop-up") << "pumRow"
                                  << "" << Entries{"pumAddRow", "pumInsertRow", "pumDeleteRow",
                                                   "-",         "pumCopyTable", "pumPaste"};
    QTest::newRow("result pop-up") << "pumResolved"
                                   << "" << Entries{"pumCopyCoef", "pumCopyCentred", "-", "pumUncertainty"};
}

// Finds the menu by object name below the form, which means that the pop-ups also have to be owned
// by the form or by one of its children. The comparison covers the complete list, so an extra item
// fails the test just like a missing one.
void TstMainForm::menusHoldTheirItemsInOrder() {
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(Entries, entries);

    auto* m = form_->findChild<QMenu*>(menu);
    QVERIFY(m);
    QCOMPARE(m->title(), title);
    QCOMPARE(MenuEntries(m), entries);
}

// Rows of item name, full caption with its accelerator mark, and picture index, where -1 stands
// for no picture. A caption changed here may also change the letters expected in
// menuAcceleratorsDoNotClash_data.
void TstMainForm::menuItemsHaveCaptionsAndPictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("picture");

    const struct {
        const char* name;
        const char* caption;
        int picture;
    } items[] = {
        {"mnuNew", "新規作成(N)", 0},
        {"mnuOpen", "開く(&O)...", 1},
        {"mnuSave", "上書き保存(&S)", -1},
        {"mnuSaveAs", "名前を付けて保存(&A)...", 2},
        {"mnuExport", "図をファイルに出力(&E)...", -1},
        {"mnuPrint", "印刷(&P)", 3},
        {"mnuExit", "終了(&X)", 7},
        {"mnuLarge", "拡大(&L)", 8},
        {"mnuSmall", "縮小(&S)", 9},
        {"mnuMax", "最大(&X)", -1},
        {"mnuMin", "最小(&N)", -1},
        {"mnuSizeDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1},
        {"mnuStartColor", "開始色(下)(&S)...", -1},
        {"mnuEndColor", "終了色(上)(&E)...", -1},
        {"mnuGrdColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1},
        {"mnuTitleColor", "ﾀｲﾄﾙ(&T)...", -1},
        {"mnuXColor", "X軸(&X)...", -1},
        {"mnuYColor", "Y軸(&Y)...", -1},
        {"mnuLblColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1},
        {"mnuActualColor", "実測値(&A)...", -1},
        {"mnuCalColor", "計算値(&C)...", -1},
        {"mnuPlotColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1},
        {"mnuBackWallColor", "背景色(&B)...", -1},
        {"mnuFloorColor", "床色(&F)...", -1},
        {"mnuLeftWallColor", "左壁色(&L)...", -1},
        {"mnuWallColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1},
        {"mnuGrpTitle", "ｸﾞﾗﾌﾀｲﾄﾙ(&T)...", 12},
        {"mnu3D", "3次元表示(&D)", 13},
        {"mnuBands", "信頼帯(&C)", -1},
        {"mnuResiduals", "残差表示(&R)", -1},
        {"mnuAddRow", "行追加(&A)", 6},
        {"mnuInsertRow", "行挿入(&I)", 4},
        {"mnuDeleteRow", "行削除(&D)", 5},
        {"mnuHelpIndex", "目次(&C)", 10},
        {"mnuHelpKeyword", "ｷｰﾜｰﾄﾞ検索(&N)", -1},
        {"mnuAbout", "ﾊﾞｰｼﾞｮﾝ情報(&A)", -1},
        {"pumLarge", "表示範囲を拡大(&L)", 8},
        {"pumSmall", "表示範囲を縮小(&S)", 9},
        {"pumMax", "表示範囲を最大(&O)", -1},
        {"pumMin", "表示範囲を最小(&C)", -1},
        {"pumSizeDefault", "表示範囲をﾃﾞﾌｫﾙﾄに戻す(&D)", -1},
        {"pum3D", "3次元表示(&3)", 13},
        {"pumAddRow", "行追加(&A)", 6},
        {"pumInsertRow", "行挿入(&I)", 4},
        {"pumDeleteRow", "行削除(&D)", 5},
        {"pumCopyTable", "表をコピー(&T)", -1},
        {"pumPaste", "貼り付け(&P)", -1},
        {"pumCopyCoef", "係数をコピー(&C)", -1},
    };
    for (const auto& item : items)
        QTest::newRow(item.name) << item.name << QString::fromUtf8(item.caption) << item.picture;
    // The degree items: their digits up to 10, then the letters the 次数
    // menu's other items leave free.
    const char* const degreeKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
                                      "A", "B", "E", "F", "G", "H", "I", "J", "K", "L"};
    // The key is taken by k - 1: degree 9 gets "9", degree 10 gets "0", degree 11 gets "A" and
    // degree 20 gets "L". C is left out because another item of the same menu uses it, as the
    // letter string in menuAcceleratorsDoNotClash_data shows.
    for (int k = 1; k <= 20; ++k) {
        const QByteArray name = "mnuDim" + QByteArray::number(k);
        QTest::newRow(name.constData())
            << QString::fromLatin1(name)
            << QStringLiteral("%1次(&%2)").arg(k).arg(QLatin1String(degreeKeys[k - 1])) << -1;
    }
}

// Compares the caption exactly, ampersand included. An item without a picture must have a null
// icon, so a picture added by mistake is noticed as well.
void TstMainForm::menuItemsHaveCaptionsAndPictures() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, picture);

    // The byte array made by toLatin1() lives until the end of this full expression, so the
    // pointer is valid during the call. Keeping the pointer in a variable of its own would leave
    // it dangling.
    QAction* action = Action(form_.get(), name.toLatin1().constData());
    QCOMPARE(action->text(), caption);
    if (picture < 0) {
        QVERIFY(action->icon().isNull());
    } else {
        QCOMPARE(action->icon().pixmap(16).toImage(), ImageListIcon(picture).pixmap(16).toImage());
    }
}

// An empty letters column leaves out only the comparison of the sequence; the search for clashes
// runs for each row. The degree row has 22 letters: twenty for the degrees, then C and P for the
// two items after the separator.
void TstMainForm::menuAcceleratorsDoNotClash_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("letters");  // the items' accelerators in order, "" where not checked
    QTest::newRow("file") << "mnuFile"
                          << "";
    QTest::newRow("edit") << "mnuEdit"
                          << "URPTCZ";
    QTest::newRow("view") << "mnuView"
                          << "";
    QTest::newRow("degree") << "mnuDim"
                            << "1234567890ABEFGHIJKLCP";
    QTest::newRow("table") << "mnuTable"
                           << "AID";
    QTest::newRow("help") << "mnuHelp"
                          << "";
    QTest::newRow("chart pop-up") << "pumSize"
                                  << "";
    QTest::newRow("table pop-up") << "pumRow"
                                  << "AIDTP";
}

// Each item of a menu has its own accelerator letter, so that the letter
// runs it at once.
void TstMainForm::menuAcceleratorsDoNotClash() {
    QFETCH(QString, menu);
    QFETCH(QString, letters);
    QString found;
    for (const QAction* action : Child<QMenu>(form_.get(), menu.toLatin1().constData())->actions()) {
        if (action->isSeparator()) continue;
        const QString text = action->text();
        // The accelerator is the character after the first ampersand: "行削除(&D)" gives D. An item
        // without an ampersand, such as mnuNew with "新規作成(N)", or with one at the very end, is
        // passed over and adds nothing to the sequence.
        const qsizetype mark = text.indexOf(QLatin1Char('&'));
        if (mark < 0 || mark + 1 >= text.size()) continue;
        // Upper case makes "&a" and "&A" count as the same key, as they are for the user.
        const QChar letter = text.at(mark + 1).toUpper();
        // Checked before the letter is added, since otherwise each letter would clash with itself.
        // On a failure the caption of the second item with that letter is printed.
        QVERIFY2(!found.contains(letter), qPrintable(text));
        found += letter;
    }
    if (!letters.isEmpty()) QCOMPARE(found, letters);
}

// Lists for each handler the menu items, pop-up items and tool buttons that lead to it, and makes
// one row per item. Of the degree items only 1, 4 and 7 are tried: they share one handler, and the
// eight sample points enable no degree above 7, while the test insists on an enabled action.
void TstMainForm::everyCommandReachesItsHandler_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("handler");

    const struct {
        const char* handler;
        std::initializer_list<const char*> items;
    } commands[] = {
        {"mnuNewClick", {"mnuNew", "tbtnNew"}},
        {"mnuOpenClick", {"mnuOpen", "tbtnOpen"}},
        {"mnuSaveClick", {"mnuSave"}},
        {"mnuSaveAsClick", {"mnuSaveAs", "tbtnSave"}},
        {"mnuExportClick", {"mnuExport"}},
        {"mnuPrintClick", {"mnuPrint", "tbtnPrint"}},
        {"mnuExitClick", {"mnuExit", "tbtnExit"}},
        {"mnuLargeClick", {"mnuLarge", "pumLarge", "tbtnLarge"}},
        {"mnuSmallClick", {"mnuSmall", "pumSmall", "tbtnSmall"}},
        {"mnuMaxClick", {"mnuMax", "pumMax"}},
        {"mnuMinClick", {"mnuMin", "pumMin"}},
        {"mnuSizeDefaultClick", {"mnuSizeDefault", "pumSizeDefault"}},
        {"mnu3DClick", {"mnu3D", "pum3D"}},
        {"mnuBandsClick", {"mnuBands"}},
        {"mnuResidualsClick", {"mnuResiduals"}},
        {"mnuDim1Click", {"mnuDim1", "mnuDim4", "mnuDim7"}},
        {"mnuAddRowClick", {"mnuAddRow", "pumAddRow", "tbtnAdd"}},
        {"mnuInsertRowClick", {"mnuInsertRow", "pumInsertRow", "tbtnInsert"}},
        {"mnuDeleteRowClick", {"mnuDeleteRow", "pumDeleteRow", "tbtnDelete"}},
        {"mnuStartColorClick", {"mnuStartColor"}},
        {"mnuEndColorClick", {"mnuEndColor"}},
        {"mnuGrdColorDefaultClick", {"mnuGrdColorDefault"}},
        {"mnuTitleColorClick", {"mnuTitleColor"}},
        {"mnuXColorClick", {"mnuXColor"}},
        {"mnuYColorClick", {"mnuYColor"}},
        {"mnuLblColorDefaultClick", {"mnuLblColorDefault"}},
        {"mnuActualColorClick", {"mnuActualColor"}},
        {"mnuCalColorClick", {"mnuCalColor"}},
        {"mnuPlotColorDefaultClick", {"mnuPlotColorDefault"}},
        {"mnuBackWallColorClick", {"mnuBackWallColor"}},
        {"mnuFloorColorClick", {"mnuFloorColor"}},
        {"mnuLeftWallColorClick", {"mnuLeftWallColor"}},
        {"mnuWallColorDefaultClick", {"mnuWallColorDefault"}},
        {"mnuGrpTitleClick", {"mnuGrpTitle"}},
        {"mnuHelpIndexClick", {"mnuHelpIndex"}},
        {"mnuHelpKeywordClick", {"mnuHelpKeyword"}},
        {"mnuAboutClick", {"mnuAbout"}},
        {"pumPasteClick", {"pumPaste"}},
        {"pumCopyTableClick", {"pumCopyTable"}},
        {"pumCopyCoefClick", {"pumCopyCoef"}},
    };
    // The item name serves as the row name too, so a single command can be run from the command
    // line. It is passed through "%s" because addRow takes a printf-style format.
    for (const auto& command : commands)
        for (const char* item : command.items) QTest::addRow("%s", item) << item << command.handler;
}

// Runs one command and checks which handler was entered first, that no error was reported and, for
// some commands, that exactly one dialog appeared. Everything a command might need (printer, help
// file, clipboard) is prepared before it runs, whichever command the row names.
void TstMainForm::everyCommandReachesItsHandler() {
    QFETCH(QString, item);
    QFETCH(QString, handler);
    // Every dialog a command opens (file, colour, title, about) is cancelled.
    ModalAnswers modal;

    QAction* action = Action(form_.get(), item.toLatin1().constData());
    QVERIFY(action->isEnabled());
    // Printing goes to a file, help to the collection the build made.
    QTemporaryDir dir;
    // The printer is handed over before the command runs, so that printing ends in a PDF inside
    // the temporary directory and needs no real printer. Ownership passes to the form with the
    // move; the local pointer is empty afterwards.
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath(QStringLiteral("chart.pdf")));
    form_->setPrinter(std::move(printer));
    SetHelpCollectionFile(QStringLiteral(ZORVELL_HELP_COLLECTION));
    // The failing macros of Qt Test return from the function at once, so a clean-up at the end
    // would be missed. The guard runs on each way out, closing the help window first and only then
    // clearing the collection file, so that neither reaches the next row.
    const auto closeHelp = qScopeGuard([] {
        CloseHelpWindow();
        SetHelpCollectionFile({});
    });
    // Something to paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\n"));
    // Drops the handlers recorded so far, so that the first entry below belongs to this command.
    handlers_.entered.clear();
    if (item.startsWith(QLatin1String("tbtn"))) {
        // A tool button is clicked like a user does.
        auto* bar = Child<QToolBar>(form_.get(), "ToolBar1");
        // Clicks the button widget itself, which also proves that the button is connected to its
        // action; trigger() on the action would pass even if the button did nothing.
        QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    } else {
        // Menu items are triggered without opening their menu, since an open menu would run its
        // own event loop and hold up the test.
        action->trigger();
    }
    // The command's own handler runs first (it may run another one).
    QCOMPARE(QString::fromLatin1(handlers_.entered.value(0)), handler);
    QVERIFY2(errors_.messages.isEmpty(), qPrintable(errors_.messages.join('\n')));
    // The colour picks, the title command and the about command show their dialog.
    if (handler.endsWith(QLatin1String("ColorClick")) || handler == QLatin1String("mnuGrpTitleClick") ||
        handler == QLatin1String("mnuAboutClick"))
        QCOMPARE(modal.seen().size(), 1);
}

// Operates the controls by real mouse and keyboard events where it can, and reads the handler
// recorded last. The four up-downs share one handler, udXMinClick, so that name is expected for
// each of them.
void TstMainForm::controlEventsReachTheirHandlers() {
    // An arrow click on any up-down.
    for (const char* name : {"udXMin", "udXMax", "udYMin", "udYMax"}) {
        // Without this the second pass of the loop would still find udXMinClick from the first one
        // and would pass even if the click did nothing.
        Action(form_.get(), "mnuGrdColorDefault")->trigger();  // any other handler first
        auto* upDown = Child<UpDown>(form_.get(), name);
        // Remembered so that the check below can tell a click that moved the position from one
        // that missed the arrows.
        const int before = upDown->position();
        // The upper half of a vertical, the right half of a horizontal control raises it.
        const QPoint raise = upDown->orientation() == Qt::Vertical
            ? QPoint(upDown->width() / 2, 3)
            : QPoint(upDown->width() - 3, upDown->height() / 2);
        // Both points lie three pixels inside the outer edge, in the middle of the other
        // direction. In a vertical control of 17 by 33 pixels that makes (8, 3) for raising and
        // (8, 30) for lowering.
        const QPoint lower = upDown->orientation() == Qt::Vertical
            ? QPoint(upDown->width() / 2, upDown->height() - 3)
            : QPoint(3, upDown->height() / 2);
        // A control already at its maximum could not go up, and its position would not change, so
        // it is lowered instead. The start positions 4900 and 50 are both below the maximum of
        // 4950.
        QTest::mouseClick(upDown, Qt::LeftButton, {}, before < upDown->maximum() ? raise : lower);
        QVERIFY2(upDown->position() != before, name);
        QCOMPARE(QString::fromLatin1(handlers_.last), QStringLiteral("udXMinClick"));
    }

    auto* check = Child<QCheckBox>(form_.get(), "chk3D");
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(QString::fromLatin1(handlers_.last), QStringLiteral("chk3DClick"));

    auto* slider = Child<QSlider>(form_.get(), "trb3D");
    // The value has to differ from the current one, which is 345 at start, because QSlider emits
    // no change for an equal value. It also has to lie within 320 to 360, or it would be clamped.
    slider->setValue(330);
    QCOMPARE(QString::fromLatin1(handlers_.last), QStringLiteral("trb3DChange"));

    QComboBox* combo = DegreeCombo(form_.get());
    // Key_Up picks the entry above the current one. The list starts at degree 5 of 1 to 7, so
    // there is an entry to move to and a change to report.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(QString::fromLatin1(handlers_.last), QStringLiteral("cmbDimChange"));

    TypeIntoCell(ParamGrid(form_.get()), 2, 1, QStringLiteral("7"));
    QCOMPARE(QString::fromLatin1(handlers_.last), QStringLiteral("stgActualSetEditText"));
}

// Checks titles, fonts, colours and series of the chart as set up at start. The colours come from
// the model, not from painted pixels; the axis limits are left to startUpChart.
void TstMainForm::chartIsSetUpAsLaidOut() {
    using namespace chart;
    auto* widget = Child<ChartWidget>(form_.get(), "Chart1");
    ChartModel& m = *widget->model();
    // Compares addresses, not contents: the widget has to draw the very model the form changes,
    // since a copy with equal values would never show later changes. The two series below are
    // compared by address for the same reason.
    QCOMPARE(&m, &form_->chartModel());
    QCOMPARE(widget->popupMenu(), Child<QMenu>(form_.get(), "pumSize"));

    QCOMPARE(m.titleLines(), QStringList{QStringLiteral("最小二乗法による近似式解析プログラム")});
    QCOMPARE(m.titleStyle().font.family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(m.titleStyle().font.pixelSize(), 13);
    QVERIFY(m.titleStyle().font.bold());
    QCOMPARE(m.titleColour(), clBlack);

    QCOMPARE(m.bottomAxis().title(), QStringLiteral("入力 x"));
    QCOMPARE(m.leftAxis().title(), QStringLiteral("出力 y"));
    for (const Axis* axis : {&m.bottomAxis(), &m.leftAxis()}) {
        QCOMPARE(axis->titleStyle().font.pixelSize(), 12);
        QVERIFY(axis->titleStyle().font.bold());
        QCOMPARE(axis->titleColour(), clBlack);
        QCOMPARE(axis->labelsStyle().font.pixelSize(), 12);
        QVERIFY(!axis->labelsStyle().font.bold());
        QCOMPARE(axis->labelsColour(), clBlack);
        // The axes must not scale themselves, because the form sets their limits; startUpChart
        // checks the numbers.
        QVERIFY(!axis->automatic());
    }
    QCOMPARE(m.legendStyle().font.pixelSize(), 12);

    QVERIFY(m.gradientVisible());
    QCOMPARE(m.gradientStartColour(), clLime);
    QCOMPARE(m.gradientEndColour(), clYellow);
    QCOMPARE(m.backWallColour(), Colour(0xB4FFFF));
    QCOMPARE(m.bottomWallColour(), Colour(0xB4FFFF));
    QCOMPARE(m.leftWallColour(), Colour(0xB4FFFF));
    QCOMPARE(m.depthPercent(), 10);
    QVERIFY(!m.orthogonal());

    QCOMPARE(m.seriesCount(), 2);
    // The order of the series is fixed: the calculated line is number 0 and the measured points
    // are number 1. Code that reaches a series by its index depends on this.
    QCOMPARE(&m.series(0), &form_->calculatedSeries());
    QCOMPARE(m.series(0).kind(), Series::Kind::Line);
    QCOMPARE(m.series(0).title(), QStringLiteral("計算値"));
    QCOMPARE(m.series(0).colour(), clRed);
    QCOMPARE(&m.series(1), &form_->measuredSeries());
    QCOMPARE(m.series(1).kind(), Series::Kind::Points);
    QCOMPARE(m.series(1).title(), QStringLiteral("実測値"));
    QCOMPARE(m.series(1).colour(), clBlue);
}

// Checks the state behind the controls. The eight sample points and the preset degree 5 belong
// together with the six coefficients: a polynomial of degree 5 has one for each power from 0 to 5.
void TstMainForm::startUpState() {
    TMainForm& f = *form_;
    QVERIFY(!f.modified());
    QCOMPARE(f.points().ParamCount, 8);
    QCOMPARE(f.coefCount(), 6);

    const struct {
        const char* name;
        int context;
    } contexts[] = {{"chk3D", 10022},     {"cmbDim", 10023},      {"trb3D", 10022},
                    {"stgActual", 10003}, {"stgResolved", 10003}, {"Chart1", 10003}};
    for (const auto& c : contexts)
        QCOMPARE(Child<QWidget>(&f, c.name)->property("helpContext").toInt(), c.context);
    // property() returns an invalid QVariant for a property never set. Asking isValid() tells this
    // apart from a context of 0, which toInt() could not do.
    for (const char* none : {"ToolBar1", "udXMin", "Label2"})
        QVERIFY(!Child<QWidget>(&f, none)->property("helpContext").isValid());

    // Flat view with the angle preset.
    auto* slider = Child<QSlider>(&f, "trb3D");
    QCOMPARE(slider->orientation(), Qt::Vertical);
    // A vertical QSlider has its minimum at the bottom; the inverted appearance puts 320 at the
    // top and 360 at the bottom.
    QVERIFY(slider->invertedAppearance());
    QCOMPARE(slider->tickPosition(), QSlider::TicksRight);
    QCOMPARE(slider->minimum(), 320);
    QCOMPARE(slider->maximum(), 360);
    QCOMPARE(slider->value(), 345);
    // isHidden() tells whether the slider itself was hidden, whereas isVisible() is also false
    // when merely the window around it is not shown.
    QVERIFY(slider->isHidden());
    QVERIFY(!Child<QCheckBox>(&f, "chk3D")->isChecked());
    QVERIFY(!Action(&f, "mnu3D")->isChecked());
    QVERIFY(!Action(&f, "pum3D")->isChecked());
    QVERIFY(!f.chartModel().view3D());
    QCOMPARE(f.chartModel().elevation(), 345);
    QCOMPARE(f.chartModel().rotation(), 345);

    const struct {
        const char* name;
        int position;
    } margins[] = {{"udXMin", 4900}, {"udXMax", 50}, {"udYMin", 4900}, {"udYMax", 50}};
    // The minimum and maximum controls run in opposite directions: 4900 is 50 below the upper
    // limit of 4950, and 50 is 50 above the lower limit of 0. All four therefore start the same
    // distance from one end, and one step is 5.
    for (const auto& m : margins) {
        auto* upDown = Child<UpDown>(&f, m.name);
        QCOMPARE(upDown->minimum(), 0);
        QCOMPARE(upDown->maximum(), 4950);
        QCOMPARE(upDown->position(), m.position);
        QCOMPARE(upDown->increment(), 5);
    }
    for (const char* name : {"tbtnAdd", "tbtnInsert", "tbtnDelete"}) QVERIFY(Action(&f, name)->isEnabled());
}

// Checks the texts of both tables and the degrees on offer. Cells are addressed as column, then
// row, with the headings in row 0 and the row labels in column 0.
void TstMainForm::startUpTables() {
    StringGrid* params = ParamGrid(form_.get());
    QCOMPARE(params->colCount(), 3);
    // One heading row and eight rows of data; adding a sample point changes this count, the arrays
    // below and the enabled degrees.
    QCOMPARE(params->rowCount(), 9);
    QCOMPARE(params->cell(0, 0), QStringLiteral("   №"));
    QCOMPARE(params->cell(1, 0), QStringLiteral("          入力x"));
    QCOMPARE(params->cell(2, 0), QStringLiteral("          出力y"));
    QCOMPARE(params->colWidth(0), 36);
    QCOMPARE(params->colWidth(1), 111);
    QCOMPARE(params->colWidth(2), 111);
    QVERIFY(params->isEditable());

    const char* xs[] = {"-2", "0", "1", "2", "4", "5", "6", "8"};
    const char* ys[] = {"80", "3", "62", "93", "-10", "28", "122", "162"};
    for (int row = 1; row <= 8; ++row) {
        QCOMPARE(params->cell(0, row), QStringLiteral(" 000%1").arg(row));
        QCOMPARE(params->cell(1, row), QString::fromLatin1(xs[row - 1]));
        QCOMPARE(params->cell(2, row), QString::fromLatin1(ys[row - 1]));
    }

    StringGrid* results = ResultGrid(form_.get());
    QCOMPARE(results->colCount(), 2);
    // One heading row and 21 rows for the coefficients of degree 0 to 20. Row 1 therefore belongs
    // to degree 0, which is why the labels below use row - 1.
    QCOMPARE(results->rowCount(), 22);
    QVERIFY(!results->isEditable());
    QCOMPARE(results->cell(0, 0), QStringLiteral("  次数"));
    QCOMPARE(results->cell(1, 0), QStringLiteral("       最小二乗法による解An"));
    QCOMPARE(results->colWidth(0), 40);
    QCOMPARE(results->colWidth(1), 179);
    for (int row = 1; row <= 21; ++row)
        QCOMPARE(results->cell(0, row), QStringLiteral("  %1次").arg(row - 1));
    // The coefficient texts are those of the view result (windowShowsTheViewResult).

    // The degree list as the sample data allow it.
    QComboBox* combo = DegreeCombo(form_.get());
    // Eight points determine a polynomial of degree 7 at most, so the list ends there. The combo
    // box and the enabled menu items have to agree, and the checked menu item has to be the
    // current degree of the combo box.
    QCOMPARE(ComboItems(combo), Range(1, 7));
    QCOMPARE(combo->currentText(), QStringLiteral("5"));
    QCOMPARE(EnabledDegreeItems(form_.get()), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(CheckedDegreeItems(form_.get()), QList<int>{5});
}

// Compares the plotted points with the sample data and the axes with the range worked out from
// them. Each side is widened by half the spread of the data: x runs from -2 to 8, a spread of 10,
// so 5 is added on both sides and the axis goes from -7 to 13.
void TstMainForm::startUpChart() {
    const QList<QPointF> measured = SeriesPoints(form_->measuredSeries());
    const QList<QPointF> sample = {{-2, 80}, {0, 3}, {1, 62}, {2, 93}, {4, -10}, {5, 28}, {6, 122}, {8, 162}};
    QCOMPARE(measured, sample);

    const QList<QPointF> curve = SeriesPoints(form_->calculatedSeries());
    // 101 points make 100 intervals with both ends included, so the curve begins and ends exactly
    // at the limits of the bottom axis.
    QCOMPARE(curve.size(), 101);
    QCOMPARE(curve.first().x(), -7.0);
    QCOMPARE(curve.last().x(), 13.0);

    const chart::ChartModel& m = form_->chartModel();
    QCOMPARE(m.bottomAxis().minimum(), -7.0);
    QCOMPARE(m.bottomAxis().maximum(), 13.0);
    // The lowest y is -10 and the highest 162, a spread of 172; half of it is 86, which gives -96
    // and 248.
    QCOMPARE(m.leftAxis().minimum(), -96.0);
    QCOMPARE(m.leftAxis().maximum(), 248.0);
    const ViewRange range = form_->viewRange();
    // The casts make both sides double, so that Qt Test compares them with its tolerance for
    // floating-point values.
    QCOMPARE(double(range.xMin), -7.0);
    QCOMPARE(double(range.yMax), 248.0);
}

// Checks the outer size including the frame. At 545 pixels the window ends about where the slider
// trb3D begins (x = 544), which fits a slider that is hidden at start.
void TstMainForm::windowSizeAndCaption() {
    QCOMPARE(form_->objectName(), QStringLiteral("MainForm"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Zorvell Version 1.01"));
    // The leading space belongs to the text: appended to "Zorvell Version" it gives the caption
    // above.
    QCOMPARE(ProductVersionText(), QStringLiteral(" 1.01"));
    QCOMPARE(form_->outerSize(), QSize(545, 572));
    QCOMPARE(Child<QMenuBar>(form_.get(), "MainMenu1"), form_->menuBar());
    // The tables end inside the client area: nothing is cut off at the bottom.
    QVERIFY(ResultGrid(form_.get())->geometry().bottom() < form_->centralWidget()->height());
}

// The expected corner is half of what the screen leaves over beside a window of 545 by 572. For
// 1280 by 1024 that is 735 / 2 = 367 with the half dropped, and 452 / 2 = 226.
void TstMainForm::centring_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("1024x768") << QSize(1024, 768) << QPoint(239, 98);
    // The screen is lower than the window, so the top comes out negative: (480 - 572) / 2 = -46.
    // The position is not clamped to the screen.
    QTest::newRow("640x480, above the screen") << QSize(640, 480) << QPoint(47, -46);
    QTest::newRow("odd remainders") << QSize(1280, 1024) << QPoint(367, 226);
}

void TstMainForm::centring() {
    QFETCH(QSize, screen);
    QFETCH(QPoint, topLeft);
    QCOMPARE(CentredWindowPosition(screen, QSize(545, 572)), topLeft);
}

// Sends three handlers through RunHandler: one throwing a standard exception, one throwing an int
// and one that succeeds. Exactly two messages must follow, the first being the text of what(). An
// int carries no text, so the second message only has to be non-empty.
void TstMainForm::errorBoundaryShowsMessageAndGoesOn() {
    RunHandler(form_.get(), [] { throw std::runtime_error("不正な浮動小数点数演算命令"); });
    RunHandler(form_.get(), [] { throw 42; });
    RunHandler(form_.get(), [] {});
    QCOMPARE(errors_.messages.size(), 2);
    QCOMPARE(errors_.messages[0], QStringLiteral("不正な浮動小数点数演算命令"));
    QVERIFY(!errors_.messages[1].isEmpty());

    // The window still answers its commands afterwards.
    Action(form_.get(), "mnuAddRow")->trigger();
    // The eight sample points and the row just added.
    QCOMPARE(form_->points().ParamCount, 9);
}

// Builds the dialogs without showing them and compares their names, captions and geometry. They
// are local objects with the form as parent, so each is destroyed at the end of the test and takes
// itself off the child list of the form.
void TstMainForm::dialogShells() {
    TOKBottomDlg base(form_.get());
    QCOMPARE(base.objectName(), QStringLiteral("OKBottomDlg"));
    QCOMPARE(base.windowTitle(), QStringLiteral("ダイアログ"));
    QCOMPARE(base.size(), QSize(313, 214));
    QCOMPARE(Child<QPushButton>(&base, "OKBtn")->geometry(), QRect(79, 180, 75, 25));
    QVERIFY(Child<QPushButton>(&base, "OKBtn")->isDefault());
    QCOMPARE(Child<QPushButton>(&base, "CancelBtn")->text(), QStringLiteral("キャンセル"));
    QCOMPARE(Child<QWidget>(&base, "Bevel1")->geometry(), QRect(8, 8, 297, 161));

    TTitleDlg title(form_.get());
    QCOMPARE(title.objectName(), QStringLiteral("TitleDlg"));
    QCOMPARE(title.windowTitle(), QStringLiteral("ｸﾞﾗﾌﾀｲﾄﾙの入力"));
    QCOMPARE(title.size(), QSize(345, 214));
    // The title dialog is 32 pixels wider than the plain one (345 against 313) and its bevel has
    // grown by the same amount, which keeps the margin of 8 on both sides: 8 + 329 + 8 = 345.
    QCOMPARE(Child<QWidget>(&title, "Bevel1")->geometry(), QRect(8, 8, 329, 161));
    QCOMPARE(Child<QPushButton>(&title, "OKBtn")->geometry(), QRect(102, 180, 75, 25));
    QCOMPARE(Child<QPushButton>(&title, "CancelBtn")->geometry(), QRect(182, 180, 75, 25));
    QCOMPARE(Child<QPushButton>(&title, "HelpBtn")->text(), QStringLiteral("ヘルプ(&H)"));
    QCOMPARE(Child<QWidget>(&title, "memMainTitle")->geometry(), QRect(72, 24, 241, 49));
    QCOMPARE(Child<QWidget>(&title, "edtXTitle")->geometry(), QRect(96, 90, 217, 20));
    QCOMPARE(Child<QWidget>(&title, "edtYTitle")->geometry(), QRect(96, 130, 217, 20));

    TAboutBox about(form_.get());
    QCOMPARE(about.objectName(), QStringLiteral("AboutBox"));
    QCOMPARE(about.windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(about.size(), QSize(319, 224));
    QCOMPARE(Child<QLabel>(&about, "ProductName")->text(), QStringLiteral("Zorvell"));
    QCOMPARE(Child<QLabel>(&about, "Version")->text(), QStringLiteral("Version 1.01"));
    QCOMPARE(Child<QPushButton>(&about, "OKButton")->geometry(), QRect(119, 196, 82, 25));
}

QTEST_MAIN(TstMainForm)
#include "tst_main_form.moc"
