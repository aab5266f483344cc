// The main window as laid out: controls at fixed places in the client area,
// the chart's settings, one table of the main menu, the pop-up menus and the tool
// bar's buttons, and the wiring of every command to its handler.

#include "ui/main_form.h"

#include "chart/chart_model.h"
#include "chart/chart_widget.h"
#include "chart/colour.h"
#include "ui/accelerator_label.h"
#include "ui/chart_export_dialog.h"
#include "ui/deferred_call.h"
#include "ui/file_chooser.h"
#include "ui/degree_comparison_form.h"
#include "ui/edged_tool_bar.h"
#include "ui/error_boundary.h"
#include "ui/fit_quality_view.h"
#include "ui/form_font.h"
#include "ui/image_list.h"
#include "ui/main_commands.h"
#include "ui/margin_controls.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"
#include "ui/string_grid.h"
#include "ui/up_down.h"
#include "ui/view_3d_controls.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QSlider>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace zorvell::ui {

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
    chart_ = new MainChartView(client, this);
    openDialog_ = std::make_unique<FileChooser>(OpenDataFileChooser(this));
    saveDialog_ = std::make_unique<FileChooser>(SaveDataFileChooser(this));
    exportDialog_ = std::make_unique<FileChooser>(NewChartExportDialog(this));
    setAcceptDrops(true);  // a data file dropped on the window is opened
    BuildToolBar(client);
    commands_ = std::make_unique<MainCommands>(*this, menuBar(), ToolBar1);
    chart_->widget()->setPopupMenu(commands_->pumSize);
    pointTable_->SetPopupMenu(commands_->pumRow);
    BuildClipboardCommands();
    BuildEditMenu(commands_->mnuEdit);
    ShowRecentFiles();
    SetTabOrder();
    BuildColourDialog();
    BuildHelpKey();
    WireCommands();
    BuildKeyboard();
    BuildAccessibility();
}

void TMainForm::BuildControls(QWidget* client) {
    view3D_ = new View3DControls(client, this);

    // Alt+N moves the focus to the degree list (Alt+D is the 次数 menu's).
    Label2 = new AcceleratorLabel(QStringLiteral("次数(&N)："), client);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The label sizes itself to its text.
    Label2->setGeometry(QRect(QPoint(392, 7), Label2->sizeHint()));

    cmbDim = new QComboBox(client);
    cmbDim->setObjectName(QStringLiteral("cmbDim"));
    cmbDim->setGeometry(440, 3, 84, 20);
    cmbDim->setEditable(false);
    cmbDim->setToolTip(QStringLiteral("次数選択リスト"));
    Label2->setBuddy(cmbDim);

    margins_ = new MarginControls(client, this);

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
    const auto [udYMax, udYMin, udXMax, udXMin] = margins_->inTabOrder();
    QWidget* const order[] = {
        view3D_->checkBox(), cmbDim, stgActual, stgResolved, lblFitQuality, ToolBar1,
        chart_->widget(),    udYMax, udYMin,    udXMax,      udXMin,        view3D_->trackBar()};
    // Qt leaves a control without focus out of the order it is given, so
    // the line is placed while it could take the focus.
    const Qt::FocusPolicy linePolicy = lblFitQuality->focusPolicy();
    lblFitQuality->setFocusPolicy(Qt::TabFocus);
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    lblFitQuality->setFocusPolicy(linePolicy);
}

template <typename Sender, typename Signal, typename... Values>
void TMainForm::Wire(Sender* sender, Signal signal, const char* name, void (TMainForm::*handler)(Values...),
                     bool keepsEditor) {
    connect(sender, signal, this, [this, name, handler, keepsEditor](Values... values) {
        RunControlHandler(
            name, [&] { (this->*handler)(values...); }, keepsEditor);
    });
}

#define ZORVELL_HANDLER(fn) #fn, &TMainForm::fn

void TMainForm::WireCommands() {
    // The result table's pop-up items belong to its view; their handlers are the window's.
    Wire(resultView_->copyCoefAction(), &QAction::triggered, ZORVELL_HANDLER(pumCopyCoefClick), true);
    Wire(resultView_->copyCentredAction(), &QAction::triggered, ZORVELL_HANDLER(pumCopyCentredClick), true);
    // Only the program sets the ticks of the degree items: the toolkit's flip
    // is put right before the handler runs.
    for (QAction* item : commands_->mnuDim)
        connect(item, &QAction::triggered, this, [this] { commands_->ShowDegreeTick(coefCount()); });

    // mnuDim1Click tells the twenty items apart by the degree each holds.
    for (QAction* item : commands_->mnuDim) Wire(item, &QAction::triggered, ZORVELL_HANDLER(mnuDim1Click));
    // So does mnuRecent1Click the four recent files, by the file each names.
    for (QAction* item : commands_->mnuRecent)
        Wire(item, &QAction::triggered, ZORVELL_HANDLER(mnuRecent1Click));

    Wire(margins_, &MarginControls::moved, ZORVELL_HANDLER(udXMinClick), true);
    // The check box's handler runs on every change of its state, the program's too.
    Wire(view3D_, &View3DControls::toggled, ZORVELL_HANDLER(chk3DClick), true);
    Wire(view3D_, &View3DControls::angleChanged, ZORVELL_HANDLER(trb3DChange), true);
    // Only the user's pick: a selection made by the program raises nothing.
    Wire(cmbDim, &QComboBox::activated, ZORVELL_HANDLER(cmbDimChange));
    Wire(pointTable_, &PointTableView::cellEdited, ZORVELL_HANDLER(stgActualSetEditText), true);
    // An edit ends with its editor, however it closes; Ctrl+Z in an editor
    // with nothing of its own left to undo takes back the last step.
    connect(pointTable_, &PointTableView::editorClosed, document_, &Document::EndCellEdit);
    // Escape comes while the editor is open, which must stay so until the
    // edit is taken back; Delete comes with no editor open.
    Wire(pointTable_, &PointTableView::editCancelled, ZORVELL_HANDLER(stgActualCancelEdit), true);
    Wire(pointTable_, &PointTableView::deleteRequested, ZORVELL_HANDLER(stgActualDeleteCells));
    // A row chosen in the comparison is the degree command, an undo step.
    connect(DegreeComparisonForm, &TDegreeComparisonForm::degreeChosen, this, [this](int degree) {
        RunControlHandler("DegreeComparisonChoose", [&] { document_->ChooseDegree(degree); });
    });
    Wire(fitQuality_, &FitQualityView::accurateSolverRequested,
         ZORVELL_HANDLER(SwitchToAccurateLinkActivated));
}

#undef ZORVELL_HANDLER

}  // namespace zorvell::ui
