#include "ui/string_grid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QVector>

#include <algorithm>

namespace zorvell::ui {

namespace {

// Sizes of a new grid, as the window toolkit had them.
constexpr int kInitialCount = 5;
constexpr int kInitialColWidth = 64;
constexpr int kInitialRowHeight = 24;
// Grid line between two cells; it lies outside the cell size the program sets.
constexpr int kLine = 1;
// How much of the selection colour the current cell keeps while its grid
// does not have the keyboard focus.
constexpr double kInactiveSelectionShare = 0.3;

QColor Blend(const QColor& a, const QColor& b, double shareOfA) {
    const auto mix = [shareOfA](int x, int y) {
        return static_cast<int>(x * shareOfA + y * (1 - shareOfA) + 0.5);
    };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

}  // namespace

// All texts of the grid, fixed cells included, row by row. The view sees the
// non-fixed part as its table; the fixed row and column come out as header data.
class StringGridModel : public QAbstractTableModel {
public:
    explicit StringGridModel(QObject* parent) : QAbstractTableModel(parent) { texts_.resize(cols_ * rows_); }

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool editable = true;
    CellMarker marker;

    CellMark mark(int col, int row) const {
        if (!marker || col < 1 || col >= cols_ || row < 1 || row >= rows_) return {};
        return marker(col, row);
    }

    void marksChanged() {
        if (rows_ > 1 && cols_ > 1)
            emit dataChanged(
                index(0, 0), index(rows_ - 2, cols_ - 2),
                {Qt::ForegroundRole, Qt::BackgroundRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    }

    QString text(int col, int row) const {
        if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return {};
        return texts_[row * cols_ + col];
    }

    void setText(int col, int row, const QString& value) {
        if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return;
        QString& slot = texts_[row * cols_ + col];
        if (slot == value) return;
        slot = value;
        if (batchDepth_ > 0) {
            batchDirty_ = true;
            return;
        }
        if (row > 0 && col > 0) {
            const QModelIndex i = index(row - 1, col - 1);
            emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
        } else if (row == 0 && col > 0) {
            emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        } else if (col == 0 && row > 0) {
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        }
    }

    void setRows(int n) {
        n = std::max(n, 1);
        if (n > rows_) {
            beginInsertRows({}, rows_ - 1, n - 2);
            rows_ = n;
            texts_.resize(cols_ * rows_);
            endInsertRows();
        } else if (n < rows_) {
            beginRemoveRows({}, n - 1, rows_ - 2);
            rows_ = n;
            texts_.resize(cols_ * rows_);
            endRemoveRows();
        }
    }

    void setCols(int n) {
        n = std::max(n, 1);
        if (n == cols_) return;
        QVector<QString> texts(n * rows_);
        const int kept = std::min(n, cols_);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < kept; ++c) texts[r * n + c] = std::move(texts_[r * cols_ + c]);
        if (n > cols_) {
            beginInsertColumns({}, cols_ - 1, n - 2);
            cols_ = n;
            texts_ = std::move(texts);
            endInsertColumns();
        } else {
            beginRemoveColumns({}, n - 1, cols_ - 2);
            cols_ = n;
            texts_ = std::move(texts);
            endRemoveColumns();
        }
    }

    void beginBatch() { ++batchDepth_; }

    // Returns true when the batch changed any text.
    bool endBatch() {
        if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchDirty_) return false;
        batchDirty_ = false;
        if (rows_ > 1 && cols_ > 1) emit dataChanged(index(0, 0), index(rows_ - 2, cols_ - 2));
        if (cols_ > 1) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 2);
        if (rows_ > 1) emit headerDataChanged(Qt::Vertical, 0, rows_ - 2);
        return true;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_ - 1; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : cols_ - 1;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return text(col, row);
        case Qt::ForegroundRole: {
            const QColor c = mark(col, row).text;
            return c.isValid() ? QVariant(QBrush(c)) : QVariant();
        }
        case Qt::BackgroundRole: {
            const QColor c = mark(col, row).background;
            return c.isValid() ? QVariant(QBrush(c)) : QVariant();
        }
        // A screen reader hears a cell's text without the blanks that lay it
        // out, and its mark's hint as the description.
        case Qt::AccessibleTextRole: return text(col, row).trimmed();
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole: {
            const QString tip = mark(col, row).toolTip;
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
        const QString shown = orientation == Qt::Horizontal ? text(section + 1, 0) : text(0, section + 1);
        return role == Qt::AccessibleTextRole ? shown.trimmed() : shown;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable) f |= Qt::ItemIsEditable;
        return f;
    }

private:
    int cols_ = kInitialCount;
    int rows_ = kInitialCount;
    QVector<QString> texts_;
    int batchDepth_ = 0;
    bool batchDirty_ = false;
};

// The in-place editor: a frameless line edit over the cell. The cell takes every
// change at once, so closing the editor has nothing left to write back.
class StringGridDelegate : public QStyledItemDelegate {
public:
    explicit StringGridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        grid_->editorOpened(editor, index);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Storing a keystroke into the cell comes back here; leave the editor (its
        // cursor and undo history) alone when it already shows the text.
        if (line->text() != text) line->setText(text);
    }

    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }

