// The main window's commands as the user reaches them: the main menu, the
// pop-up menus and the tool bar's buttons from one table (object name, text
// with its accelerator, picture, place, shortcut, handler), each item wired
// to its handler in the window; the twenty degree items and the recent
// files; and what the items show of the document.

#include "ui/main_commands.h"

#include "commands/appearance_commands.h"
#include "commands/document.h"
#include "core/degree_rules.h"
#include "ui/image_list.h"
#include "ui/main_form.h"
#include "ui/recent_files.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetrics>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace zorvell::ui {

QAction* NewAction(QObject* owner, const char* name, const QString& text, int picture) {
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    if (picture >= 0) action->setIcon(ImageListIcon(picture));
    return action;
}

QMenu* NewMenu(QWidget* owner, const char* name, const QString& title, const QFont& font, int picture) {
    auto* menu = new QMenu(title, owner);
    menu->setObjectName(QString::fromLatin1(name));
    menu->setFont(font);
    if (picture >= 0) menu->setIcon(ImageListIcon(picture));
    return menu;
}

// The handler's name and member come from one token, so they cannot disagree.
#define ZORVELL_HANDLER(fn) #fn, [](TMainForm & form) { form.fn(); }
// A colour pick and a restore of a group of colours, named as handlers are.
#define ZORVELL_PICK(fn, field) #fn, [](TMainForm & form) { form.PickChartColour(&ChartColours::field); }
#define ZORVELL_RESTORE(fn, group) #fn, [](TMainForm & form) { form.RestoreChartColours(ColourGroup::group); }

namespace {

constexpr int kToolButtonWidth = 23;
constexpr int kToolButtonHeight = 22;

// One place of the command table: a submenu or pop-up menu, an item (a tool
// button in the tool bar) or a separator line.
enum class Entry { Menu, Item, Line };

// The toolkit flips a checkable item before its handler runs; an item whose
// tick only the program sets has that flip undone first, so the handler sees
// and keeps the program's tick.
constexpr unsigned kCheckable = 1;
constexpr unsigned kTickedByProgram = 2;
// The command neither opens a dialog nor writes the table's texts: an open
// cell editor stays open.
constexpr unsigned kKeepsEditor = 4;

}  // namespace

