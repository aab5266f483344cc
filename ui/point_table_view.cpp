/*
 * Shows the points' texts in a three-column grid and passes the grid's edit, delete and paste
 * signals on as its own. Row 0 holds the headers and column 0 the row numbers, so the point at
 * index k has its texts in row k + 1. The grid asks for a cell's look through a callback that
 * reads marks_, so a change to marks_ shows only after refreshMarks. Methods that set marks
 * therefore copy the old ones first and let ShowMarks compare.
 */
#include "ui/point_table_view.h"

#include "commands/table_commands.h"
#include "core/working_state.h"
#include "ui/string_grid.h"
#include "ui/table_clipboard.h"

#include <QMenu>
#include <QRect>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstddef>

namespace zorvell::ui {

namespace {

// " 0001" ... " 1000": a blank and at least four digits.
QString RowNumberText(int row) { return QStringLiteral(" %1").arg(row, 4, 10, QLatin1Char('0')); }

}  // namespace

PointTableView::PointTableView(QWidget* client, QObject* parent) : QObject(parent) {
    grid_ = new StringGrid(client);
    grid_->setObjectName(QStringLiteral("stgActual"));
    grid_->setGeometry(8, 384, 281, 137);
    grid_->setColCount(3);
    grid_->setDefaultColWidth(80);
    grid_->setRowHeight(15);
    grid_->setEditable(true);
    grid_->setBlockSelection(true);  // the Delete key empties a block
    grid_->setToolTip(QStringLiteral("パラメータテーブル"));
    grid_->setCellMarker([this](int col, int row) { return marks_.markAt(col, row); });

    // The header row; the axis titles come from the state (ShowColumnHeaders).
    grid_->setCell(0, 0, QStringLiteral("   №"));
    grid_->setColWidth(0, 36);
    grid_->setColWidth(1, 111);
    grid_->setColWidth(2, 111);

    // Signal joined to signal: the grid's events go straight out and nothing here changes, so the
    // receiver has to run the command and then call Fill or a mark method.
    connect(grid_, &StringGrid::setEditText, this, &PointTableView::cellEdited);
    connect(grid_, &StringGrid::editorClosed, this, &PointTableView::editorClosed);
    connect(grid_, &StringGrid::editCancelled, this, &PointTableView::editCancelled);
    connect(grid_, &StringGrid::deleteRequested, this, &PointTableView::deleteRequested);
    connect(grid_, &StringGrid::pasteCellsRequested, this, &PointTableView::pasteRequested);
}

QRect PointTableView::ScreenRect() const { return QRect(grid_->mapToGlobal(QPoint()), grid_->size()); }

void PointTableView::Fill(const WorkingState& state) {
    // Copied before the marks are cleared, so that ShowMarks at the end can tell whether the
    // refill changed any mark.
    const ParamGridMarks shown = marks_;
    marks_.clear();
    marks_.setUnreadCell(FirstUnreadCell(state));

    StringGrid& grid = *grid_;
    {
        // The batch lives in this inner block and ends with it, before the marks are compared and
        // repainted.
        StringGrid::UpdateBatch batch(grid);
        // One row more than there are points, for the header: 3 points give 4 rows, and row 1
        // takes XTexts[0] and YTexts[0].
        grid.setRowCount(state.Points.ParamCount + 1);
        grid.setRowHeight(15);
        for (int i = 1; i <= state.Points.ParamCount; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            grid.setCell(0, i, RowNumberText(i));
            grid.setCell(1, i, QString::fromStdString(state.XTexts[k]));
            grid.setCell(2, i, QString::fromStdString(state.YTexts[k]));
        }
    }
    ShowMarks(shown);
}

void PointTableView::ShowColumnHeaders(const WorkingState& state) {
    grid_->setCell(1, 0, QString::fromStdString(state.XColumnHeader));
    grid_->setCell(2, 0, QString::fromStdString(state.YColumnHeader));
}

void PointTableView::CloseEditor() { grid_->closeInplaceEditor(); }

// A current cell in the header row or the number column is moved to the nearest point cell, so (0,
// 0) becomes (1, 1). pointCount has to be at least 1, since std::clamp needs a lower bound that is
// not above the upper one.
TableCell PointTableView::CurrentCell(int pointCount) const {
    return {std::clamp(grid_->currentCol(), 1, 2), std::clamp(grid_->currentRow(), 1, pointCount)};
}

void PointTableView::SetCurrentCell(const TableCell& cell) { grid_->setCurrentCell(cell.col, cell.row); }

CellBlock PointTableView::SelectedCells(int pointCount) const {
    const QRect block = grid_->selectedBlock();
    if (block.isEmpty()) {
        const TableCell current = CurrentCell(pointCount);
        return {current, current};
    }
    const auto within = [pointCount](int col, int row) {
        return TableCell{std::clamp(col, 1, 2), std::clamp(row, 1, pointCount)};
    };
    // QRect's right and bottom are the last column and row inside the block, so both corners are
    // inclusive. With 10 points, a block over columns 0 to 2 and rows 0 to 3 becomes (1, 1) to (2,
    // 3).
    return {within(block.left(), block.top()), within(block.right(), block.bottom())};
}

// The position arrives in the viewport's coordinates and is mapped from there to the screen. Each
// call adds a connection and keeps the earlier one, so call it once per table.
void PointTableView::SetPopupMenu(QMenu* menu) {
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& pos) { menu->popup(grid_->viewport()->mapToGlobal(pos)); });
}

void PointTableView::MarkUnreadCell(const ParamCell& cell) {
    const ParamGridMarks shown = marks_;
    marks_.setUnreadCell(cell);
    ShowMarks(shown);
}

void PointTableView::MarkFitFailure(const ParamCell& cell, const QString& message) {
    // A different cell is ignored while one is marked: with (1, 3) marked, a failure at (2, 5)
    // changes nothing. The same cell passes, so its message can be renewed.
    if (marks_.fitFailureCell().isValid() && marks_.fitFailureCell() != cell) return;
    const ParamGridMarks shown = marks_;
    marks_.setFitFailure(cell, message);
    ShowMarks(shown);
}

void PointTableView::ClearFitFailure() {
    // Past this check there is surely a mark to remove, so the grid is refreshed without a
    // comparison.
    if (!marks_.fitFailureCell().isValid()) return;
    marks_.clearFitFailure();
    grid_->refreshMarks();
}

void PointTableView::ShowMarks(const ParamGridMarks& shown) {
    // The comparison covers the message as well as both cells, so a new message for the same cell
    // also refreshes the grid.
    if (marks_ != shown) grid_->refreshMarks();
}

// The text is copied into the delayed call, and the grid is the timer's context object, so nothing
// runs if the grid is destroyed first.
void PointTableView::ShowNotice(const QString& text) {
    if (text.isEmpty()) return;
    // Shown once the command has finished: the pop-up menu that ran it is
    // gone and the table has its focus back, which would hide it at once.
    // It drops from the table's top, inside the window and clear of the
    // fit-quality line below the table.
    QTimer::singleShot(0, grid_, [table = grid_, text] {
        const QPoint at = table->mapToGlobal(QPoint(0, 0));
        QToolTip::showText(at, text, table, QRect(), kTableNoticeMilliseconds);
    });
}

}  // namespace zorvell::ui
