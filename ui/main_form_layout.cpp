// The main window as laid out: controls at fixed places in the client area,
// the chart's settings, one table of the main menu, the pop-up menus and the tool
// bar's buttons, and the wiring of every command to its handler.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "chart/chart_widget.h"
#include "chart/colour.h"
#include "ui/accelerator_label.h"
#include "ui/deferred_call.h"
#include "ui/degree_comparison_form.h"
#include "ui/edged_tool_bar.h"
#include "ui/error_boundary.h"
#include "ui/fit_quality_view.h"
#include "ui/form_font.h"
#include "ui/image_list.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"
#include "ui/string_grid.h"
#include "ui/up_down.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace zorvell::ui {

namespace {

constexpr int kToolButtonWidth = 23;
constexpr int kToolButtonHeight = 22;

}  // namespace

QAction* TMainForm::NewAction(QObject* owner, const char* name, const QString& text, int picture) {
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    if (picture >= 0) action->setIcon(ImageListIcon(picture));
    return action;
}

QMenu* TMainForm::NewMenu(QWidget* owner, const char* name, const QString& title, int picture) {
    auto* menu = new QMenu(title, owner);
    menu->setObjectName(QString::fromLatin1(name));
    menu->setFont(font());
    if (picture >= 0) menu->setIcon(ImageListIcon(picture));
    return menu;
}

void TMainForm::BuildForm() {
    static const bool resourcesReady = [] {
        InitImageListResources();
        return true;
    }();
    (void)resourcesReady;

    setObjectName(QStringLiteral("MainForm"));
    setFont(FormFont());

    // The layout's coordinates are those of the client area below the menu bar.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    BuildControls(client);
    BuildChart(client);
    BuildFileDialogs();
    BuildExportDialog();
    setAcceptDrops(true);  // a data file dropped on the window is opened
    BuildToolBar(client);
    BuildCommands();
    SetTabOrder();
    BuildColourDialog();
    BuildHelpKey();
    WireCommands();
    BuildKeyboard();
    BuildAccessibility();
}

void TMainForm::BuildControls(QWidget* client) {
    chk3D = new QCheckBox(QStringLiteral("3次元表示(&A)"), client);
    chk3D->setObjectName(QStringLiteral("chk3D"));
    // Never narrower than its caption needs with the substitute font.
    chk3D->setGeometry(280, 5, std::max(89, chk3D->sizeHint().width()), 17);
    chk3D->setToolTip(QStringLiteral("3次元表示オプション"));

    // No buddy: the accelerator of this label moves no focus.
    Label2 = new AcceleratorLabel(QStringLiteral("次数(&D)："), client);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The label sizes itself to its text.
    Label2->setGeometry(QRect(QPoint(392, 7), Label2->sizeHint()));

    cmbDim = new QComboBox(client);
    cmbDim->setObjectName(QStringLiteral("cmbDim"));
    cmbDim->setGeometry(440, 3, 84, 20);
    cmbDim->setEditable(false);
    cmbDim->setToolTip(QStringLiteral("次数選択リスト"));

    trb3D = new QSlider(Qt::Vertical, client);
    trb3D->setObjectName(QStringLiteral("trb3D"));
    trb3D->setGeometry(544, 32, 33, 329);
    trb3D->setInvertedAppearance(true);  // the minimum at the top
    trb3D->setInvertedControls(true);
    trb3D->setTickPosition(QSlider::TicksRight);
    trb3D->setTickInterval(1);
    trb3D->setSingleStep(1);
    trb3D->setPageStep(2);
    trb3D->setRange(kTrackBarMinimum, kTrackBarMaximum);
    trb3D->setValue(kTrackBarStart);
    trb3D->setToolTip(QStringLiteral("3次元表示の俯瞰角度"));

    struct UpDownPlace {
        UpDown** control;
        const char* name;
        Qt::Orientation arrows;
        QRect geometry;
        const char* hint;
    };
    const UpDownPlace upDowns[] = {
        {&udYMax, "udYMax", Qt::Vertical, {8, 32, 17, 33}, "Y軸の最大値"},
        {&udYMin, "udYMin", Qt::Vertical, {8, 328, 17, 33}, "Y軸の最小値"},
        {&udXMin, "udXMin", Qt::Horizontal, {24, 360, 33, 17}, "X軸の最小値"},
        {&udXMax, "udXMax", Qt::Horizontal, {496, 360, 32, 17}, "X軸の最大値"},
    };
    for (const UpDownPlace& place : upDowns) {
        auto* upDown = new UpDown(place.arrows, client);
        upDown->setObjectName(QString::fromLatin1(place.name));
        upDown->setGeometry(place.geometry);
        upDown->setIncrement(5);
        upDown->setToolTip(QString::fromUtf8(place.hint));
        *place.control = upDown;
    }

    pointTable_ = new PointTableView(client, this);
    resultView_ = new ResultView(client, this);
    fitQuality_ = new FitQualityView(client, pointTable_->grid(), this);
    // The tooltips of the coefficients tell the line's report.
    connect(fitQuality_, &FitQualityView::reportShown, resultView_, &ResultView::ShowFitReport);
    // What is computed after the repaint: the fit-quality line and the degree
    // comparison, once for the last of the keystrokes that came before it.
    afterRepaint_ = new DeferredCall([this] { ShowAfterRepaintWork(); }, this);
    DegreeComparisonForm = new TDegreeComparisonForm(this);
}