MainCommands::MainCommands(TMainForm& form, QMenuBar* menuBar, QToolBar* toolBar) {
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    struct Command {
        Entry entry;
        // The object name of the menu bar, menu or tool bar it goes in; "" for a pop-up menu.
        const char* place;
        const char* name = nullptr;
        const char* text = nullptr;  // the caption with its accelerator; a tool button's hint
        int picture = -1;  // in the image list
        const char* keys = nullptr;  // shortcuts in portable text, "; " between two
        const char* handlerName = nullptr;
        void (*handler)(TMainForm&) = nullptr;
        QAction* MainCommands::*kept = nullptr;  // for the items the window changes later
        unsigned flags = 0;
    };
    using enum Entry;
    // A menu item, its pop-up twin and its tool button are three actions, each
    // with its own enabled state, calling one handler.
    const Command commands[] = {
        {Menu, "MainMenu1", "mnuFile", "ﾌｧｲﾙ(&F)"},
        {Item, "mnuFile", "mnuNew", "新規作成(N)", 0, "Ctrl+N", ZORVELL_HANDLER(mnuNewClick)},
        {Item, "mnuFile", "mnuOpen", "開く(&O)...", 1, "Ctrl+O", ZORVELL_HANDLER(mnuOpenClick)},
        {Item, "mnuFile", "mnuSave", "上書き保存(&S)", -1, "Ctrl+S", ZORVELL_HANDLER(mnuSaveClick)},
        {Item, "mnuFile", "mnuSaveAs", "名前を付けて保存(&A)...", 2, "Ctrl+Shift+S",
         ZORVELL_HANDLER(mnuSaveAsClick)},
        {Item, "mnuFile", "mnuExport", "図をファイルに出力(&E)...", -1, nullptr,
         ZORVELL_HANDLER(mnuExportClick), &MainCommands::mnuExport},
        // The recent files follow the export item (BuildRecentFileItems).
        {Line, "mnuFile"},
        {Item, "mnuFile", "mnuPrint", "印刷(&P)", 3, "Ctrl+P", ZORVELL_HANDLER(mnuPrintClick), nullptr,
         kKeepsEditor},
        {Line, "mnuFile"},
        {Item, "mnuFile", "mnuExit", "終了(&X)", 7, nullptr, ZORVELL_HANDLER(mnuExitClick)},

        // The clipboard items follow, shared with the pop-up menus (BuildEditMenu).
        {Menu, "MainMenu1", "mnuEdit", "編集(&E)"},
        {Item, "mnuEdit", "mnuUndo", "元に戻す(&U)", -1, "Ctrl+Z", ZORVELL_HANDLER(mnuUndoClick),
         &MainCommands::mnuUndo},
        {Item, "mnuEdit", "mnuRedo", "やり直し(&R)", -1, "Ctrl+Y; Ctrl+Shift+Z",
         ZORVELL_HANDLER(mnuRedoClick), &MainCommands::mnuRedo},

        {Menu, "MainMenu1", "mnuView", "表示(&V)"},
        {Menu, "mnuView", "N7", "ｸﾞﾗﾌ表示範囲(&A)", 11},
        {Item, "N7", "mnuLarge", "拡大(&L)", 8, nullptr, ZORVELL_HANDLER(mnuLargeClick), nullptr,
         kKeepsEditor},
        {Item, "N7", "mnuSmall", "縮小(&S)", 9, nullptr, ZORVELL_HANDLER(mnuSmallClick), nullptr,
         kKeepsEditor},
        {Line, "N7"},
        {Item, "N7", "mnuMax", "最大(&X)", -1, nullptr, ZORVELL_HANDLER(mnuMaxClick), nullptr, kKeepsEditor},
        {Item, "N7", "mnuMin", "最小(&N)", -1, nullptr, ZORVELL_HANDLER(mnuMinClick), nullptr, kKeepsEditor},
        {Line, "N7"},
        {Item, "N7", "mnuSizeDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1, nullptr, ZORVELL_HANDLER(mnuSizeDefaultClick),
         nullptr, kKeepsEditor},
        {Line, "mnuView"},
        {Menu, "mnuView", "N12", "ｸﾞﾗﾃﾞｰｼｮﾝ(&G)", 14},
        {Item, "N12", "mnuStartColor", "開始色(下)(&S)...", -1, nullptr,
         ZORVELL_PICK(mnuStartColorClick, GradientStart)},
        {Item, "N12", "mnuEndColor", "終了色(上)(&E)...", -1, nullptr,
         ZORVELL_PICK(mnuEndColorClick, GradientEnd)},
        {Line, "N12"},
        {Item, "N12", "mnuGrdColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1, nullptr,
         ZORVELL_RESTORE(mnuGrdColorDefaultClick, Gradient)},
        {Menu, "mnuView", "L1", "ﾗﾍﾞﾙ色(&L)"},
        {Item, "L1", "mnuTitleColor", "ﾀｲﾄﾙ(&T)...", -1, nullptr, ZORVELL_PICK(mnuTitleColorClick, Title)},
        {Item, "L1", "mnuXColor", "X軸(&X)...", -1, nullptr, ZORVELL_PICK(mnuXColorClick, BottomAxis)},
        {Item, "L1", "mnuYColor", "Y軸(&Y)...", -1, nullptr, ZORVELL_PICK(mnuYColorClick, LeftAxis)},
        {Line, "L1"},
        {Item, "L1", "mnuLblColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1, nullptr,
         ZORVELL_RESTORE(mnuLblColorDefaultClick, Lettering)},
        {Menu, "mnuView", "P1", "ﾌﾟﾛｯﾄ色(&P)"},
        {Item, "P1", "mnuActualColor", "実測値(&A)...", -1, nullptr,
         ZORVELL_PICK(mnuActualColorClick, ActualSeries)},
        {Item, "P1", "mnuCalColor", "計算値(&C)...", -1, nullptr,
         ZORVELL_PICK(mnuCalColorClick, CalculatedSeries)},
        {Line, "P1"},
        {Item, "P1", "mnuPlotColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1, nullptr,
         ZORVELL_RESTORE(mnuPlotColorDefaultClick, Plots)},
        {Menu, "mnuView", "mnuGraphColor", "ｸﾞﾗﾌ背景色(&B)"},
        {Item, "mnuGraphColor", "mnuBackWallColor", "背景色(&B)...", -1, nullptr,
         ZORVELL_PICK(mnuBackWallColorClick, BackWall)},
        {Item, "mnuGraphColor", "mnuFloorColor", "床色(&F)...", -1, nullptr,
         ZORVELL_PICK(mnuFloorColorClick, BottomWall)},
        {Item, "mnuGraphColor", "mnuLeftWallColor", "左壁色(&L)...", -1, nullptr,
         ZORVELL_PICK(mnuLeftWallColorClick, LeftWall)},
        {Line, "mnuGraphColor"},
        {Item, "mnuGraphColor", "mnuWallColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1, nullptr,
         ZORVELL_RESTORE(mnuWallColorDefaultClick, Walls)},
        {Line, "mnuView"},
        {Item, "mnuView", "mnuGrpTitle", "ｸﾞﾗﾌﾀｲﾄﾙ(&T)...", 12, nullptr, ZORVELL_HANDLER(mnuGrpTitleClick)},
        {Line, "mnuView"},
        {Item, "mnuView", "mnu3D", "3次元表示(&D)", 13, nullptr, ZORVELL_HANDLER(mnu3DClick),
         &MainCommands::mnu3D, kTickedByProgram | kKeepsEditor},
        {Line, "mnuView"},
        {Item, "mnuView", "mnuBands", "信頼帯(&C)", -1, nullptr, ZORVELL_HANDLER(mnuBandsClick),
         &MainCommands::mnuBands, kCheckable},
        {Item, "mnuView", "mnuResiduals", "残差表示(&R)", -1, nullptr, ZORVELL_HANDLER(mnuResidualsClick),
         &MainCommands::mnuResiduals, kCheckable},

        // The twenty degree items come first (BuildDegreeItems).
        {Menu, "MainMenu1", "mnuDim", "次数(&D)"},
        {Line, "mnuDim"},
        {Item, "mnuDim", "mnuCompareDegrees", "次数の比較(&C)...", -1, nullptr,
         ZORVELL_HANDLER(mnuCompareDegreesClick)},
        {Item, "mnuDim", "mnuAccurate", "高精度計算(&P)", -1, nullptr, ZORVELL_HANDLER(mnuAccurateClick),
         &MainCommands::mnuAccurate, kCheckable},

        {Menu, "MainMenu1", "mnuTable", "表(&T)"},
        {Item, "mnuTable", "mnuAddRow", "行追加(&A)", 6, nullptr, ZORVELL_HANDLER(mnuAddRowClick)},
        {Item, "mnuTable", "mnuInsertRow", "行挿入(&I)", 4, nullptr, ZORVELL_HANDLER(mnuInsertRowClick)},
        {Item, "mnuTable", "mnuDeleteRow", "行削除(&D)", 5, nullptr, ZORVELL_HANDLER(mnuDeleteRowClick)},

        {Menu, "MainMenu1", "mnuHelp", "ﾍﾙﾌﾟ(&H)"},
        {Item, "mnuHelp", "mnuHelpIndex", "目次(&C)", 10, nullptr, ZORVELL_HANDLER(mnuHelpIndexClick),
         nullptr, kKeepsEditor},
        {Item, "mnuHelp", "mnuHelpKeyword", "ｷｰﾜｰﾄﾞ検索(&N)", -1, nullptr,
         ZORVELL_HANDLER(mnuHelpKeywordClick), nullptr, kKeepsEditor},
        {Line, "mnuHelp"},
        {Item, "mnuHelp", "mnuAbout", "ﾊﾞｰｼﾞｮﾝ情報(&A)", -1, nullptr, ZORVELL_HANDLER(mnuAboutClick)},

        // The chart's pop-up menu.
        {Menu, "", "pumSize", ""},
        {Item, "pumSize", "pumLarge", "表示範囲を拡大(&L)", 8, nullptr, ZORVELL_HANDLER(mnuLargeClick),
         nullptr, kKeepsEditor},
        {Item, "pumSize", "pumSmall", "表示範囲を縮小(&S)", 9, nullptr, ZORVELL_HANDLER(mnuSmallClick),
         nullptr, kKeepsEditor},
        {Line, "pumSize"},
        {Item, "pumSize", "pumMax", "表示範囲を最大(&O)", -1, nullptr, ZORVELL_HANDLER(mnuMaxClick), nullptr,
         kKeepsEditor},
        {Item, "pumSize", "pumMin", "表示範囲を最小(&C)", -1, nullptr, ZORVELL_HANDLER(mnuMinClick), nullptr,
         kKeepsEditor},
        {Line, "pumSize"},
        {Item, "pumSize", "pumSizeDefault", "表示範囲をﾃﾞﾌｫﾙﾄに戻す(&D)", -1, nullptr,
         ZORVELL_HANDLER(mnuSizeDefaultClick), nullptr, kKeepsEditor},
        {Line, "pumSize"},
        {Item, "pumSize", "pum3D", "3次元表示(&3)", 13, nullptr, ZORVELL_HANDLER(mnu3DClick),
         &MainCommands::pum3D, kTickedByProgram | kKeepsEditor},

        // The parameter table's pop-up menu; the paste keys are set with the
        // clipboard commands (BuildClipboardCommands).
        {Menu, "", "pumRow", ""},
        {Item, "pumRow", "pumAddRow", "行追加(&A)", 6, nullptr, ZORVELL_HANDLER(mnuAddRowClick)},
        {Item, "pumRow", "pumInsertRow", "行挿入(&I)", 4, nullptr, ZORVELL_HANDLER(mnuInsertRowClick)},
        {Item, "pumRow", "pumDeleteRow", "行削除(&D)", 5, nullptr, ZORVELL_HANDLER(mnuDeleteRowClick)},
        {Line, "pumRow"},
        {Item, "pumRow", "pumCopyTable", "表をコピー(&T)", -1, nullptr, ZORVELL_HANDLER(pumCopyTableClick),
         &MainCommands::pumCopyTable, kKeepsEditor},
        {Item, "pumRow", "pumPaste", "貼り付け(&P)", -1, nullptr, ZORVELL_HANDLER(pumPasteClick),
         &MainCommands::pumPaste},

        // The tool bar: pictures only, the text is the hint.
        {Item, "ToolBar1", "tbtnNew", "新規作成", 0, nullptr, ZORVELL_HANDLER(mnuNewClick)},
        {Item, "ToolBar1", "tbtnOpen", "開く", 1, nullptr, ZORVELL_HANDLER(mnuOpenClick)},
        {Item, "ToolBar1", "tbtnSave", "名前を付けて保存", 2, nullptr, ZORVELL_HANDLER(mnuSaveAsClick)},
        {Item, "ToolBar1", "tbtnPrint", "印刷", 3, nullptr, ZORVELL_HANDLER(mnuPrintClick), nullptr,
         kKeepsEditor},
        {Line, "ToolBar1"},
        {Item, "ToolBar1", "tbtnLarge", "拡大", 8, nullptr, ZORVELL_HANDLER(mnuLargeClick), nullptr,
         kKeepsEditor},
        {Item, "ToolBar1", "tbtnSmall", "縮小", 9, nullptr, ZORVELL_HANDLER(mnuSmallClick), nullptr,
         kKeepsEditor},
        {Line, "ToolBar1"},
        {Item, "ToolBar1", "tbtnAdd", "行追加", 6, nullptr, ZORVELL_HANDLER(mnuAddRowClick),
         &MainCommands::tbtnAdd},
        {Item, "ToolBar1", "tbtnInsert", "行挿入", 4, nullptr, ZORVELL_HANDLER(mnuInsertRowClick),
         &MainCommands::tbtnInsert},
        {Item, "ToolBar1", "tbtnDelete", "行削除", 5, nullptr, ZORVELL_HANDLER(mnuDeleteRowClick),
         &MainCommands::tbtnDelete},
        {Line, "ToolBar1"},
        {Item, "ToolBar1", "tbtnExit", "ﾌﾟﾛｸﾞﾗﾑの終了", 7, nullptr, ZORVELL_HANDLER(mnuExitClick)},
    };

    QHash<QByteArray, QWidget*> places{{"MainMenu1", menuBar}, {"", &form}, {"ToolBar1", toolBar}};
    for (const Command& c : commands) {
        QWidget* const place = places.value(c.place);
        Q_ASSERT(place);
        const QString text = QString::fromUtf8(c.text);
        if (c.entry == Line) {
            auto* line = new QAction(place);
            line->setSeparator(true);
            place->addAction(line);
        } else if (c.entry == Menu) {
            QMenu* menu = NewMenu(place, c.name, text, form.font(), c.picture);
            if (place != &form) place->addAction(menu->menuAction());
            places.insert(c.name, menu);
        } else {
            QAction* item = NewAction(place, c.name, text);
            if (c.picture >= 0)
                item->setIcon(c.flags & kTickedByProgram ? TickableImageListIcon(c.picture)
                                                         : ImageListIcon(c.picture));
            if (c.keys) item->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(c.keys)));
            item->setCheckable(c.flags & (kCheckable | kTickedByProgram));
            if (c.flags & kTickedByProgram)
                QObject::connect(item, &QAction::triggered, item,
                                 [item](bool flipped) { item->setChecked(!flipped); });
            const bool keepsEditor = c.flags & kKeepsEditor;
            QObject::connect(item, &QAction::triggered, &form, [&form, c, keepsEditor] {
                form.RunControlHandler(
                    c.handlerName, [&form, c] { c.handler(form); }, keepsEditor);
            });
            place->addAction(item);
            if (place == toolBar) {
                item->setToolTip(text);
                if (QWidget* button = toolBar->widgetForAction(item))
                    button->setFixedSize(kToolButtonWidth, kToolButtonHeight);
            }
            if (c.kept) this->*c.kept = item;
        }
    }
    // The separators measure themselves with their own style.
    for (QWidget* child : toolBar->findChildren<QWidget*>()) child->setStyle(toolBar->style());
    toolBar->setGeometry(0, 0, 258, 26);

    mnuFile = static_cast<QMenu*>(places.value("mnuFile"));
    mnuEdit = static_cast<QMenu*>(places.value("mnuEdit"));
    pumSize = static_cast<QMenu*>(places.value("pumSize"));
    pumRow = static_cast<QMenu*>(places.value("pumRow"));
    BuildDegreeItems(static_cast<QMenu*>(places.value("mnuDim")));
    BuildRecentFileItems();
}

