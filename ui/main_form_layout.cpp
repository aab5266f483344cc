// The main window as laid out: controls at fixed places in the client area,
// the chart's settings, the main menu, the tool bar and the pop-up menus, and
// the wiring of every command to its handler.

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
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace zorvell::ui {

namespace {

// Pixels, given to each tool bar button by BuildToolBar through setFixedSize, so the style and the
// 16 by 16 icon have no say in a button's size. The bar's fixed width of 258 is measured to fit
// this width, so the two change together.
constexpr int kToolButtonWidth = 23;
constexpr int kToolButtonHeight = 22;

}  // namespace

// Only makes the action and hands it to the owner, which deletes it; the caller still has to add
// it to a menu or bar for it to show. Picture 0 is a real picture (mnuNew uses it), so only a
// negative number means no icon.
QAction* TMainForm::NewAction(QObject* owner, const char* name, const QString& text, int picture) {
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    if (picture >= 0) action->setIcon(ImageListIcon(picture));
    return action;
}

// As with NewAction, the owner only owns the menu; it shows once addMenu or a pop-up call puts it
// somewhere. The font is set by hand because a menu is a window of its own, and Qt does not pass a
// parent's font on to child windows by default.
QMenu* TMainForm::NewMenu(QWidget* owner, const char* name, const QString& title, int picture) {
    auto* menu = new QMenu(title, owner);
    menu->setObjectName(QString::fromLatin1(name));
    menu->setFont(font());
    if (picture >= 0) menu->setIcon(ImageListIcon(picture));
    return menu;
}

// Builds the window in one fixed order, because the steps use what earlier ones stored in members.
// BuildPopupMenus needs Chart1 and pointTable_, BuildEditMenu needs mnuEdit_ and the clipboard
// items, and SetTabOrder needs the tool bar as well as the controls. WireCommands copies the
// action pointers into a table, so it comes after the menus and buttons are made; an action made
// later would miss its handler. BuildKeyboard puts shortcuts on menu items and so also comes late.
void TMainForm::BuildForm() {
    // A static local is initialised once per process, so a second form would skip the call. It has
    // to come before the first ImageListIcon, which NewAction and NewMenu ask for while the menus
    // are built.
    static const bool resourcesReady = [] {
        InitImageListResources();
        return true;
    }();
    (void)resourcesReady;

    setObjectName(QStringLiteral("MainForm"));
    // Set before any child exists: the controls inherit it, chk3D and Label2 measure their
    // captions with it, and NewMenu copies it through font().
    setFont(FormFont());

    // The layout's coordinates are those of the client area below the menu bar.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    // The main window takes ownership of the client widget and keeps it sized to the area under
    // the menu bar. The controls on it are placed by hand, without a layout, so they stay where
    // they are when the window is resized.
    setCentralWidget(client);

    BuildControls(client);
    BuildChart(client);
    BuildFileDialogs();
    BuildExportDialog();
    setAcceptDrops(true);  // a data file dropped on the window is opened
    BuildMenus();
    BuildPopupMenus();
    BuildEditMenu(mnuEdit_);
    BuildToolBar(client);
    SetTabOrder();
    BuildColourDialog();
    BuildHelpKey();
    WireCommands();
    BuildKeyboard();
    BuildAccessibility();
}

// Places are in pixels of the client area. The two tables must be made before the fit-quality
// line, which is given the point table's grid, and connected only after both ends of the
// reportShown signal exist.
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

    // No entries are added here, so the list is empty when this method ends.
    cmbDim = new QComboBox(client);
    cmbDim->setObjectName(QStringLiteral("cmbDim"));
    cmbDim->setGeometry(440, 3, 84, 20);
    cmbDim->setEditable(false);
    cmbDim->setToolTip(QStringLiteral("次数選択リスト"));

    trb3D = new QSlider(Qt::Vertical, client);
    trb3D->setObjectName(QStringLiteral("trb3D"));
    trb3D->setGeometry(544, 32, 33, 329);
    trb3D->setInvertedAppearance(true);  // the minimum at the top
    // Turns the keys and the wheel round together with the scale: Up lowers the value, which moves
    // the handle up toward the minimum. With the appearance alone inverted, Up would push the
    // handle down.
    trb3D->setInvertedControls(true);
    trb3D->setTickPosition(QSlider::TicksRight);
    trb3D->setTickInterval(1);
    trb3D->setSingleStep(1);
    trb3D->setPageStep(2);
    trb3D->setToolTip(QStringLiteral("3次元表示の俯瞰角度"));

    // The control field is the address of the form's own member, so the loop below can both create
    // the control and store it there.
    struct UpDownPlace {
        UpDown** control;
        const char* name;
        Qt::Orientation arrows;
        QRect geometry;
        const char* hint;
    };
    // Measured from the chart's rectangle, which spans x 24 to 529 and y 32 to 361. The vertical
    // pair stands at its left edge, the maximum starting at the top, 32, and the minimum ending at
    // the bottom, 328 + 33 = 361. The horizontal pair lies under it from y 360, the minimum
    // starting at 24 and the maximum ending at 496 + 32 = 528.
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
    // Made with the window and not on the first request, since WireCommands connects to its
    // degreeChosen signal.
    DegreeComparisonForm = new TDegreeComparisonForm(this);
}