    // The delegate's filter sees the editor's keys first (it is installed
    // after the grid's): the keys that end an edit the grid's way are taken
    // here, before the delegate's own ending.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == grid_->editor_ &&
            grid_->editorKeyPressed(static_cast<QKeyEvent*>(event)))
            return true;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected)) return;
        if (grid_->cellMark(index.column() + 1, index.row() + 1).hasColours()) {
            // A cell marked in colour keeps its mark when it is the current
            // one; the focus frame shows that it is current.
            option->state &= ~QStyle::State_Selected;
            return;
        }
        if (!grid_->hasFocusWithin()) {
            // Only the table with the keyboard focus shows its current cell strongly.
            QPalette& p = option->palette;
            p.setColor(QPalette::Highlight,
                       Blend(p.color(QPalette::Highlight), p.color(QPalette::Base), kInactiveSelectionShare));
            p.setColor(QPalette::HighlightedText, p.color(QPalette::Text));
        }
    }

private:
    StringGrid* grid_;
};

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), model_(new StringGridModel(this)) {
    setModel(model_);
    setItemDelegate(new StringGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->setMinimumSectionSize(1);
    }

    // The corner holds cell (0, 0); draw it like the other fixed cells, with its text.
    corner_ = findChild<QAbstractButton*>();
    if (corner_) corner_->installEventFilter(this);

    setEditable(true);
    setDefaultColWidth(kInitialColWidth);
    setRowHeight(kInitialRowHeight);
    ensureCurrentCell();

    // The current cell changes its look with the focus, also when the focus
    // moves between the grid and its editor or leaves from the editor.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto within = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        if (within(old) != within(now)) viewport()->update();
    });
}

StringGrid::~StringGrid() { disconnect(focusWatch_); }

int StringGrid::colCount() const { return model_->cols(); }

void StringGrid::setColCount(int n) {
    model_->setCols(n);
    ensureCurrentCell();
}

int StringGrid::rowCount() const { return model_->rows(); }

void StringGrid::setRowCount(int n) {
    model_->setRows(n);
    ensureCurrentCell();
}

QString StringGrid::cell(int col, int row) const { return model_->text(col, row); }

void StringGrid::setCell(int col, int row, const QString& text) {
    model_->setText(col, row, text);
    if (col == 0 && row == 0 && corner_) corner_->update();
}

void StringGrid::setColWidth(int col, int px) {
    px = std::max(px, 0);
    if (col == 0) {
        fixedColWidth_ = px;
        verticalHeader()->setFixedWidth(px + kLine);
    } else if (col > 0 && col < colCount()) {
        horizontalHeader()->resizeSection(col - 1, px + kLine);
    }
}

int StringGrid::colWidth(int col) const {
    if (col == 0) return fixedColWidth_;
    if (col > 0 && col < colCount()) return horizontalHeader()->sectionSize(col - 1) - kLine;
    return 0;
}

void StringGrid::setDefaultColWidth(int px) {
    px = std::max(px, 0);
    // Like the toolkit's grid, a new default width applies to every column.
    horizontalHeader()->setDefaultSectionSize(px + kLine);
    for (int c = 1; c < colCount(); ++c) horizontalHeader()->resizeSection(c - 1, px + kLine);
    setColWidth(0, px);
}

void StringGrid::setRowHeight(int px) {
    px = std::max(px, 0);
    verticalHeader()->setDefaultSectionSize(px + kLine);
    horizontalHeader()->setFixedHeight(px + kLine);
}

void StringGrid::setEditable(bool on) {
    editable_ = on;
    model_->editable = on;
    setEditTriggers(on ? (QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed)
                       : QAbstractItemView::NoEditTriggers);
}

int StringGrid::currentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : -1;
}

int StringGrid::currentCol() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : -1;
}

void StringGrid::setCurrentCell(int col, int row) {
    const QModelIndex i = model_->index(row - 1, col - 1);
    if (i.isValid()) setCurrentIndex(i);
}