namespace {

// The degree items' accelerators: their digits up to 10 (its last one), then
// letters that the menu's other items (次数の比較(&C), 高精度計算(&P)) leave free.
constexpr char kDegreeAccelerators[] = "1234567890ABEFGHIJKL";
static_assert(sizeof kDegreeAccelerators - 1 == kMaxCoefs - 1, "one for each degree");

}  // namespace

void MainCommands::BuildDegreeItems(QMenu* mnuDimMenu) {
    // Radio items: a mark on the current degree only, none while only a
    // constant is possible, no empty boxes on the others.
    auto* degreeGroup = new QActionGroup(mnuDimMenu);
    degreeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    QAction* const before = mnuDimMenu->actions().value(0);
    for (int k = 1; k <= 20; ++k) {
        const QByteArray name = "mnuDim" + QByteArray::number(k);
        const QString text = QStringLiteral("%1次(&%2)").arg(k).arg(QLatin1Char(kDegreeAccelerators[k - 1]));
        QAction* item = NewAction(mnuDimMenu, name.constData(), text);
        item->setData(k);  // the degree it chooses
        item->setCheckable(true);
        degreeGroup->addAction(item);
        mnuDimMenu->insertAction(before, item);
        mnuDim[static_cast<std::size_t>(k - 1)] = item;
    }
}

