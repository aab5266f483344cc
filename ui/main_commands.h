#pragma once
// The main window's menus, pop-up menus and tool buttons, built from one
// table and wired to the window's handlers, and what their items show of the
// document: the undo and redo offers, the degree items, the view's ticks,
// the row buttons at the table's limits and the recent files.

#include "ui/recent_files.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <array>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QToolBar;
class QWidget;

namespace zorvell {
class EditHistory;
struct ViewState;
}  // namespace zorvell

namespace zorvell::ui {

class TMainForm;

// An action or a menu with its object name (and its picture, -1 for none).
QAction* NewAction(QObject* owner, const char* name, const QString& text, int picture = -1);
QMenu* NewMenu(QWidget* owner, const char* name, const QString& title, const QFont& font, int picture = -1);

struct MainCommands {
    // Builds every item into the window's menu bar, its tool bar and the two
    // pop-up menus (owned by the window), each wired to its handler.
    MainCommands(TMainForm& form, QMenuBar* menuBar, QToolBar* toolBar);

    // The undo and redo items as the history offers them; an edit still open
    // in a cell is the step an undo takes back first.
    void ShowUndoOffers(const EditHistory& history);
    // The degree items the points allow (`coefLimit`), the current one ticked.
    void ShowDegrees(int coefLimit, int coefCount);
    void ShowDegreeTick(int coefCount);
    void ShowViewTicks(const ViewState& view);
    // Only the tool buttons follow the point count; their menu and pop-up
    // twins stay enabled.
    void ShowRowLimits(int pointCount);
    // The recent files after the export item, newest first; items without a
    // file leave the menu.
    void ShowRecentFiles(const QStringList& files);

    QMenu* mnuFile = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* pumSize = nullptr;
    QMenu* pumRow = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuRedo = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuRecentSeparator = nullptr;
    std::array<QAction*, kRecentFileCount> mnuRecent{};  // mnuRecent1 ... mnuRecent4, newest first
    QAction* mnu3D = nullptr;
    QAction* mnuBands = nullptr;
    QAction* mnuResiduals = nullptr;
    std::array<QAction*, 20> mnuDim{};  // mnuDim1 ... mnuDim20
    QAction* mnuAccurate = nullptr;
    QAction* pum3D = nullptr;
    QAction* pumCopyTable = nullptr;
    QAction* pumPaste = nullptr;
    QAction* tbtnAdd = nullptr;
    QAction* tbtnInsert = nullptr;
    QAction* tbtnDelete = nullptr;

private:
    void BuildDegreeItems(QMenu* mnuDimMenu);
    void BuildRecentFileItems();
};

}  // namespace zorvell::ui
