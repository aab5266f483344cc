#pragma once
// The parameter table: the points' texts as typed, one row each under the
// column headers, with the marks of a text that does not read and of a
// value that made the fit fail. The window runs the commands its signals
// ask for; the table only shows the working state it is given.

#include "commands/changes.h"
#include "ui/param_grid_marks.h"

#include <QObject>
#include <QRect>
#include <QString>

class QMenu;
class QWidget;

namespace zorvell {
struct WorkingState;
}

namespace zorvell::ui {

class StringGrid;

class PointTableView : public QObject {
    Q_OBJECT
public:
    // The grid goes into `client`, the window's client area, at its place there.
    PointTableView(QWidget* client, QObject* parent);

    StringGrid* grid() const { return grid_; }
    // Where the table is on the screen.
    QRect ScreenRect() const;

    // The state's texts, a numbered row each; the marks follow the texts:
    // the first that does not read is marked again, a failed fit's cell is
    // gone with the rows it was in.
    void Fill(const WorkingState& state);
    // The state's axis titles in the header cells (1, 0) and (2, 0).
    void ShowColumnHeaders(const WorkingState& state);
    // Commits the open in-place editor's text and closes it; editorClosed
    // follows. Does nothing when no editor is open.
    void CloseEditor();

    // The current cell within the points: column 1 or 2, row 1 ... pointCount.
    TableCell CurrentCell(int pointCount) const;
    int CurrentRow(int pointCount) const { return CurrentCell(pointCount).row; }
    void SetCurrentCell(const TableCell& cell);
    // The selected block within the points, the current cell in it; the
    // current cell alone when no other is selected.
    CellBlock SelectedCells(int pointCount) const;

    // Says `text` for a moment beside the table (nothing when it is empty):
    // what a paste or an import left out, why a row command did nothing.
    void ShowNotice(const QString& text);

    // The pop-up menu the table opens at the mouse or from the keyboard.
    void SetPopupMenu(QMenu* menu);

    // The first cell whose text does not read (none: an invalid cell).
    void MarkUnreadCell(const ParamCell& cell);
    // The cell whose value made the fit fail; a cell marked already keeps
    // its mark while the fit fails, also when another edit fails it again.
    void MarkFitFailure(const ParamCell& cell, const QString& message);
    // The fit went through: no cell stands for a failed fit any more.
    void ClearFitFailure();
    const ParamGridMarks& marks() const { return marks_; }

signals:
    // A keystroke in the cell (col, row), whose text is now `text`.
    void cellEdited(int col, int row, const QString& text);
    // The in-place editor closed, by the user or by the program.
    void editorClosed();
    // Escape in the open editor, before it closes.
    void editCancelled();
    // The Delete key on the table, no editor open.
    void deleteRequested();
    // The paste key in the editor while the clipboard holds more than one cell.
    void pasteRequested();

private:
    // Repaints the marks when they differ from `shown`.
    void ShowMarks(const ParamGridMarks& shown);

    StringGrid* grid_ = nullptr;
    ParamGridMarks marks_;
};

}  // namespace zorvell::ui