void MainCommands::BuildRecentFileItems() {
    mnuRecentSeparator = mnuFile->addSeparator();
    mnuRecentSeparator->setObjectName(QStringLiteral("mnuRecentSeparator"));
    for (std::size_t i = 0; i < mnuRecent.size(); ++i) {
        const QByteArray name = "mnuRecent" + QByteArray::number(static_cast<int>(i + 1));
        mnuRecent[i] = NewAction(mnuFile, name.constData(), QString());
        mnuFile->addAction(mnuRecent[i]);
    }
}

void MainCommands::ShowRecentFiles(const QStringList& files) {
    // Items without a file leave the menu, not only the screen: a screen
    // reader would list a hidden item as an empty one. Those in use follow
    // the export item after their separator, newest first.
    mnuFile->removeAction(mnuRecentSeparator);
    for (QAction* item : mnuRecent) mnuFile->removeAction(item);
    if (!files.isEmpty()) {
        const QList<QAction*> items = mnuFile->actions();
        QAction* const before = items.value(items.indexOf(mnuExport) + 1);  // none: at the end
        mnuFile->insertAction(before, mnuRecentSeparator);
        for (std::size_t i = 0; i < mnuRecent.size() && static_cast<int>(i) < files.size(); ++i)
            mnuFile->insertAction(before, mnuRecent[i]);
    }
    // The menu's own font decides where a long name is cut.
    const QFontMetrics metrics(mnuFile->font());
    for (std::size_t i = 0; i < mnuRecent.size(); ++i) {
        QAction* item = mnuRecent[i];
        const int index = static_cast<int>(i);
        const bool used = index < files.size();
        item->setVisible(used);
        item->setText(used ? RecentFileItemText(index, files.at(index), metrics) : QString());
        item->setStatusTip(used ? files.at(index) : QString());
        item->setToolTip(used ? files.at(index) : QString());
        item->setData(used ? files.at(index) : QString());
    }
    mnuRecentSeparator->setVisible(!files.isEmpty());
}

