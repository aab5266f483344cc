/*
 * Fills, marks and places the modeless table that sets the fit figures of the degrees side by
 * side. Take() only stores the points and the degrees; Update() or ShowBeside() then has
 * ShowRows() compute and show them. ShowRows() holds the new row texts against shown_, the texts
 * already in the table: with the same layout it rewrites the cells that differ, otherwise it
 * builds all rows again. shown_ and markedDegree_ must therefore agree with the table whenever
 * ShowRows() returns.
 */
#include "ui/degree_comparison_form.h"

#include "core/degree_comparison.h"
#include "core/fit_quality.h"
#include "ui/comparison_placement.h"
#include "ui/form_font.h"
#include "ui/help_topics.h"
#include "view/degree_comparison_text.h"

#include <QHeaderView>
#include <QHideEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zorvell::ui {

namespace {

// The order here is the column order: kColumnWidths follows it, and figure k of a row goes into
// column k + 1.
const QStringList& ColumnTitles() {
    static const QStringList titles{
        QStringLiteral("次数"),     QStringLiteral("R²"),   QStringLiteral("自由度調整済み R²"),
        QStringLiteral("RMS"),      QStringLiteral("AICc"), QStringLiteral("BIC"),
        QStringLiteral("PRESS RMS")};
    return titles;
}

// One width for each entry of ColumnTitles(), since the constructor indexes this array by column.
// They are lower bounds: FitColumnsToTexts() widens a column but takes none below its value here.
constexpr int kColumnWidths[] = {56, 96, 128, 80, 96, 96, 88};
// Space left and right of a cell's text.
constexpr int kCellMargin = 4;

// The row of the degree in use: its mark before the degree, its tint, and
// what a screen reader says of it.
const QString kInUseMark = QStringLiteral("▶ ");
const QColor kInUseBackground(0xDD, 0xEE, 0xFF);
const QString kInUseWords = QStringLiteral("使用中");
const QString kInUseDescription = QStringLiteral("使用中の次数");

// Degree 3 reads "▶ ★ 3" when it is both in use and recommended, and "★ 3" when it is only
// recommended.
QString DegreeText(const ComparisonRowText& row, bool inUse) {
    return (inUse ? kInUseMark : QString()) + (row.recommended ? QStringLiteral("★ ") : QString()) +
        QString::number(row.degree);
}

// A screen reader says the words, not the marks' names.
QString DegreeWords(const ComparisonRowText& row, bool inUse) {
    // Degree 3, recommended and in use, gives "3 推奨 使用中".
    QString words = QString::number(row.degree);
    if (row.recommended) words += QStringLiteral(" 推奨");
    if (inUse) words += QLatin1Char(' ') + kInUseWords;
    return words;
}

// Cells drawn as plain text: the style's item drawing lays every text out
// anew, several times the cost, and the table is repainted after every
// keystroke while it is open.
class PlainTextCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        // The selection colour replaces the tint, so a selected row in use is told apart by its
        // mark alone.
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        else if (const QVariant tint = index.data(Qt::BackgroundRole); tint.isValid())
            painter->fillRect(option.rect, tint.value<QBrush>());
        const QVariant font = index.data(Qt::FontRole);
        // The view draws its cells with one painter; without save() and restore() a bold font or a
        // highlight pen would carry over into the next cell.
        painter->save();
        if (font.isValid()) painter->setFont(font.value<QFont>());
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text = option.rect.adjusted(kCellMargin, 0, -kCellMargin, 0);
        const auto alignment = static_cast<Qt::Alignment>(index.data(Qt::TextAlignmentRole).toInt());
        const QString value = index.data(Qt::DisplayRole).toString();
        // Measured in the font it is drawn in: a bold figure measured in the
        // plain font would lose its last digits at the edge without a mark.
        painter->drawText(text, static_cast<int>(alignment) | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(value, Qt::ElideRight, text.width()));
        painter->restore();
    }
};