void TMainForm::BuildChart(QWidget* client) {
    using namespace chart;
    chartModel_ = new ChartModel(this);
    chartModel_->setObjectName(QStringLiteral("Chart1Model"));
    ChartModel& m = *chartModel_;

    const QFont family = FormFont();
    QFont titleFont = family;
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    QFont axisTitleFont = family;
    axisTitleFont.setBold(true);

    // Titles and colours come from the working state (ShowChartAppearance).
    m.setTitleStyle({titleFont, clBlack});
    for (Axis* axis : {&m.bottomAxis(), &m.leftAxis()}) {
        axis->setTitleStyle({axisTitleFont, clBlack});
        axis->setLabelsStyle({family, clBlack});
    }
    m.setLegendStyle({family, clBlack});
    m.setGradientVisible(true);
    m.setDepthPercent(10);
    m.setOrthogonal(false);
    // The curve is drawn first, the measured points over it.
    selCalData = &m.addSeries(Series::Kind::Line, kCurveTitle, clBlack);
    selActData = &m.addSeries(Series::Kind::Points, kMeasuredTitle, clBlack);

    // No hint: the chart's hint is never shown.
    Chart1 = new ChartWidget(chartModel_, client);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(24, 32, 505, 329);
}

void TMainForm::BuildToolBar(QWidget* client) {
    ToolBar1 = new EdgedToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* style = new ToolBarStyle;
    style->setParent(ToolBar1);
    ToolBar1->setStyle(style);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TMainForm::SetTabOrder() {
    // The fit-quality line takes the focus only while it offers its link.
    StringGrid* const stgActual = pointTable_->grid();
    StringGrid* const stgResolved = resultView_->grid();
    QLabel* const lblFitQuality = fitQuality_->label();
    QWidget* const order[] = {chk3D,  cmbDim, stgActual, stgResolved, lblFitQuality, ToolBar1,
                              Chart1, udYMax, udYMin,    udXMax,      udXMin,        trb3D};
    // Qt leaves a control without focus out of the order it is given, so
    // the line is placed while it could take the focus.
    const Qt::FocusPolicy linePolicy = lblFitQuality->focusPolicy();
    lblFitQuality->setFocusPolicy(Qt::TabFocus);
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    lblFitQuality->setFocusPolicy(linePolicy);
}

template <typename Sender, typename Signal>
void TMainForm::Wire(Sender* sender, Signal signal, const char* name, Handler handler, bool keepsEditor) {
    connect(sender, signal, this, [this, name, handler, keepsEditor] {
        RunControlHandler(
            name, [this, handler] { (this->*handler)(); }, keepsEditor);
    });
}

// The handler's name and member come from one token, so they cannot disagree.
#define ZORVELL_HANDLER(fn) #fn, &TMainForm::fn

namespace {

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

void TMainForm::BuildCommands() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    struct Command {
        Entry entry;
        // The object name of the menu bar, menu or tool bar it goes in; "" for a pop-up menu.
        const char* place;
        const char* name = nullptr;
        const char* text = nullptr;  // the caption with its accelerator; a tool button's hint
        int picture = -1;  // in the image list
        const char* keys = nullptr;  // shortcuts in portable text, "; " between two
        const char* handlerName = nullptr;
        Handler handler = nullptr;
        QAction** kept = nullptr;  // for the items the window changes later
        unsigned flags = 0;
    };
    using enum Entry;
    // A menu item, its pop-up twin and its tool button are three actions, each
    // with its own enabled state, calling one handler.
    const Command commands[] = {
        {Menu, "MainMenu1", "mnuFile", "ﾌｧｲﾙ(&F)"},
        {Item, "mnuFile", "mnuNew", "新規作成(N)", 0, "Ctrl+N", ZORVELL_HANDLER(mnuNewClick)},
        {Item, "mnuFile", "mnuOpen", "開く(&O)...", 1, "Ctrl+O", ZORVELL_HANDLER(mnuOpenClick)},
        {Item, "mnuFile", "mnuSaveAs", "名前を付けて保存(&A)...", 2, "Ctrl+S",
         ZORVELL_HANDLER(mnuSaveAsClick)},
        {Item, "mnuFile", "mnuExport", "図をファイルに出力(&E)...", -1, nullptr,
         ZORVELL_HANDLER(mnuExportClick), &mnuExport},
        // The recent files follow the export item (BuildRecentFileItems).
        {Line, "mnuFile"},
        {Item, "mnuFile", "mnuPrint", "印刷(&P)", 3, "Ctrl+P", ZORVELL_HANDLER(mnuPrintClick), nullptr,
         kKeepsEditor},
        {Line, "mnuFile"},
        {Item, "mnuFile", "mnuExit", "終了(&X)", 7, nullptr, ZORVELL_HANDLER(mnuExitClick)},

        // The clipboard items follow, shared with the pop-up menus (BuildEditMenu).
        {Menu, "MainMenu1", "mnuEdit", "編集(&E)"},
        {Item, "mnuEdit", "mnuUndo", "元に戻す(&U)", -1, "Ctrl+Z", ZORVELL_HANDLER(mnuUndoClick), &mnuUndo},
        {Item, "mnuEdit", "mnuRedo", "やり直し(&R)", -1, "Ctrl+Y; Ctrl+Shift+Z",
         ZORVELL_HANDLER(mnuRedoClick), &mnuRedo},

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
        {Item, "N12", "mnuStartColor", "開始色(下)(&S)...", -1, nullptr, ZORVELL_HANDLER(mnuStartColorClick)},
        {Item, "N12", "mnuEndColor", "終了色(上)(&E)...", -1, nullptr, ZORVELL_HANDLER(mnuEndColorClick)},
        {Line, "N12"},
        {Item, "N12", "mnuGrdColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1, nullptr,
         ZORVELL_HANDLER(mnuGrdColorDefaultClick)},
        {Menu, "mnuView", "L1", "ﾗﾍﾞﾙ色(&L)"},
        {Item, "L1", "mnuTitleColor", "ﾀｲﾄﾙ(&T)...", -1, nullptr, ZORVELL_HANDLER(mnuTitleColorClick)},
        {Item, "L1", "mnuXColor", "X軸(&X)...", -1, nullptr, ZORVELL_HANDLER(mnuXColorClick)},
        {Item, "L1", "mnuYColor", "Y軸(&Y)...", -1, nullptr, ZORVELL_HANDLER(mnuYColorClick)},
        {Line, "L1"},
        {Item, "L1", "mnuLblColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1, nullptr,
         ZORVELL_HANDLER(mnuLblColorDefaultClick)},
        {Menu, "mnuView", "P1", "ﾌﾟﾛｯﾄ色(&P)"},
        {Item, "P1", "mnuActualColor", "実測値(&A)...", -1, nullptr, ZORVELL_HANDLER(mnuActualColorClick)},
        {Item, "P1", "mnuCalColor", "計算値(&C)...", -1, nullptr, ZORVELL_HANDLER(mnuCalColorClick)},
        {Line, "P1"},
        {Item, "P1", "mnuPlotColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1, nullptr,
         ZORVELL_HANDLER(mnuPlotColorDefaultClick)},
        {Menu, "mnuView", "mnuGraphColor", "ｸﾞﾗﾌ背景色(&B)"},
        {Item, "mnuGraphColor", "mnuBackWallColor", "背景色(&B)...", -1, nullptr,
         ZORVELL_HANDLER(mnuBackWallColorClick)},
        {Item, "mnuGraphColor", "mnuFloorColor", "床色(&F)...", -1, nullptr,
         ZORVELL_HANDLER(mnuFloorColorClick)},
        {Item, "mnuGraphColor", "mnuLeftWallColor", "左壁色(&L)...", -1, nullptr,
         ZORVELL_HANDLER(mnuLeftWallColorClick)},
        {Line, "mnuGraphColor"},
        {Item, "mnuGraphColor", "mnuWallColorDefault", "ﾃﾞﾌｫﾙﾄに戻す(&D)", -1, nullptr,
         ZORVELL_HANDLER(mnuWallColorDefaultClick)},
        {Line, "mnuView"},
        {Item, "mnuView", "mnuGrpTitle", "ｸﾞﾗﾌﾀｲﾄﾙ(&T)...", 12, nullptr, ZORVELL_HANDLER(mnuGrpTitleClick)},
        {Line, "mnuView"},
        {Item, "mnuView", "mnu3D", "3次元表示(&D)", 13, nullptr, ZORVELL_HANDLER(mnu3DClick), &mnu3D,
         kTickedByProgram | kKeepsEditor},
        {Line, "mnuView"},
        {Item, "mnuView", "mnuBands", "信頼帯(&C)", -1, nullptr, ZORVELL_HANDLER(mnuBandsClick), &mnuBands,
         kCheckable},
        {Item, "mnuView", "mnuResiduals", "残差表示(&R)", -1, nullptr, ZORVELL_HANDLER(mnuResidualsClick),
         &mnuResiduals, kCheckable},

        // The twenty degree items come first (BuildDegreeItems).
        {Menu, "MainMenu1", "mnuDim", "次数(&D)"},
        {Line, "mnuDim"},
        {Item, "mnuDim", "mnuCompareDegrees", "次数の比較(&C)...", -1, nullptr,
         ZORVELL_HANDLER(mnuCompareDegreesClick)},
        {Item, "mnuDim", "mnuAccurate", "高精度計算(&P)", -1, nullptr, ZORVELL_HANDLER(mnuAccurateClick),
         &mnuAccurate, kCheckable},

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
        {Item, "pumSize", "pum3D", "3次元表示(&3)", 13, nullptr, ZORVELL_HANDLER(mnu3DClick), &pum3D,
         kTickedByProgram | kKeepsEditor},

        // The parameter table's pop-up menu; the paste keys are set with the
        // clipboard commands (BuildClipboardCommands).
        {Menu, "", "pumRow", ""},
        {Item, "pumRow", "pumAddRow", "行追加(&A)", 6, nullptr, ZORVELL_HANDLER(mnuAddRowClick)},
        {Item, "pumRow", "pumInsertRow", "行挿入(&I)", 4, nullptr, ZORVELL_HANDLER(mnuInsertRowClick)},
        {Item, "pumRow", "pumDeleteRow", "行削除(&D)", 5, nullptr, ZORVELL_HANDLER(mnuDeleteRowClick)},
        {Line, "pumRow"},
        {Item, "pumRow", "pumCopyTable", "表をコピー(&C)", -1, nullptr, ZORVELL_HANDLER(pumCopyTableClick),
         &pumCopyTable, kKeepsEditor},
        {Item, "pumRow", "pumPaste", "貼り付け(&P)", -1, nullptr, ZORVELL_HANDLER(pumPasteClick), &pumPaste},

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
        {Item, "ToolBar1", "tbtnAdd", "行追加", 6, nullptr, ZORVELL_HANDLER(mnuAddRowClick), &tbtnAdd},
        {Item, "ToolBar1", "tbtnInsert", "行挿入", 4, nullptr, ZORVELL_HANDLER(mnuInsertRowClick),
         &tbtnInsert},
        {Item, "ToolBar1", "tbtnDelete", "行削除", 5, nullptr, ZORVELL_HANDLER(mnuDeleteRowClick),
         &tbtnDelete},
        {Line, "ToolBar1"},
        {Item, "ToolBar1", "tbtnExit", "ﾌﾟﾛｸﾞﾗﾑの終了", 7, nullptr, ZORVELL_HANDLER(mnuExitClick)},
    };

    QHash<QByteArray, QWidget*> places{{"MainMenu1", menuBar()}, {"", this}, {"ToolBar1", ToolBar1}};
    for (const Command& c : commands) {
        QWidget* const place = places.value(c.place);
        Q_ASSERT(place);
        const QString text = QString::fromUtf8(c.text);
        if (c.entry == Line) {
            auto* line = new QAction(place);
            line->setSeparator(true);
            place->addAction(line);
        } else if (c.entry == Menu) {
            QMenu* menu = NewMenu(place, c.name, text, c.picture);
            if (place != this) place->addAction(menu->menuAction());
            places.insert(c.name, menu);
        } else {
            QAction* item = NewAction(place, c.name, text);
            if (c.picture >= 0)
                item->setIcon(c.flags & kTickedByProgram ? TickableImageListIcon(c.picture)
                                                         : ImageListIcon(c.picture));
            if (c.keys) item->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(c.keys)));
            item->setCheckable(c.flags & (kCheckable | kTickedByProgram));
            if (c.flags & kTickedByProgram)
                connect(item, &QAction::triggered, this,
                        [item](bool flipped) { item->setChecked(!flipped); });
            Wire(item, &QAction::triggered, c.handlerName, c.handler, c.flags & kKeepsEditor);
            place->addAction(item);
            if (place == ToolBar1) {
                item->setToolTip(text);
                if (QWidget* button = ToolBar1->widgetForAction(item))
                    button->setFixedSize(kToolButtonWidth, kToolButtonHeight);
            }
            if (c.kept) *c.kept = item;
        }
    }
    // The separators measure themselves with their own style.
    for (QWidget* child : ToolBar1->findChildren<QWidget*>()) child->setStyle(ToolBar1->style());
    ToolBar1->setGeometry(0, 0, 258, 26);

    mnuEdit_ = static_cast<QMenu*>(places.value("mnuEdit"));
    pumSize = static_cast<QMenu*>(places.value("pumSize"));
    pumRow = static_cast<QMenu*>(places.value("pumRow"));
    BuildDegreeItems(static_cast<QMenu*>(places.value("mnuDim")));
    BuildRecentFileItems(static_cast<QMenu*>(places.value("mnuFile")));
    Chart1->setPopupMenu(pumSize);
    pointTable_->SetPopupMenu(pumRow);
    BuildClipboardCommands();
    BuildEditMenu(mnuEdit_);
}