// Fills the model first and then gives it to the widget that draws it. The two series pointers are
// addresses of what addSeries returns by reference, so they are good only while the model keeps
// those series; nothing here owns them separately.
void TMainForm::BuildChart(QWidget* client) {
    using namespace chart;
    chartModel_ = new ChartModel(this);
    chartModel_->setObjectName(QStringLiteral("Chart1Model"));
    ChartModel& m = *chartModel_;

    // The three fonts are copies of one, so they share its family. Only the chart title gets a
    // size of its own; the axis titles differ from the labels and the legend just in being bold.
    const QFont family = FormFont();
    QFont titleFont = family;
    // In pixels, not points, so the title keeps its height whatever the screen's DPI, as the
    // chart's fixed rectangle does.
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
    // Shares its top, 32, and its height, 329, with trb3D; its right edge at 24 + 505 = 529 leaves
    // 15 pixels before the slider at 544. The arrow controls in BuildControls are placed around
    // this rectangle, so a change here has to be made there too.
    Chart1->setGeometry(24, 32, 505, 329);
}

// Each menu is made in two steps: the actions are created and stored in members for WireCommands,
// then added. The order on screen is that of the add calls, not of creation; mnuExport, made after
// mnuExit, still stands right under Save As. Submenus stay in locals, as their parent menu owns
// them and nothing later needs to reach them from here.
void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* mnuFile = NewMenu(bar, "mnuFile", QStringLiteral("ﾌｧｲﾙ(&F)"));
    mnuNew = NewAction(mnuFile, "mnuNew", QStringLiteral("新規作成(N)"), 0);
    mnuOpen = NewAction(mnuFile, "mnuOpen", QStringLiteral("開く(&O)..."), 1);
    mnuSaveAs = NewAction(mnuFile, "mnuSaveAs", QStringLiteral("名前を付けて保存(&A)..."), 2);
    mnuPrint = NewAction(mnuFile, "mnuPrint", QStringLiteral("印刷(&P)"), 3);
    mnuExit = NewAction(mnuFile, "mnuExit", QStringLiteral("終了(&X)"), 7);
    mnuExport = NewAction(mnuFile, "mnuExport", QStringLiteral("図をファイルに出力(&E)..."));
    mnuFile->addActions({mnuNew, mnuOpen, mnuSaveAs, mnuExport});
    // Called at this point because a menu shows its items in the order they are added: what is
    // appended here stands between the export item and the separator before printing.
    BuildRecentFileItems(mnuFile);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuPrint);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuExit);

    // Filled once the pop-up menus' clipboard items exist (BuildEditMenu).
    mnuEdit_ = NewMenu(bar, "mnuEdit", QStringLiteral("編集(&E)"));

    QMenu* mnuView = NewMenu(bar, "mnuView", QStringLiteral("表示(&V)"));
    QMenu* N7 = NewMenu(mnuView, "N7", QStringLiteral("ｸﾞﾗﾌ表示範囲(&A)"), 11);
    mnuLarge = NewAction(N7, "mnuLarge", QStringLiteral("拡大(&L)"), 8);
    mnuSmall = NewAction(N7, "mnuSmall", QStringLiteral("縮小(&S)"), 9);
    mnuMax = NewAction(N7, "mnuMax", QStringLiteral("最大(&X)"));
    mnuMin = NewAction(N7, "mnuMin", QStringLiteral("最小(&N)"));
    mnuSizeDefault = NewAction(N7, "mnuSizeDefault", QStringLiteral("ﾃﾞﾌｫﾙﾄに戻す(&D)"));
    N7->addActions({mnuLarge, mnuSmall});
    N7->addSeparator();
    N7->addActions({mnuMax, mnuMin});
    N7->addSeparator();
    N7->addAction(mnuSizeDefault);

    QMenu* N12 = NewMenu(mnuView, "N12", QStringLiteral("ｸﾞﾗﾃﾞｰｼｮﾝ(&G)"), 14);
    mnuStartColor = NewAction(N12, "mnuStartColor", QStringLiteral("開始色(下)(&S)..."));
    mnuEndColor = NewAction(N12, "mnuEndColor", QStringLiteral("終了色(上)(&E)..."));
    mnuGrdColorDefault = NewAction(N12, "mnuGrdColorDefault", QStringLiteral("ﾃﾞﾌｫﾙﾄに戻す(&D)"));
    N12->addActions({mnuStartColor, mnuEndColor});
    N12->addSeparator();
    N12->addAction(mnuGrdColorDefault);

    QMenu* L1 = NewMenu(mnuView, "L1", QStringLiteral("ﾗﾍﾞﾙ色(&L)"));
    mnuTitleColor = NewAction(L1, "mnuTitleColor", QStringLiteral("ﾀｲﾄﾙ(&T)..."));
    mnuXColor = NewAction(L1, "mnuXColor", QStringLiteral("X軸(&X)..."));
    mnuYColor = NewAction(L1, "mnuYColor", QStringLiteral("Y軸(&Y)..."));
    mnuLblColorDefault = NewAction(L1, "mnuLblColorDefault", QStringLiteral("ﾃﾞﾌｫﾙﾄに戻す(&D)"));
    L1->addActions({mnuTitleColor, mnuXColor, mnuYColor});
    L1->addSeparator();
    L1->addAction(mnuLblColorDefault);

    QMenu* P1 = NewMenu(mnuView, "P1", QStringLiteral("ﾌﾟﾛｯﾄ色(&P)"));
    mnuActualColor = NewAction(P1, "mnuActualColor", QStringLiteral("実測値(&A)..."));
    mnuCalColor = NewAction(P1, "mnuCalColor", QStringLiteral("計算値(&C)..."));
    mnuPlotColorDefault = NewAction(P1, "mnuPlotColorDefault", QStringLiteral("ﾃﾞﾌｫﾙﾄに戻す(&D)"));
    P1->addActions({mnuActualColor, mnuCalColor});
    P1->addSeparator();
    P1->addAction(mnuPlotColorDefault);

    QMenu* mnuGraphColor = NewMenu(mnuView, "mnuGraphColor", QStringLiteral("ｸﾞﾗﾌ背景色(&B)"));
    mnuBackWallColor = NewAction(mnuGraphColor, "mnuBackWallColor", QStringLiteral("背景色(&B)..."));
    mnuFloorColor = NewAction(mnuGraphColor, "mnuFloorColor", QStringLiteral("床色(&F)..."));
    mnuLeftWallColor = NewAction(mnuGraphColor, "mnuLeftWallColor", QStringLiteral("左壁色(&L)..."));
    mnuWallColorDefault = NewAction(mnuGraphColor, "mnuWallColorDefault", QStringLiteral("ﾃﾞﾌｫﾙﾄに戻す(&D)"));
    mnuGraphColor->addActions({mnuBackWallColor, mnuFloorColor, mnuLeftWallColor});
    mnuGraphColor->addSeparator();
    mnuGraphColor->addAction(mnuWallColorDefault);

    mnuGrpTitle = NewAction(mnuView, "mnuGrpTitle", QStringLiteral("ｸﾞﾗﾌﾀｲﾄﾙ(&T)..."), 12);
    mnu3D = NewAction(mnuView, "mnu3D", QStringLiteral("3次元表示(&D)"));
    // NewAction's picture number would give the plain ImageListIcon, so the tickable icon is set
    // separately. pum3D, the same command in the chart's pop-up menu, gets it the same way.
    mnu3D->setIcon(TickableImageListIcon(13));
    mnu3D->setCheckable(true);
    // Unlike mnu3D, this item and mnuResiduals keep the flip the toolkit makes on a click:
    // WireCommands does not undo it, so their handlers start with the tick already in its new
    // state.
    mnuBands = NewAction(mnuView, "mnuBands", QStringLiteral("信頼帯(&C)"));
    mnuBands->setCheckable(true);
    mnuResiduals = NewAction(mnuView, "mnuResiduals", QStringLiteral("残差表示(&R)"));
    mnuResiduals->setCheckable(true);

    // Being a child of mnuView does not make a submenu appear in it; these calls do, and they set
    // the order. A new submenu left out here would exist but never be shown.
    mnuView->addMenu(N7);
    mnuView->addSeparator();
    mnuView->addMenu(N12);
    mnuView->addMenu(L1);
    mnuView->addMenu(P1);
    mnuView->addMenu(mnuGraphColor);
    mnuView->addSeparator();
    mnuView->addAction(mnuGrpTitle);
    mnuView->addSeparator();
    mnuView->addAction(mnu3D);
    mnuView->addSeparator();
    mnuView->addActions({mnuBands, mnuResiduals});

    // The object name is mnuDim, but the member mnuDim is the array of the twenty items, hence the
    // different name of the variable.
    QMenu* mnuDimMenu = NewMenu(bar, "mnuDim", QStringLiteral("次数(&D)"));
    // Radio items: a mark on the current degree only, none while only a
    // constant is possible, no empty boxes on the others.
    auto* degreeGroup = new QActionGroup(mnuDimMenu);
    // This policy also lets a click on the ticked item clear its tick, which a strictly exclusive
    // group would refuse. WireCommands therefore calls UpdateDegreeChecks on each click, before
    // the degree handler.
    degreeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Degrees count from 1 and the array from 0: for k = 3 the item is named mnuDim3, carries the
    // data 3 and goes to mnuDim[2]. Raising the limit needs an array with as many places.
    for (int k = 1; k <= 20; ++k) {
        // Kept in a local variable because constData() points into it and must stay valid until
        // NewAction has copied the name.
        const QByteArray name = "mnuDim" + QByteArray::number(k);
        QAction* item = NewAction(mnuDimMenu, name.constData(), QString::number(k) + QStringLiteral("次"));
        item->setData(k);  // the degree it chooses
        item->setCheckable(true);
        degreeGroup->addAction(item);
        mnuDimMenu->addAction(item);
        mnuDim[static_cast<std::size_t>(k - 1)] = item;
    }
    mnuDimMenu->addSeparator();
    mnuCompareDegrees = NewAction(mnuDimMenu, "mnuCompareDegrees", QStringLiteral("次数の比較(&C)..."));
    mnuDimMenu->addAction(mnuCompareDegrees);
    // Not a member of degreeGroup, so its tick is independent of the chosen degree: ticking it
    // leaves the degree's mark alone, and the reverse.
    mnuAccurate = NewAction(mnuDimMenu, "mnuAccurate", QStringLiteral("高精度計算(&P)"));
    mnuAccurate->setCheckable(true);
    mnuDimMenu->addAction(mnuAccurate);

    QMenu* mnuTable = NewMenu(bar, "mnuTable", QStringLiteral("表(&T)"));
    mnuAddRow = NewAction(mnuTable, "mnuAddRow", QStringLiteral("行追加(&A)"), 6);
    mnuInsertRow = NewAction(mnuTable, "mnuInsertRow", QStringLiteral("行挿入(&I)"), 4);
    mnuDeleteRow = NewAction(mnuTable, "mnuDeleteRow", QStringLiteral("行削除(&D)"), 5);
    mnuTable->addActions({mnuAddRow, mnuInsertRow, mnuDeleteRow});

    QMenu* mnuHelp = NewMenu(bar, "mnuHelp", QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    mnuHelpIndex = NewAction(mnuHelp, "mnuHelpIndex", QStringLiteral("目次(&C)"), 10);
    mnuHelpKeyword = NewAction(mnuHelp, "mnuHelpKeyword", QStringLiteral("ｷｰﾜｰﾄﾞ検索(&N)"));
    mnuAbout = NewAction(mnuHelp, "mnuAbout", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"));
    mnuHelp->addActions({mnuHelpIndex, mnuHelpKeyword});
    mnuHelp->addSeparator();
    mnuHelp->addAction(mnuAbout);

    // Sets the order in the bar. The edit menu goes in still empty; the bar refers to the menu
    // itself, so items added to it afterwards appear there.
    for (QMenu* menu : {mnuFile, mnuEdit_, mnuView, mnuDimMenu, mnuTable, mnuHelp}) bar->addMenu(menu);
}

// The items are actions of their own and not the ones of the main menu, since their names differ
// and some captions have to say in full what the submenu's title says there. WireCommands ties
// each to the same handler as its twin. The ticks are separate too, so mnu3D and pum3D must both
// be set when the 3D display changes.
void TMainForm::BuildPopupMenus() {
    pumSize = NewMenu(this, "pumSize", QString());
    pumLarge = NewAction(pumSize, "pumLarge", QStringLiteral("表示範囲を拡大(&L)"), 8);
    pumSmall = NewAction(pumSize, "pumSmall", QStringLiteral("表示範囲を縮小(&S)"), 9);
    pumMax = NewAction(pumSize, "pumMax", QStringLiteral("表示範囲を最大(&O)"));
    pumMin = NewAction(pumSize, "pumMin", QStringLiteral("表示範囲を最小(&C)"));
    pumSizeDefault = NewAction(pumSize, "pumSizeDefault", QStringLiteral("表示範囲をﾃﾞﾌｫﾙﾄに戻す(&D)"));
    pum3D = NewAction(pumSize, "pum3D", QStringLiteral("3次元表示(&3)"));
    pum3D->setIcon(TickableImageListIcon(13));
    pum3D->setCheckable(true);
    pumSize->addActions({pumLarge, pumSmall});
    pumSize->addSeparator();
    pumSize->addActions({pumMax, pumMin});
    pumSize->addSeparator();
    pumSize->addAction(pumSizeDefault);
    pumSize->addSeparator();
    pumSize->addAction(pum3D);
    Chart1->setPopupMenu(pumSize);

    pumRow = NewMenu(this, "pumRow", QString());
    pumAddRow = NewAction(pumRow, "pumAddRow", QStringLiteral("行追加(&A)"), 6);
    pumInsertRow = NewAction(pumRow, "pumInsertRow", QStringLiteral("行挿入(&I)"), 4);
    pumDeleteRow = NewAction(pumRow, "pumDeleteRow", QStringLiteral("行削除(&D)"), 5);
    pumRow->addActions({pumAddRow, pumInsertRow, pumDeleteRow});
    pointTable_->SetPopupMenu(pumRow);
    BuildClipboardCommands();
}

// The bar is an ordinary child of the client area at a fixed place, not given to the main window
// with addToolBar, so the window neither docks it nor reserves room for it. Its actions are
// separate from those of the menus, which lets each carry its own hint.
void TMainForm::BuildToolBar(QWidget* client) {
    ToolBar1 = new EdgedToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* style = new ToolBarStyle;
    // setStyle does not take ownership of the style, so the bar is made its parent and deletes it.
    style->setParent(ToolBar1);
    ToolBar1->setStyle(style);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);

    struct Button {
        QAction** action;
        const char* name;
        int picture;
        const char* hint;
        bool separatorBefore;
    };
    // The rows stand in the order shown from left to right. The picture numbers repeat those of
    // the matching menu items, 8 for both mnuLarge and tbtnLarge for example, so a picture changed
    // in one place has to be changed in the other.
    const Button buttons[] = {
        {&tbtnNew, "tbtnNew", 0, "新規作成", false},
        {&tbtnOpen, "tbtnOpen", 1, "開く", false},
        {&tbtnSave, "tbtnSave", 2, "名前を付けて保存", false},
        {&tbtnPrint, "tbtnPrint", 3, "印刷", false},
        {&tbtnLarge, "tbtnLarge", 8, "拡大", true},
        {&tbtnSmall, "tbtnSmall", 9, "縮小", false},
        {&tbtnAdd, "tbtnAdd", 6, "行追加", true},
        {&tbtnInsert, "tbtnInsert", 4, "行挿入", false},
        {&tbtnDelete, "tbtnDelete", 5, "行削除", false},
        {&tbtnExit, "tbtnExit", 7, "ﾌﾟﾛｸﾞﾗﾑの終了", true},
    };
    for (const Button& b : buttons) {
        if (b.separatorBefore) ToolBar1->addSeparator();
        const QString hint = QString::fromUtf8(b.hint);
        // The text is not drawn, since the bar shows icons only; the same words serve as the hint.
        QAction* action = NewAction(ToolBar1, b.name, hint, b.picture);
        action->setToolTip(hint);
        ToolBar1->addAction(action);
        // The button exists only after addAction has made it, so the size is set here and not
        // earlier. widgetForAction can return null, hence the test.
        if (QWidget* button = ToolBar1->widgetForAction(action))
            button->setFixedSize(kToolButtonWidth, kToolButtonHeight);
        *b.action = action;
    }
    // The separators measure themselves with their own style.
    for (QWidget* child : ToolBar1->findChildren<QWidget*>()) child->setStyle(style);
    // Ten buttons of 23 pixels take 230, which leaves 28 for the three separators and the edges.
    // The bar ends at 258, short of chk3D at 280.
    ToolBar1->setGeometry(0, 0, 258, 26);
}