// The same rows, the same ones refused and the same one recommended: only
// figures or reasons can differ.
bool SameLayout(const std::vector<ComparisonRowText>& a, const std::vector<ComparisonRowText>& b) {
    // Equal sizes make the indexing of b below valid. Two empty lists count as the same layout, so
    // an empty table stays as it is.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].degree != b[i].degree || a[i].fitted != b[i].fitted || a[i].recommended != b[i].recommended)
            return false;
    return true;
}

// The item has no owner until the caller passes it to setItem(), which hands it to the table.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

TDegreeComparisonForm::TDegreeComparisonForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DegreeComparisonForm"));
    setWindowTitle(QStringLiteral("次数の比較"));
    setFont(FormFont());
    setModal(false);
    setProperty(kHelpContextProperty, kHelpDegreeList);

    grdDegrees = new QTableWidget(0, static_cast<int>(ColumnTitles().size()), this);
    grdDegrees->setObjectName(QStringLiteral("grdDegrees"));
    grdDegrees->setAccessibleName(QStringLiteral("次数の比較表"));
    grdDegrees->setHorizontalHeaderLabels(ColumnTitles());
    grdDegrees->verticalHeader()->hide();
    grdDegrees->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDegrees->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDegrees->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on out of the table instead of from cell to cell.
    grdDegrees->setTabKeyNavigation(false);
    grdDegrees->setWordWrap(false);
    // A view does not take ownership of its delegate, so the table is also made its parent.
    grdDegrees->setItemDelegate(new PlainTextCells(grdDegrees));
    for (int col = 0; col < grdDegrees->columnCount(); ++col)
        grdDegrees->setColumnWidth(col, kColumnWidths[col]);
    grdDegrees->verticalHeader()->setDefaultSectionSize(grdDegrees->fontMetrics().height() + 6);
    // Enter and a double-click both raise it.
    connect(grdDegrees, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        // The bare degree is read from the user data, because the text of the cell may carry marks
        // before the number.
        if (const QTableWidgetItem* item = grdDegrees->item(index.row(), 0))
            emit degreeChosen(item->data(Qt::UserRole).toInt());
    });

    lblRule = new QLabel(QString::fromUtf8(kRecommendationRule), this);
    lblRule->setObjectName(QStringLiteral("lblRule"));
    lblRule->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdDegrees);
    layout->addWidget(lblRule);
    // Only a starting size; ShowBeside() fits the window to its texts before it is shown.
    int width = 2 * grdDegrees->frameWidth() + 24;
    for (int w : kColumnWidths) width += w;
    resize(width, 420);

    points_ = std::make_unique_for_overwrite<PointTable>();  // only the points copied in are read
    points_->ParamCount = 0;
}

TDegreeComparisonForm::~TDegreeComparisonForm() = default;

// Works on the form's own copy and repaints nothing: the table keeps the former figures until
// Update() or ShowBeside() runs.
void TDegreeComparisonForm::Take(const PointTable& points, int maxDegree, int degree) {
    CopyPointsAndCoefficients(points, *points_);
    maxDegree_ = maxDegree;
    degree_ = degree;
}

// Only a hidden window is sized and placed. One that is already open stays where the user has put
// it and is just raised and refreshed.
void TDegreeComparisonForm::ShowBeside(const QWidget& window, const QRect& pointTable) {
    if (!isVisible()) {
        // Called directly because Update() does nothing while the window is hidden. The rows must
        // be in the table before the columns can be measured against them.
        ShowRows();
        FitColumnsToTexts();
        // The frame the window manager adds, as far as it is known yet.
        if (!windowHandle()) create();
        // Placement works with the outer frame, while resize() takes the inner size. With a frame
        // adding 10 by 40, an inner 700 by 500 is placed as 710 by 540, and the 10 by 40 come off
        // again for resize().
        const QSize frame = frameGeometry().size() - geometry().size();
        QSize size = this->size() + frame;
        QRect room = window.geometry();
        if (const QScreen* screen = window.screen()) room = screen->availableGeometry();
        size.setHeight(std::min(size.height(), room.height()));
        const QRect placed =
            PlaceComparisonWindow(room, window.frameGeometry(), pointTable, size, lastPlace_);
        resize(placed.size() - frame);
        move(placed.topLeft());
    }
    show();
    raise();
    activateWindow();
    // For a window that was already open this is the only refresh.
    Update();
}