void StringGrid::setBlockSelection(bool on) {
    blockSelection_ = on;
    // A block of cells from the current one (selectTo); the toolkit's own
    // selecting selects single cells (selectionCommand).
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
    if (const QModelIndex current = currentIndex(); current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

QRect StringGrid::selectedBlock() const {
    QRect block;
    if (const QModelIndex current = currentIndex(); current.isValid())
        block = QRect(current.column() + 1, current.row() + 1, 1, 1);
    for (const QItemSelectionRange& range : selectionModel()->selection())
        block |=
            QRect(QPoint(range.left() + 1, range.top() + 1), QPoint(range.right() + 1, range.bottom() + 1));
    return block;
}

void StringGrid::selectTo(const QModelIndex& corner) {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !corner.isValid()) return;
    const QModelIndex topLeft =
        model_->index(std::min(current.row(), corner.row()), std::min(current.column(), corner.column()));
    const QModelIndex bottomRight =
        model_->index(std::max(current.row(), corner.row()), std::max(current.column(), corner.column()));
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    selectionCorner_ = corner;
    scrollTo(corner);
}

QModelIndex StringGrid::cellNear(const QPoint& pos) const {
    int row = rowAt(pos.y());
    if (row < 0) row = pos.y() < 0 ? 0 : model_->rowCount() - 1;
    int col = columnAt(pos.x());
    if (col < 0) col = pos.x() < 0 ? 0 : model_->columnCount() - 1;
    return model_->index(row, col);
}

QItemSelectionModel::SelectionFlags StringGrid::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    if (!blockSelection_) return QTableView::selectionCommand(index, event);
    // A drag selects through mouseMoveEvent, a release changes nothing, and
    // Ctrl with a click does not take the cell out of the selection.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    if (event && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease))
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    selectionCorner_ = current;
}

bool StringGrid::extendSelection(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!blockSelection_ || !(modifiers & Qt::ShiftModifier) ||
        (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)))
        return false;
    const bool control = modifiers & Qt::ControlModifier;
    const QModelIndex from = selectionCorner_.isValid() ? QModelIndex(selectionCorner_) : currentIndex();
    if (!from.isValid()) return false;
    const int lastRow = model_->rowCount() - 1;
    const int lastCol = model_->columnCount() - 1;
    // Whole rows that fit in the viewport, as the page keys move.
    const int page =
        std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
    int row = from.row();
    int col = from.column();
    switch (event->key()) {
    case Qt::Key_Up: row = control ? 0 : row - 1; break;
    case Qt::Key_Down: row = control ? lastRow : row + 1; break;
    case Qt::Key_Left: col = control ? 0 : col - 1; break;
    case Qt::Key_Right: col = control ? lastCol : col + 1; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home:
        col = 0;
        if (control) row = 0;
        break;
    case Qt::Key_End:
        col = lastCol;
        if (control) row = lastRow;
        break;
    default: return false;
    }
    selectTo(model_->index(std::clamp(row, 0, lastRow), std::clamp(col, 0, lastCol)));
    event->accept();
    return true;
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    if (extendSelection(event)) return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && modifiers == Qt::NoModifier && editable_ && !inplaceEditor()) {
        event->accept();
        emit deleteRequested();
        return;
    }
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    // A moving key without Shift leaves the current cell selected alone, also
    // where it cannot move on at the table's edge.
    static constexpr int kMovingKeys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left, Qt::Key_Right,
                                          Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    if (blockSelection_ && before.isValid() && currentIndex() == before && !(modifiers & Qt::ShiftModifier) &&
        std::find(std::begin(kMovingKeys), std::end(kMovingKeys), event->key()) != std::end(kMovingKeys))
        selectionModel()->select(before, QItemSelectionModel::ClearAndSelect);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (blockSelection_ && event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) &&
        cell.isValid() && currentIndex().isValid() && !inplaceEditor()) {
        // The block reaches the clicked cell; the current cell stays.
        selectTo(cell);
        dragSelecting_ = true;
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    dragSelecting_ = event->button() == Qt::LeftButton && cell.isValid() && cell == currentIndex();
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!blockSelection_ || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    // The toolkit's drag would move the current cell with the mouse: here
    // the cell pressed stays current and the block follows the mouse, the
    // table scrolling where it leaves the cells shown.
    if (dragSelecting_ && !inplaceEditor()) {
        const QModelIndex corner = cellNear(event->position().toPoint());
        if (corner.isValid() && corner != selectionCorner_) selectTo(corner);
    }
    event->accept();
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragSelecting_ = false;
    QTableView::mouseReleaseEvent(event);
}

bool StringGrid::editorKeyPressed(QKeyEvent* event) {
    QLineEdit* editor = inplaceEditor();
    if (!editor) return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape) {
        // The owner puts the cell's text back while the editor is still open;
        // then it closes without writing anything.
        emit editCancelled();
        if (inplaceEditor() == editor) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // As in a spreadsheet: the edit ends and the cell below becomes
        // current, so the next number goes there; the last row stays.
        const QModelIndex cell = editorIndex_;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (cell.isValid()) {
            const QModelIndex below = model_->index(cell.row() + 1, cell.column());
            setCurrentIndex(below.isValid() ? below : cell);
        }
        return true;
    }
    return false;
}