namespace {

// How far back undo reaches once the history has forgotten its oldest
// steps; empty while it holds every step.
QString UndoReachText(int reach, int dropped, std::size_t budgetBytes) {
    if (dropped == 0) return QString();
    return QStringLiteral(
               "元に戻せるのはあと %1 手順です（履歴がメモリの上限 %3 MiB を超えたため、それより古い %2 "
               "手順は破棄しました）")
        .arg(reach)
        .arg(dropped)
        .arg(budgetBytes >> 20);
}

}  // namespace

void MainCommands::ShowUndoOffers(const EditHistory& history) {
    // An edit still open in a cell is the step an undo takes back first, and
    // ends what redo could bring again; one whose cell is back where it
    // started becomes no step when it ends, so the items name the steps
    // around it.
    const bool editStep = history.CellEditIsStep();
    const QString undoName = editStep ? EditHistory::CellEditName() : history.UndoText();
    const QString redoName = editStep ? QString() : history.RedoText();
    mnuUndo->setEnabled(editStep || history.CanUndo());
    mnuUndo->setText(undoName.isEmpty() ? QStringLiteral("元に戻す(&U)")
                                        : QStringLiteral("元に戻す: %1(&U)").arg(undoName));
    mnuRedo->setEnabled(!editStep && history.CanRedo());
    mnuRedo->setText(redoName.isEmpty() ? QStringLiteral("やり直し(&R)")
                                        : QStringLiteral("やり直し: %1(&R)").arg(redoName));
    // Once the oldest steps are gone, the item says how far back undo reaches.
    const QString reach =
        UndoReachText(history.Index() + (editStep ? 1 : 0), history.DroppedSteps(), history.BudgetBytes());
    mnuUndo->setToolTip(reach);
    mnuUndo->setStatusTip(reach);
}

void MainCommands::ShowDegrees(int coefLimit, int coefCount) {
    for (QAction* item : mnuDim) item->setEnabled(item->data().toInt() <= coefLimit - 1);
    ShowDegreeTick(coefCount);
}

void MainCommands::ShowDegreeTick(int coefCount) {
    for (QAction* item : mnuDim) item->setChecked(coefCount == item->data().toInt() + 1);
}

void MainCommands::ShowViewTicks(const ViewState& view) {
    mnuAccurate->setChecked(view.solver == FitSolver::Accurate);
    mnuBands->setChecked(view.options.bands);
    mnuResiduals->setChecked(view.options.residuals);
    mnu3D->setChecked(view.view3D);
    pum3D->setChecked(view.view3D);
}

void MainCommands::ShowRowLimits(int pointCount) {
    tbtnAdd->setEnabled(pointCount < kMaxPoints);
    tbtnInsert->setEnabled(pointCount < kMaxPoints);
    tbtnDelete->setEnabled(pointCount > kMinPoints);
}

#undef ZORVELL_HANDLER
#undef ZORVELL_PICK
#undef ZORVELL_RESTORE

}  // namespace zorvell::ui
