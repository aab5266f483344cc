#pragma once
// The main window: the degree choice and the chart, with the menus, tool bar
// and pop-up menus that drive them and the window's part of the point table,
// the result table and the fit-quality line, which are classes of their own.

#include "commands/appearance_commands.h"
#include "commands/document.h"
#include "ui/main_chart_view.h"
#include "ui/window_placement.h"

#include <QMainWindow>
#include <QSize>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QToolBar;

namespace zorvell::ui {

class ColourDialog;
class FileChooser;
struct MainCommands;
class DeferredCall;
class FitQualityView;
class TDegreeComparisonForm;
class PointTableView;
class ResultView;
class MarginControls;
class View3DControls;

inline constexpr int kNarrowWindowWidth = 545;  // 2D: the track bar's column is cut off
inline constexpr int kWideWindowWidth = 590;  // 3D: the track bar shows right of the chart
inline constexpr int kLaidOutWindowHeight = 572;
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The document the window shows; every control's event is one call of it.
    Document& document() { return *document_; }
    const WorkingState& state() const { return document_->state(); }
    const PointTable& points() const { return state().Points; }
    int coefCount() const { return state().Points.CoefCount; }
    // Puts a whole working state in place, outside the undo history, as a
    // start from given data: the window shows it and, unless told not to,
    // recalculates (without, the result shown stays, as after a row command).
    void ReplaceWorkingState(const WorkingState& state, bool recalculate = true);
    bool modified() const { return state().Modified; }
    // How recalculations fit: 高精度計算 chooses the accurate solver.
    FitSolver solver() const { return document_->view().solver; }
    // What the chart shows beside the fit: the margins, 信頼帯 and 残差表示.
    const ViewOptions& viewOptions() const { return document_->view().options; }
    // The range the last recalculation handed to the axes.
    ViewRange viewRange() const { return document_->result().range; }
    chart::ChartModel& chartModel() { return chart_->model(); }
    chart::Series& calculatedSeries() { return chart_->calculated(); }
    chart::Series& measuredSeries() { return chart_->measured(); }

    // The printer the print command uses: the default printer, made when
    // first needed, or the one given here.
    QPrinter& printer();
    void setPrinter(std::unique_ptr<QPrinter> printer);

    // Steps shared by the handlers and the start-up.
    void AssignHelpContexts();
    // Runs the view pipeline on the state and shows its result; a failure is
    // passed on after the stages before it are shown.
    void Recalculate() { document_->Recalculate(); }
    // Asks before changed data is thrown away: 1 when the command may go on,
    // 2 (Cancel) when it must stop. Asks nothing while Modified is clear.
    int ConfirmDiscard();
    static constexpr int kDiscardGoOn = 1;
    // Open without the dialog: the file's state replaces the working state
    // and is refitted, and the file becomes the newest of the recent files.
    // A refused file throws before anything changes; its message names the
    // file, and for a file that is neither a data file nor number columns
    // the column reader's line and reason.
    void OpenDataFile(const FilePath& fileName);
    // Save As without the dialog: the table's texts as typed and the
    // coefficients as the result table shows them go into the file, which
    // becomes the newest recent file. A failure throws and leaves the file
    // and Modified as they were.
    void SaveDataFile(const QString& fileName);
    // The file named on the command line; a refused one is reported like a
    // command's failure and the window keeps the sample data.
    void OpenFileAtStartUp(const FilePath& fileName);

    // Outer (frame) size of the window; the layout's sizes include the frame.
    QSize outerSize() const;
    void setOuterSize(const QSize& size);

    // Runs a control's handler behind the error boundary, named `name` in
    // its report; the cell editor is closed first unless the handler keeps
    // it open (it neither opens a dialog nor writes the table's texts).
    void RunControlHandler(const char* name, const std::function<void()>& handler, bool keepsEditor = false);
    // Runs `handler` once the cell editor is closed: the one way to anything
    // that can open a dialog or write the table's texts.
    void WithCellEditorClosed(const std::function<void()>& handler);