QLineEdit* StringGrid::inplaceEditor() const {
    // A closed editor is hidden at once and deleted later.
    return editor_ && !editor_->isHidden() ? editor_.data() : nullptr;
}

void StringGrid::closeInplaceEditor() {
    QLineEdit* editor = inplaceEditor();
    if (!editor) return;
    // Every keystroke is already in the cell; committing writes nothing new.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void StringGrid::setCellMarker(CellMarker marker) {
    model_->marker = std::move(marker);
    refreshMarks();
}

void StringGrid::refreshMarks() {
    model_->marksChanged();
    if (QLineEdit* editor = inplaceEditor(); editor && editorIndex_.isValid())
        markEditor(editor, editorIndex_);
}

CellMark StringGrid::cellMark(int col, int row) const { return model_->mark(col, row); }

void StringGrid::markEditor(QLineEdit* editor, const QModelIndex& cell) {
    // The editor covers its cell: it shows the cell's mark itself.
    const CellMark mark = cellMark(cell.column() + 1, cell.row() + 1);
    QPalette p = palette();
    if (mark.text.isValid()) p.setColor(QPalette::Text, mark.text);
    if (mark.background.isValid()) p.setColor(QPalette::Base, mark.background);
    editor->setPalette(p);
    editor->setToolTip(mark.toolTip);
}

bool StringGrid::hasFocusWithin() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void StringGrid::scrollContentsBy(int dx, int dy) {
    const int before = verticalHeader()->offset();
    QTableView::scrollContentsBy(dx, dy);
    alignRowsToTop(before);
}

void StringGrid::updateGeometries() {
    const int before = verticalHeader()->offset();
    QTableView::updateGeometries();
    alignRowsToTop(before);
}

void StringGrid::alignRowsToTop(int offsetBefore) {
    QHeaderView* rows = verticalHeader();
    if (rows->count() > 0) {
        // At the end the toolkit would show the last row at the bottom edge and
        // cut the top row in half; here the top row is always whole.
        const int top = std::clamp(verticalScrollBar()->value(), 0, rows->count() - 1);
        const int whole = rows->sectionPosition(rows->logicalIndex(top));
        if (rows->offset() != whole) rows->setOffset(whole);
    }
    if (rows->offset() != offsetBefore) {
        // Cells and row numbers are drawn afresh together: neither may keep
        // pixels from the old position.
        viewport()->update();
        rows->viewport()->update();
    }
}

void StringGrid::beginUpdate() { model_->beginBatch(); }

void StringGrid::endUpdate() {
    if (!model_->endBatch()) return;
    if (corner_) corner_->update();
}

void StringGrid::keyboardSearch(const QString&) {}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == corner_ && event->type() == QEvent::Paint) {
        paintCorner(corner_);
        return true;
    }
    // The event's type first: the editor's own teardown passes here as well,
    // when it is no longer a line edit to compare with.
    if (event->type() == QEvent::KeyPress && watched == editor_ &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        const QString text = QApplication::clipboard()->text();
        if (text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) ||
            text.contains(QLatin1Char('\r'))) {
            emit pasteCellsRequested();
            return true;
        }
    }
    // Undo with nothing of the editor's own left to undo is not the editor's:
    // the window's undo command takes it.
    if (event->type() == QEvent::ShortcutOverride && watched == editor_ &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo) && !editor_->isUndoAvailable()) {
        event->ignore();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool wasOpen = editor && editor == editor_ && !editor->isHidden();
    QTableView::closeEditor(editor, hint);
    if (wasOpen) emit editorClosed();
}

void StringGrid::editorOpened(QLineEdit* editor, const QModelIndex& cell) {
    editor_ = editor;
    editorIndex_ = cell;
    markEditor(editor, cell);
    editor->installEventFilter(this);
    const QPersistentModelIndex index(cell);
    connect(editor, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        if (!index.isValid()) return;
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        model_->setText(col, row, text);
        emit setEditText(col, row, text);
    });
}

void StringGrid::ensureCurrentCell() {
    // The grid always has a current cell, the first non-fixed one to begin with.
    if (!currentIndex().isValid() && model_->rowCount() > 0 && model_->columnCount() > 0)
        setCurrentIndex(model_->index(0, 0));
}

void StringGrid::paintCorner(QWidget* corner) {
    // The corner button itself stays disabled (it would select everything), so
    // take the grid's state for the look.
    QStyleOptionHeader opt;
    opt.initFrom(this);
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    opt.rect = corner->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.orientation = Qt::Horizontal;
    opt.text = cell(0, 0);
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QPainter painter(corner);
    painter.setFont(font());
    opt.fontMetrics = painter.fontMetrics();
    style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
}

}  // namespace zorvell::ui
