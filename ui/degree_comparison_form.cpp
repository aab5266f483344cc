#include "ui/degree_comparison_form.h"

#include "core/degree_comparison.h"
#include "core/fit_quality.h"
#include "ui/form_font.h"
#include "ui/help_topics.h"
#include "view/degree_comparison_text.h"

#include <QHeaderView>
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

const QStringList& ColumnTitles() {
    static const QStringList titles{
        QStringLiteral("次数"),     QStringLiteral("R²"),   QStringLiteral("自由度調整済み R²"),
        QStringLiteral("RMS"),      QStringLiteral("AICc"), QStringLiteral("BIC"),
        QStringLiteral("PRESS RMS")};
    return titles;
}

constexpr int kColumnWidths[] = {56, 96, 128, 80, 96, 96, 88};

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
        if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        const QVariant font = index.data(Qt::FontRole);
        painter->save();
        if (font.isValid()) painter->setFont(font.value<QFont>());
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const int margin =
            option.widget ? option.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1 : 3;
        const QRect text = option.rect.adjusted(margin, 0, -margin, 0);
        const auto alignment = static_cast<Qt::Alignment>(index.data(Qt::TextAlignmentRole).toInt());
        const QString value = index.data(Qt::DisplayRole).toString();
        painter->drawText(text, static_cast<int>(alignment) | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(value, Qt::ElideRight, text.width()));
        painter->restore();
    }
};

// The same rows, the same ones refused and the same one recommended: only
// figures or reasons can differ.
bool SameLayout(const std::vector<ComparisonRowText>& a, const std::vector<ComparisonRowText>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].degree != b[i].degree || a[i].fitted != b[i].fitted || a[i].recommended != b[i].recommended)
            return false;
    return true;
}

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
    grdDegrees->setTabKeyNavigation(false);
    grdDegrees->setWordWrap(false);
    grdDegrees->setItemDelegate(new PlainTextCells(grdDegrees));
    for (int col = 0; col < grdDegrees->columnCount(); ++col)
        grdDegrees->setColumnWidth(col, kColumnWidths[col]);
    grdDegrees->verticalHeader()->setDefaultSectionSize(grdDegrees->fontMetrics().height() + 6);
    // Enter and a double-click both raise it.
    connect(grdDegrees, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (const QTableWidgetItem* item = grdDegrees->item(index.row(), 0))
            emit degreeChosen(item->data(Qt::UserRole).toInt());
    });

    lblRule = new QLabel(QString::fromUtf8(kRecommendationRule), this);
    lblRule->setObjectName(QStringLiteral("lblRule"));
    lblRule->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdDegrees);
    layout->addWidget(lblRule);
    int width = 2 * grdDegrees->frameWidth() + 24;
    for (int w : kColumnWidths) width += w;
    resize(width, 420);

    points_ = std::make_unique_for_overwrite<PointTable>();  // only the points copied in are read
    points_->ParamCount = 0;
}

TDegreeComparisonForm::~TDegreeComparisonForm() = default;

void TDegreeComparisonForm::Take(const PointTable& points, int maxDegree, int degree) {
    CopyPointsAndCoefficients(points, *points_);
    maxDegree_ = maxDegree;
    degree_ = degree;
}

void TDegreeComparisonForm::ShowBeside(const QWidget& window) {
    if (!isVisible() && !placed_) {
        placed_ = true;
        QPoint at = window.frameGeometry().topRight() + QPoint(8, 0);
        if (const QScreen* screen = window.screen()) {
            const QRect room = screen->availableGeometry();
            at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
            at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
        }
        move(at);
    }
    show();
    raise();
    activateWindow();
    Update();
}

void TDegreeComparisonForm::Update() {
    if (!isVisible()) return;
    ShowRows();
}

void TDegreeComparisonForm::ShowRows() {
    DegreeComparison comparison;
    try {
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
        shown_ = std::move(rows);
        return;
    }

    // The user's row stays chosen while the figures change under it.
    const int chosenRow = grdDegrees->currentRow();
    const int chosenDegree = chosenRow >= 0 && grdDegrees->item(chosenRow, 0)
        ? grdDegrees->item(chosenRow, 0)->data(Qt::UserRole).toInt()
        : degree_;
    grdDegrees->setUpdatesEnabled(false);
    grdDegrees->clearSpans();
    grdDegrees->setRowCount(static_cast<int>(rows.size()));
    int selectRow = -1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ComparisonRowText& row = rows[static_cast<std::size_t>(r)];
        const QString degreeText =
            (row.recommended ? QStringLiteral("★ ") : QString()) + QString::number(row.degree);
        QTableWidgetItem* degreeItem = Cell(degreeText, Qt::AlignRight);
        degreeItem->setData(Qt::UserRole, row.degree);
        // A screen reader says the word, not the star's name.
        if (row.recommended)
            degreeItem->setData(Qt::AccessibleTextRole, QStringLiteral("%1 推奨").arg(row.degree));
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
            for (int k = 2; k <= 6; ++k) grdDegrees->setItem(r, k, Cell(QString(), Qt::AlignLeft));
            grdDegrees->setSpan(r, 1, 1, 6);
        }
        if (row.degree == chosenDegree) selectRow = r;
    }
    if (selectRow < 0 && !rows.empty())
        selectRow = std::clamp(degree_ - 1, 0, static_cast<int>(rows.size()) - 1);
    if (selectRow >= 0) grdDegrees->setCurrentCell(selectRow, 0);
    grdDegrees->setUpdatesEnabled(true);
    shown_ = std::move(rows);
}

}  // namespace zorvell::ui