    // The colour commands: a colour picked in the colour dialog, a group of
    // colours back to their defaults (main_form_appearance.cpp).
    void PickChartColour(ColourField field);
    void RestoreChartColours(ColourGroup group);

public slots:
    // Edit
    void mnuUndoClick();
    void mnuRedoClick();
    // File
    void mnuNewClick();
    void mnuOpenClick();
    void mnuSaveClick();
    void mnuSaveAsClick();
    void mnuExportClick();
    void mnuRecent1Click();
    void mnuPrintClick();
    void mnuExitClick();
    // View range
    void mnuLargeClick();
    void mnuSmallClick();
    void mnuMaxClick();
    void mnuMinClick();
    void mnuSizeDefaultClick();
    // 3D view
    void chk3DClick(bool on);
    void mnu3DClick();
    void trb3DChange(int angle);
    // An arrow of an up-down moved: the four margin positions as they are now.
    void udXMinClick(const MarginPositions& margins);
    // Bands and residual view
    void mnuBandsClick();
    void mnuResidualsClick();
    // Degree
    // The degree list's item `index` was picked: degree index + 1.
    void cmbDimChange(int index);
    void mnuDim1Click();
    void mnuAccurateClick();
    void mnuCompareDegreesClick();
    // Parameter table
    void mnuAddRowClick();
    void mnuInsertRowClick();
    void mnuDeleteRowClick();
    // A keystroke in the cell (col, row), whose text is now `text`.
    void stgActualSetEditText(int col, int row, const QString& text);
    // Escape in the cell editor: the edit is taken back.
    void stgActualCancelEdit();
    // The Delete key on the table: the selected cells are emptied.
    void stgActualDeleteCells();
    // Clipboard (main_form_clipboard.cpp)
    void pumPasteClick();
    void pumCopyTableClick();
    void pumCopyCoefClick();
    void pumCopyCentredClick();
    // Titles, help, about
    void mnuGrpTitleClick();
    void mnuHelpIndexClick();
    void mnuHelpKeywordClick();
    void mnuAboutClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing by the close box, the window menu or Alt+F4 asks like Exit does.
    void closeEvent(QCloseEvent* event) override;
    // One local file dragged onto the window is taken, and opened after the
    // drop once ConfirmDiscard lets it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The document's report of a change: the window shows what changed, and
    // learns the state from nothing else (main_form_commands.cpp).
    void ShowChange(const DocumentChange& change);
    // What the window shows of the state: the titles and colours on the
    // chart, the margin positions on the four up-downs, the degree list and
    // menu as the points allow them (CoefCount's item selected and checked),
    // the row buttons, the view switches.
    void ShowChartAppearance();
    void ShowMarginPositions();
    void RebuildDegreeList();
    void ShowViewSwitches(const ViewChanges& which);
    // Commits the text of the parameter table's open in-place editor and closes
    // it, which ends its edit as one undo step (WithCellEditorClosed).
    void CloseCellEditor();
    // Open and Save As once the editor is closed.
    void OpenFile(const FilePath& fileName);
    void SaveFile(const FilePath& fileName);
    // A row command; where it changes nothing, a note at the table says why.
    void RunRowCommand(const QString& name, const std::function<Changes(WorkingState&)>& command);
    // Every margin becomes `value` percent, then the view is recalculated.
    void SetRangePosition(std::int16_t value);
    void BuildEditMenu(QMenu* mnuEdit);
    void UpdateUndoCommands();
    // The comparison window's points, from the state; after the repaint,
    // the fit-quality line and the comparison.
    void TakePointsForComparison();
    void ShowAfterRepaintWork();

    // Building the laid-out window (main_form_layout.cpp).
    void BuildForm();
    void BuildControls(QWidget* client);
    void BuildToolBar(QWidget* client);
    void SetTabOrder();
    void WireCommands();
    // Shortcuts, focus moves and focus frames (main_form_keyboard.cpp).
    void BuildKeyboard();
    void MoveFocus(bool next);

    // Connects `signal` of `sender` to `handler` behind the error boundary.
    // The handler takes the signal's values.
    template <typename Sender, typename Signal, typename... Values>
    void Wire(Sender* sender, Signal signal, const char* name, void (TMainForm::*handler)(Values...),
              bool keepsEditor = false);

    // The recent files (main_form_recent.cpp).
    void ShowRecentFiles();
    // A name the toolkit cannot hold as text (no UTF-8) is not remembered:
    // the menu could not open it again.
    void RememberRecentFile(const FilePath& fileName);

    // The document's result on the result table, the chart and the
    // fit-quality line; with a picture restored, its figures as they were.
    void ShowResult(const DocumentChange& change);
    void ShowViewSeries();
    // The fit-quality line's link: turns the accurate solver on.
    void SwitchToAccurateLinkActivated();
    // 中心化した係数をコピー can copy while the accurate solver is on and its
    // last fit has a basis; it refuses, saying why, where that fit failed
    // over an earlier one still shown.
    bool CentredCopyAvailable() const;
    bool CentredCopyRefused() const;

    void BuildColourDialog();

    // Copy and paste, and a file of plain number columns (main_form_clipboard.cpp).
    void BuildClipboardCommands();

    // Names and the chart's description for a screen reader
    // (main_form_accessibility.cpp).
    void BuildAccessibility();
    void ShowChartDescription();

    // F1 (main_form_help.cpp).
    void BuildHelpKey();

    Document* document_ = nullptr;
    bool exitConfirmed_ = false;  // Exit has asked already; the close event must not ask again
    std::unique_ptr<QPrinter> printer_;
    bool placedAfterShow_ = false;
    QSize placedFrame_{0, 0};  // the frame the window's laid-out size was given with

    // Controls.
    QToolBar* ToolBar1 = nullptr;
    View3DControls* view3D_ = nullptr;  // chk3D and trb3D
    QLabel* Label2 = nullptr;
    QComboBox* cmbDim = nullptr;
    MainChartView* chart_ = nullptr;  // Chart1
    MarginControls* margins_ = nullptr;  // udYMax, udYMin, udXMin, udXMax
    PointTableView* pointTable_ = nullptr;  // stgActual
    ResultView* resultView_ = nullptr;  // stgResolved and its pop-up menu pumResolved
    FitQualityView* fitQuality_ = nullptr;  // lblFitQuality
    DeferredCall* afterRepaint_ = nullptr;
    TDegreeComparisonForm* DegreeComparisonForm = nullptr;
    // OpenDialog1, SaveDialog1 and ExportDialog1, each with the name last chosen in it.
    std::unique_ptr<FileChooser> openDialog_, saveDialog_, exportDialog_;
    ColourDialog* ColorDialog1 = nullptr;

    // The menus, the pop-up menus and the tool buttons.
    std::unique_ptr<MainCommands> commands_;
};

// The main window, set when the application creates it; the dialogs reach the
// chart and the tables through it.
inline TMainForm* MainForm = nullptr;

}  // namespace zorvell::ui
