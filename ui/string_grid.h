#pragma once

#include <QColor>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTableView>

#include <functional>

class QLineEdit;

namespace zorvell::ui {

class StringGridModel;

// How a cell stands out from the others: its own text and background colours
// (an invalid colour keeps the grid's) and its own tooltip (empty: the grid's hint).
struct CellMark {
    QColor text;
    QColor background;
    QString toolTip;

    bool isEmpty() const { return !hasColours() && toolTip.isEmpty(); }
    bool hasColours() const { return text.isValid() || background.isValid(); }
};

// Tells the mark of a non-fixed cell (col, row), asked while the grid paints.
using CellMarker = std::function<CellMark(int col, int row)>;

// A small string grid: plain texts in a model. Row 0 and column 0 are the fixed
// header cells (drawn as the table's headers, so they never scroll away and are not
// editable). Cells are addressed (col, row) from 0, the fixed ones included.
// Sizes are those of a cell; the grid line adds one pixel to each row and column.
class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    int colCount() const;
    void setColCount(int n);  // including the fixed column 0
    int rowCount() const;
    void setRowCount(int n);  // including the fixed row 0; keeps existing texts

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);  // emits no setEditText

    void setColWidth(int col, int px);
    int colWidth(int col) const;
    void setDefaultColWidth(int px);  // all columns, the fixed one included
    void setRowHeight(int px);  // all rows, the fixed one included

    void setEditable(bool on);  // in-place editing of the non-fixed cells
    bool isEditable() const { return editable_; }

    int currentRow() const;  // grid coordinates: >= 1 for a non-fixed cell, -1 when none
    int currentCol() const;
    // Makes (col, row) the current cell, selected alone.
    void setCurrentCell(int col, int row);

    // With block selection on, the selection is a block of cells whose
    // anchor is the current cell: the arrow keys with Shift, a drag of the
    // mouse and Shift with a click move its far corner, and the current cell
    // stays where it is. Off (a new grid), one cell is selected at a time.
    void setBlockSelection(bool on);
    // The selected block in grid coordinates (x the column, y the row), the
    // current cell alone when nothing else is selected.
    QRect selectedBlock() const;

    QLineEdit* inplaceEditor() const;  // the open in-place editor, or nullptr
    // Commits the open in-place editor's text to its cell and closes the editor;
    // does nothing when none is open.
    void closeInplaceEditor();

    // The marks of the cells come from `marker`; after a change of what it
    // answers, refreshMarks() shows the new marks, on the open editor too.
    void setCellMarker(CellMarker marker);
    void refreshMarks();
    CellMark cellMark(int col, int row) const;

    // Bracket many setCell calls so the grid repaints once.
    void beginUpdate();
    void endUpdate();

    // beginUpdate() for its lifetime, also when a step in between throws.
    class UpdateBatch {
    public:
        explicit UpdateBatch(StringGrid& grid) : grid_(grid) { grid_.beginUpdate(); }
        ~UpdateBatch() { grid_.endUpdate(); }
        UpdateBatch(const UpdateBatch&) = delete;
        UpdateBatch& operator=(const UpdateBatch&) = delete;

    private:
        StringGrid& grid_;
    };

    // Typing on a read-only cell must not jump to another row.
    void keyboardSearch(const QString& search) override;

signals:
    // Every text change the user makes in the in-place editor, raised after the
    // new text has been stored in the cell.
    void setEditText(int col, int row, const QString& value);
    // The paste key in the in-place editor while the clipboard holds more than
    // one cell (a tab or a line break): the grid's owner pastes into the
    // table; the editor pastes nothing.
    void pasteCellsRequested();
    // The in-place editor closed, by the user or by the program.
    void editorClosed();
    // Escape in the in-place editor, raised while it is still open, before
    // it closes: the edit is cancelled. The cell keeps what was typed unless
    // the grid's owner writes back what it held.
    void editCancelled();
    // The Delete key on the grid itself (not in the editor) of an editable
    // grid: the owner empties the selected block.
    void deleteRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // With block selection, the toolkit's own moves and clicks select the
    // one cell they make current; only selectTo() selects a block.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    // The rows scroll by whole rows: the top row always starts right below the
    // header row, also at the end, and the row numbers move with their rows.
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    friend class StringGridDelegate;
    void editorOpened(QLineEdit* editor, const QModelIndex& index);
    // A key in the in-place editor that the grid takes before the editor
    // and the delegate: Escape cancels the edit, Enter ends it and moves
    // down. Returns whether it took the key.
    bool editorKeyPressed(QKeyEvent* event);
    // Shift with a moving key: the block's far corner moves.
    bool extendSelection(QKeyEvent* event);
    // Selects the block from the current cell to `corner`, which is shown.
    void selectTo(const QModelIndex& corner);
    // The cell at `pos` of the viewport, or the nearest cell where `pos`
    // lies beyond the table's cells.
    QModelIndex cellNear(const QPoint& pos) const;
    void ensureCurrentCell();
    void paintCorner(QWidget* corner);
    void alignRowsToTop(int offsetBefore);
    void markEditor(QLineEdit* editor, const QModelIndex& cell);
    // The keyboard focus is on the grid or its in-place editor.
    bool hasFocusWithin() const;

    StringGridModel* model_;
    QPointer<QLineEdit> editor_;
    QPersistentModelIndex editorIndex_;
    // The selected block's corner away from the current cell.
    QPersistentModelIndex selectionCorner_;
    bool blockSelection_ = false;
    bool dragSelecting_ = false;  // the left button went down on a cell
    QWidget* corner_ = nullptr;
    // Repaints on focus moves; cut in the destructor, since the application
    // reports the focus leaving while the widget's bases are torn down.
    QMetaObject::Connection focusWatch_;
    int fixedColWidth_ = 64;
    bool editable_ = true;
};

}  // namespace zorvell::ui