// Needs the controls, the chart and the tool bar to exist already, so it runs after BuildToolBar.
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
    // Each call puts the second control right behind the first, so the pairs must go from front to
    // back: twelve controls give eleven calls, each building on the place set by the one before.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The place in the order stays when the policy goes back, so the line is skipped or visited
    // according to its policy at the time, without a new call of this method.
    lblFitQuality->setFocusPolicy(linePolicy);
}

// Connects a signal to a handler without parameters; the signal's own arguments are dropped. The
// form is the receiver, so the connection ends with it. Only the pointer to the name is captured,
// which means the text must outlive the connection, as the string literals from ZORVELL_HANDLER
// do.
template <typename Sender, typename Signal>
void TMainForm::Wire(Sender* sender, Signal signal, const char* name, Handler handler) {
    connect(sender, signal, this,
            [this, name, handler] { RunHandler(this, name, [this, handler] { (this->*handler)(); }); });
}

// The handler's name and member come from one token, so they cannot disagree.
#define ZORVELL_HANDLER(fn) #fn, &TMainForm::fn

// Qt runs the slots of one signal in the order they were connected. The connections that put the
// ticks right must therefore stay ahead of the loops that call Wire; after them, the handlers
// would run with the toolkit's flipped tick.
void TMainForm::WireCommands() {
    QAction* const pumCopyCoef = resultView_->copyCoefAction();
    QAction* const pumCopyCentred = resultView_->copyCentredAction();
    // One command and the places that raise it, at most three: main menu, pop-up menu and tool
    // bar, as with mnuLarge, pumLarge and tbtnLarge. A new place for a command is another entry in
    // its row.
    struct Command {
        std::array<QAction*, 3> raisedBy;  // unused places stay null
        const char* name;
        Handler handler;
    };
    // The pointers are copied when this line runs, so the table sees only actions that exist by
    // then. tbtnSave shares mnuSaveAsClick, so the button too asks for a file name each time.
    const Command commands[] = {
        {{mnuNew, tbtnNew}, ZORVELL_HANDLER(mnuNewClick)},
        {{mnuOpen, tbtnOpen}, ZORVELL_HANDLER(mnuOpenClick)},
        {{mnuSaveAs, tbtnSave}, ZORVELL_HANDLER(mnuSaveAsClick)},
        {{mnuPrint, tbtnPrint}, ZORVELL_HANDLER(mnuPrintClick)},
        {{mnuExit, tbtnExit}, ZORVELL_HANDLER(mnuExitClick)},
        {{mnuLarge, pumLarge, tbtnLarge}, ZORVELL_HANDLER(mnuLargeClick)},
        {{mnuSmall, pumSmall, tbtnSmall}, ZORVELL_HANDLER(mnuSmallClick)},
        {{mnuMax, pumMax}, ZORVELL_HANDLER(mnuMaxClick)},
        {{mnuMin, pumMin}, ZORVELL_HANDLER(mnuMinClick)},
        {{mnuSizeDefault, pumSizeDefault}, ZORVELL_HANDLER(mnuSizeDefaultClick)},
        {{mnu3D, pum3D}, ZORVELL_HANDLER(mnu3DClick)},
        {{mnuBands}, ZORVELL_HANDLER(mnuBandsClick)},
        {{mnuResiduals}, ZORVELL_HANDLER(mnuResidualsClick)},
        {{mnuAddRow, pumAddRow, tbtnAdd}, ZORVELL_HANDLER(mnuAddRowClick)},
        {{mnuInsertRow, pumInsertRow, tbtnInsert}, ZORVELL_HANDLER(mnuInsertRowClick)},
        {{mnuDeleteRow, pumDeleteRow, tbtnDelete}, ZORVELL_HANDLER(mnuDeleteRowClick)},
        {{mnuStartColor}, ZORVELL_HANDLER(mnuStartColorClick)},
        {{mnuEndColor}, ZORVELL_HANDLER(mnuEndColorClick)},
        {{mnuGrdColorDefault}, ZORVELL_HANDLER(mnuGrdColorDefaultClick)},
        {{mnuTitleColor}, ZORVELL_HANDLER(mnuTitleColorClick)},
        {{mnuXColor}, ZORVELL_HANDLER(mnuXColorClick)},
        {{mnuYColor}, ZORVELL_HANDLER(mnuYColorClick)},
        {{mnuLblColorDefault}, ZORVELL_HANDLER(mnuLblColorDefaultClick)},
        {{mnuActualColor}, ZORVELL_HANDLER(mnuActualColorClick)},
        {{mnuCalColor}, ZORVELL_HANDLER(mnuCalColorClick)},
        {{mnuPlotColorDefault}, ZORVELL_HANDLER(mnuPlotColorDefaultClick)},
        {{mnuBackWallColor}, ZORVELL_HANDLER(mnuBackWallColorClick)},
        {{mnuFloorColor}, ZORVELL_HANDLER(mnuFloorColorClick)},
        {{mnuLeftWallColor}, ZORVELL_HANDLER(mnuLeftWallColorClick)},
        {{mnuWallColorDefault}, ZORVELL_HANDLER(mnuWallColorDefaultClick)},
        {{mnuGrpTitle}, ZORVELL_HANDLER(mnuGrpTitleClick)},
        {{mnuHelpIndex}, ZORVELL_HANDLER(mnuHelpIndexClick)},
        {{mnuHelpKeyword}, ZORVELL_HANDLER(mnuHelpKeywordClick)},
        {{mnuAbout}, ZORVELL_HANDLER(mnuAboutClick)},
        {{mnuAccurate}, ZORVELL_HANDLER(mnuAccurateClick)},
        {{mnuCompareDegrees}, ZORVELL_HANDLER(mnuCompareDegreesClick)},
        {{mnuExport}, ZORVELL_HANDLER(mnuExportClick)},
        {{mnuUndo}, ZORVELL_HANDLER(mnuUndoClick)},
        {{mnuRedo}, ZORVELL_HANDLER(mnuRedoClick)},
        {{pumPaste}, ZORVELL_HANDLER(pumPasteClick)},
        {{pumCopyTable}, ZORVELL_HANDLER(pumCopyTableClick)},
        {{pumCopyCoef}, ZORVELL_HANDLER(pumCopyCoefClick)},
        {{pumCopyCentred}, ZORVELL_HANDLER(pumCopyCentredClick)},
    };
    // Only the program sets the ticks of the 3D and degree items. The toolkit
    // flips a checkable item before its handler runs; that flip is undone
    // first, so the handler sees and keeps the program's tick.
    for (QAction* item : {mnu3D, pum3D})
        connect(item, &QAction::triggered, this, [item](bool flipped) { item->setChecked(!flipped); });
    // Flipping back the clicked item alone would not do here, as the group changes two ticks: with
    // degree 3 ticked, a click on 5 ticks 5 and clears 3, and undoing 5 would leave none. So the
    // ticks are set anew for all items.
    for (QAction* item : mnuDim) connect(item, &QAction::triggered, this, [this] { UpdateDegreeChecks(); });

    for (const Command& command : commands)
        for (QAction* action : command.raisedBy)
            if (action) Wire(action, &QAction::triggered, command.name, command.handler);

    // mnuDim1Click tells the twenty items apart by the degree each holds.
    for (QAction* item : mnuDim) Wire(item, &QAction::triggered, ZORVELL_HANDLER(mnuDim1Click));
    // So does mnuRecent1Click the four recent files, by the file each names.
    for (QAction* item : mnuRecent) Wire(item, &QAction::triggered, ZORVELL_HANDLER(mnuRecent1Click));

    // The four arrow controls share one handler. Wire passes on no arguments, so the handler has
    // to find out by itself which of them was clicked.
    for (UpDown* upDown : {udXMin, udXMax, udYMin, udYMax})
        Wire(upDown, &UpDown::click, ZORVELL_HANDLER(udXMinClick));
    // The check box's handler runs on every change of its state, the program's too.
    Wire(chk3D, &QCheckBox::toggled, ZORVELL_HANDLER(chk3DClick));
    // Comes for a value set by the program as well, but not when the value set equals the current
    // one.
    Wire(trb3D, &QSlider::valueChanged, ZORVELL_HANDLER(trb3DChange));
    // Only the user's pick: a selection made by the program raises nothing.
    Wire(cmbDim, &QComboBox::activated, ZORVELL_HANDLER(cmbDimChange));
    // Connected by hand because the handler needs the cell and its text, which Wire would drop.
    // The lambda inside captures them by reference, so it may run only while this slot is active
    // and must not be kept for later.
    connect(pointTable_, &PointTableView::cellEdited, this, [this](int col, int row, const QString& text) {
        RunHandler(this, "stgActualSetEditText", [&] { stgActualSetEditText(col, row, text); });
    });
    // An edit ends with its editor, however it closes; Ctrl+Z in an editor
    // with nothing of its own left to undo takes back the last step.
    connect(pointTable_, &PointTableView::editorClosed, this, [this] {
        // The edit is ended first, so that the undo commands are updated from the history as it
        // stands after it.
        history_->EndCellEdit();
        UpdateUndoCommands();
    });
    // A row chosen in the comparison is the degree command, an undo step.
    connect(DegreeComparisonForm, &TDegreeComparisonForm::degreeChosen, this, [this](int degree) {
        // The degree comes with the signal, so nothing has to be read from a menu item as in
        // mnuDim1Click.
        RunHandler(this, "DegreeComparisonChoose", [&] { ChooseDegree(degree); });
    });
    connect(fitQuality_, &FitQualityView::accurateSolverRequested, this, [this] {
        RunHandler(this, "SwitchToAccurateLinkActivated", [this] { SwitchToAccurateLinkActivated(); });
    });
}

#undef ZORVELL_HANDLER

}  // namespace zorvell::ui