void TDegreeComparisonForm::hideEvent(QHideEvent* event) {
    // The frame's corner, not that of the inner area, because move() sets the frame's corner when
    // the window opens again.
    lastPlace_ = frameGeometry().topLeft();
    QDialog::hideEvent(event);
}

void TDegreeComparisonForm::FitColumnsToTexts() {
    // The recommended row is drawn bold, so all texts are measured bold; whichever row is
    // recommended later, its figures then fit.
    QFont bold = grdDegrees->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    QHeaderView* header = grdDegrees->horizontalHeader();
    int width = 0;
    for (int col = 0; col < grdDegrees->columnCount(); ++col) {
        int widest = std::max(kColumnWidths[col], header->sectionSizeHint(col));
        for (int row = 0; row < grdDegrees->rowCount(); ++row) {
            const QTableWidgetItem* item = grdDegrees->item(row, col);
            // A refusal spans the figures and has its tooltip.
            if (item && grdDegrees->columnSpan(row, col) == 1)
                widest = std::max(widest, metrics.horizontalAdvance(item->text()) + 2 * kCellMargin + 2);
        }
        grdDegrees->setColumnWidth(col, widest);
        width += widest;
    }
    const QMargins margins = layout()->contentsMargins();
    // Room for the vertical scroll bar is counted even when none shows, so that its appearance
    // does not cover the last column.
    width += 2 * grdDegrees->frameWidth() + grdDegrees->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
        margins.left() + margins.right();
    const int rows = grdDegrees->verticalHeader()->defaultSectionSize() * std::max(grdDegrees->rowCount(), 1);
    const int tableHeight = header->sizeHint().height() + rows + 2 * grdDegrees->frameWidth() +
        grdDegrees->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The rule wraps, so its height depends on the final width and can be asked for only after the
    // columns are summed.
    const int ruleWidth = width - margins.left() - margins.right();
    const int height = margins.top() + tableHeight + layout()->spacing() +
        lblRule->heightForWidth(ruleWidth) + margins.bottom();
    resize(width, std::max(height, minimumSizeHint().height()));
}

void TDegreeComparisonForm::Update() {
    // A hidden window skips the computation; the points taken meanwhile are shown when
    // ShowBeside() fills the table.
    if (!isVisible()) return;
    ShowRows();
}