void TMainForm::BuildDegreeItems(QMenu* mnuDimMenu) {
    // Radio items: a mark on the current degree only, none while only a
    // constant is possible, no empty boxes on the others.
    auto* degreeGroup = new QActionGroup(mnuDimMenu);
    degreeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    QAction* const before = mnuDimMenu->actions().value(0);
    for (int k = 1; k <= 20; ++k) {
        const QByteArray name = "mnuDim" + QByteArray::number(k);
        QAction* item = NewAction(mnuDimMenu, name.constData(), QString::number(k) + QStringLiteral("次"));
        item->setData(k);  // the degree it chooses
        item->setCheckable(true);
        degreeGroup->addAction(item);
        mnuDimMenu->insertAction(before, item);
        mnuDim[static_cast<std::size_t>(k - 1)] = item;
    }
}

void TMainForm::WireCommands() {
    // The result table's pop-up items belong to its view; their handlers are the window's.
    Wire(resultView_->copyCoefAction(), &QAction::triggered, ZORVELL_HANDLER(pumCopyCoefClick), true);
    Wire(resultView_->copyCentredAction(), &QAction::triggered, ZORVELL_HANDLER(pumCopyCentredClick), true);
    // Only the program sets the ticks of the degree items: the toolkit's flip
    // is put right before the handler runs.
    for (QAction* item : mnuDim) connect(item, &QAction::triggered, this, [this] { UpdateDegreeChecks(); });

    // mnuDim1Click tells the twenty items apart by the degree each holds.
    for (QAction* item : mnuDim) Wire(item, &QAction::triggered, ZORVELL_HANDLER(mnuDim1Click));
    // So does mnuRecent1Click the four recent files, by the file each names.
    for (QAction* item : mnuRecent) Wire(item, &QAction::triggered, ZORVELL_HANDLER(mnuRecent1Click));

    for (UpDown* upDown : {udXMin, udXMax, udYMin, udYMax})
        Wire(upDown, &UpDown::click, ZORVELL_HANDLER(udXMinClick), true);
    // The check box's handler runs on every change of its state, the program's too.
    Wire(chk3D, &QCheckBox::toggled, ZORVELL_HANDLER(chk3DClick), true);
    Wire(trb3D, &QSlider::valueChanged, ZORVELL_HANDLER(trb3DChange), true);
    // Only the user's pick: a selection made by the program raises nothing.
    Wire(cmbDim, &QComboBox::activated, ZORVELL_HANDLER(cmbDimChange));
    connect(pointTable_, &PointTableView::cellEdited, this, [this](int col, int row, const QString& text) {
        RunControlHandler(
            "stgActualSetEditText", [&] { stgActualSetEditText(col, row, text); }, true);
    });
    // An edit ends with its editor, however it closes; Ctrl+Z in an editor
    // with nothing of its own left to undo takes back the last step.
    connect(pointTable_, &PointTableView::editorClosed, document_, &Document::EndCellEdit);
    // A row chosen in the comparison is the degree command, an undo step.
    connect(DegreeComparisonForm, &TDegreeComparisonForm::degreeChosen, this, [this](int degree) {
        RunControlHandler("DegreeComparisonChoose", [&] { document_->ChooseDegree(degree); });
    });
    connect(fitQuality_, &FitQualityView::accurateSolverRequested, this, [this] {
        RunControlHandler("SwitchToAccurateLinkActivated", [this] { SwitchToAccurateLinkActivated(); });
    });
}

#undef ZORVELL_HANDLER

}  // namespace zorvell::ui