void TDegreeComparisonForm::ShowRows() {
    DegreeComparison comparison;
    try {
        // maxDegree_ is 0 until the first Take(), so nothing is computed from points that were not
        // yet copied in.
        if (maxDegree_ >= 1) comparison = CompareDegrees(*points_, maxDegree_);
    } catch (const std::exception&) {
        comparison = {};  // nothing to compare: no rows
    }
    std::vector<ComparisonRowText> rows = ComparisonRowTexts(comparison);
    // After a keystroke only the figures change: those are rewritten where
    // they stand, and the table repaints just the cells that differ.
    if (SameLayout(rows, shown_)) {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const ComparisonRowText& row = rows[static_cast<std::size_t>(r)];
            const ComparisonRowText& before = shown_[static_cast<std::size_t>(r)];
            // A refused row has a single text, spanning from column 1; its figures are not looked
            // at.
            if (!row.fitted) {
                if (row.refusal != before.refusal) {
                    grdDegrees->item(r, 1)->setText(QString::fromStdString(row.refusal));
                    grdDegrees->item(r, 1)->setToolTip(QString::fromStdString(row.refusal));
                }
                continue;
            }
            for (std::size_t k = 0; k < row.figures.size(); ++k)
                if (row.figures[k] != before.figures[k])
                    grdDegrees->item(r, static_cast<int>(k) + 1)
                        ->setText(QString::fromStdString(row.figures[k]));
        }
        // MarkDegreeInUse() reads shown_, so the new rows go in first.
        shown_ = std::move(rows);
        MarkDegreeInUse();
        return;
    }

    // The user's row stays chosen while the figures change under it.
    const int chosenRow = grdDegrees->currentRow();
    // Remembered as a degree, not a row number, and read before the rows are replaced. With no
    // current row the degree in use is taken.
    const int chosenDegree = chosenRow >= 0 && grdDegrees->item(chosenRow, 0)
        ? grdDegrees->item(chosenRow, 0)->data(Qt::UserRole).toInt()
        : degree_;
    grdDegrees->setUpdatesEnabled(false);
    // Spans belong to positions, not items: one left from a refused row would hide the figures of
    // a fitted row now standing there.
    grdDegrees->clearSpans();
    grdDegrees->setRowCount(static_cast<int>(rows.size()));
    int selectRow = -1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ComparisonRowText& row = rows[static_cast<std::size_t>(r)];
        QTableWidgetItem* degreeItem = Cell(QString(), Qt::AlignRight);
        degreeItem->setData(Qt::UserRole, row.degree);
        QFont font = grdDegrees->font();
        font.setBold(row.recommended);
        degreeItem->setFont(font);
        grdDegrees->setItem(r, 0, degreeItem);
        if (row.fitted) {
            for (int k = 0; k < 6; ++k) {
                QTableWidgetItem* item =
                    Cell(QString::fromStdString(row.figures[static_cast<std::size_t>(k)]), Qt::AlignRight);
                item->setFont(font);
                grdDegrees->setItem(r, k + 1, item);
            }
        } else {
            // The refusal takes the place of the figures.
            QTableWidgetItem* item = Cell(QString::fromStdString(row.refusal), Qt::AlignLeft);
            item->setToolTip(QString::fromStdString(row.refusal));
            grdDegrees->setItem(r, 1, item);
            // Replaces figures an earlier build may have left in these cells, which the span
            // covers.
            for (int k = 2; k <= 6; ++k) grdDegrees->setItem(r, k, Cell(QString(), Qt::AlignLeft));
            grdDegrees->setSpan(r, 1, 1, 6);
        }
        MarkRow(r, row, row.degree == degree_);
        if (row.degree == chosenDegree) selectRow = r;
    }
    // The chosen degree has no row any more, so the row of the degree in use is taken, row 0 being
    // degree 1. Degree 5 with only 3 rows gives clamp(4, 0, 2) = 2, the last row. The test for
    // empty rows matters: clamp needs an upper bound not below 0.
    if (selectRow < 0 && !rows.empty())
        selectRow = std::clamp(degree_ - 1, 0, static_cast<int>(rows.size()) - 1);
    if (selectRow >= 0) grdDegrees->setCurrentCell(selectRow, 0);
    grdDegrees->setUpdatesEnabled(true);
    shown_ = std::move(rows);
    markedDegree_ = degree_;
}

// Touches only the row losing the mark and the one gaining it: going from degree 3 to 4 rewrites
// those two. The initial -1 matches no row.
void TDegreeComparisonForm::MarkDegreeInUse() {
    if (markedDegree_ == degree_) return;
    for (int r = 0; r < static_cast<int>(shown_.size()); ++r) {
        const ComparisonRowText& row = shown_[static_cast<std::size_t>(r)];
        if (row.degree == markedDegree_ || row.degree == degree_) MarkRow(r, row, row.degree == degree_);
    }
    markedDegree_ = degree_;
}

// Also called for rows not in use, since a newly built degree cell is empty until its text is set
// here. The invalid QVariant removes a former tint, and PlainTextCells then fills no background.
void TDegreeComparisonForm::MarkRow(int r, const ComparisonRowText& row, bool inUse) {
    QTableWidgetItem* degreeItem = grdDegrees->item(r, 0);
    degreeItem->setText(DegreeText(row, inUse));
    degreeItem->setData(Qt::AccessibleTextRole, DegreeWords(row, inUse));
    for (int col = 0; col < grdDegrees->columnCount(); ++col) {
        if (QTableWidgetItem* item = grdDegrees->item(r, col)) {
            item->setData(Qt::BackgroundRole, inUse ? QVariant(QBrush(kInUseBackground)) : QVariant());
            item->setData(Qt::AccessibleDescriptionRole, inUse ? QVariant(kInUseDescription) : QVariant());
        }
    }
}

}  // namespace zorvell::ui
