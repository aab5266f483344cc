/*
 * Shows the fitted coefficients in a read-only two-column grid, with a pop-up menu for copying
 * them and reading their uncertainty. Texts, staleness and fit report arrive through separate
 * methods and are kept in shownCoefTexts_, staleToolTip_ and fitReport_. The cell marker combines
 * the last two whenever the grid asks for a cell's look, so a change to either is followed by
 * refreshMarks. Copying coefficients reads the stored texts, not the cells.
 */
#include "ui/result_view.h"

#include "ui/string_grid.h"
#include "view/centred_form.h"
#include "view/fit_failure.h"
#include "view/recalculation.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>

#include <cstddef>

namespace zorvell::ui {

namespace {

// Tab between the fields and a newline after them, the form in which spreadsheets take pasted text
// as two cells of one row.
QString TabSeparatedLine(const QString& label, const QString& value) {
    return label + QLatin1Char('\t') + value + QLatin1Char('\n');
}

const QString kCoefficientsHeader = QStringLiteral("       最小二乗法による解An");
// The coefficients of an earlier fit: grey on grey, the whole column
// greyed out, the current cell included (its focus frame shows it).
const QColor kStaleText(0x80, 0x80, 0x80);
const QColor kStaleBackground(0xE8, 0xE8, 0xE8);

}  // namespace

ResultView::ResultView(QWidget* client, QWidget* window) : QObject(window) {
    grid_ = new StringGrid(client);
    grid_->setObjectName(QStringLiteral("stgResolved"));
    grid_->setGeometry(288, 384, 241, 137);
    grid_->setColCount(2);
    grid_->setDefaultColWidth(100);
    grid_->setRowHeight(15);
    grid_->setEditable(false);
    grid_->setToolTip(QStringLiteral("計算結果テーブル"));

    // The header and one labelled row per coefficient A0 ... A20.
    grid_->setRowCount(kMaxCoefs + 1);
    grid_->setCell(0, 0, QStringLiteral("  次数"));
    grid_->setCell(1, 0, kCoefficientsHeader);
    grid_->setColWidth(0, 40);
    grid_->setColWidth(1, 179);
    for (int k = 1; k <= kMaxCoefs; ++k)
        grid_->setCell(0, k, QStringLiteral("  ") + QString::number(k - 1) + QStringLiteral("次"));
    // Each coefficient cell tells the coefficient's uncertainty.
    grid_->setCellMarker([this](int col, int row) {
        CellMark mark;
        if (col != 1) return mark;
        // A non-empty stale tip doubles as the flag for an outdated fit. It wins over the report,
        // so no uncertainty is told for coefficients that no longer match the data.
        if (!staleToolTip_.isEmpty()) {
            mark.text = kStaleText;
            mark.background = kStaleBackground;
            mark.toolTip = staleToolTip_;
            return mark;
        }
        // Row 0 is the header, so coefficient k sits in row k + 1: row 3 asks for coefficient 2.
        mark.toolTip = QString::fromStdString(CoefficientToolTip(fitReport_, row - 1));
        return mark;
    });

    pumResolved = new QMenu(QString(), window);
    pumResolved->setObjectName(QStringLiteral("pumResolved"));
    pumResolved->setFont(window->font());
    pumCopyCoef = new QAction(QStringLiteral("係数をコピー(&C)"), pumResolved);
    pumCopyCoef->setObjectName(QStringLiteral("pumCopyCoef"));
    pumResolved->addAction(pumCopyCoef);
    pumCopyCentred = new QAction(QStringLiteral("中心化した係数をコピー(&Z)"), pumResolved);
    pumCopyCentred->setObjectName(QStringLiteral("pumCopyCentred"));
    // Stays disabled until AllowCentredCopy(true).
    pumCopyCentred->setEnabled(false);
    pumResolved->addAction(pumCopyCentred);
    // What the cell's tooltip tells, for the keyboard too.
    pumUncertainty = new QAction(QStringLiteral("標準誤差と信頼区間(&E)..."), pumResolved);
    pumUncertainty->setObjectName(QStringLiteral("pumUncertainty"));
    pumResolved->addSeparator();
    pumResolved->addAction(pumUncertainty);
    connect(pumUncertainty, &QAction::triggered, this, &ResultView::ShowUncertainty);
    // Ctrl+C on the table copies the coefficients.
    pumCopyCoef->setShortcuts(QKeySequence::Copy);
    // With this context the shortcut works only while a widget holding the action, or a child of
    // it, has the focus. That is why the action is added to the grid as well as to the menu.
    pumCopyCoef->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid_->addAction(pumCopyCoef);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pumResolved->popup(grid_->viewport()->mapToGlobal(pos)); });
}

void ResultView::ShowCoefficients(const Recalculation& r) {
    // A recalculation that stopped earlier leaves both the cells and shownCoefTexts_ as they were,
    // so a copy still matches the table.
    if (!r.Reached(RecalcStage::Coefficients)) return;
    StringGrid::UpdateBatch batch(*grid_);
    // Goes over all kMaxCoefs rows, not just those of the current degree, so no text of an
    // earlier, higher fit is left behind.
    for (int i = 1; i <= kMaxCoefs; ++i) {
        grid_->setCell(1, i, QString::fromLatin1(r.coefText[i - 1]));
        shownCoefTexts_[static_cast<std::size_t>(i - 1)] = r.coefText[i - 1];
    }
}

void ResultView::ShowFitState(const Recalculation& r) {
    const QString tip =
        r.shown == ShownFit::Stale ? QString::fromStdString(StaleCoefficientToolTip(r)) : QString();
    // The tip is the whole state here: an unchanged one needs no repaint, while a new text for a
    // fit that is still stale does.
    if (tip == staleToolTip_) return;
    staleToolTip_ = tip;
    StringGrid::UpdateBatch batch(*grid_);
    // An empty tip brings the normal header back; otherwise the header says that the coefficients
    // are stale.
    grid_->setCell(1, 0, tip.isEmpty() ? kCoefficientsHeader : QString::fromUtf8(kStaleCoefficientsHeader));
    grid_->refreshMarks();
}

void ResultView::ShowFitReport(const FitReport& report) {
    // Stored even while the column is stale; the marker goes on showing the stale tip until
    // ShowFitState clears it.
    fitReport_ = report;
    grid_->refreshMarks();
}

// coefCount must not exceed the number of stored texts, since the index is not checked. A count of
// 3 writes the lines for 0次, 1次 and 2次.
void ResultView::CopyCoefficients(int coefCount) const {
    QString text;
    for (int k = 0; k < coefCount; ++k)
        text += TabSeparatedLine(QString::number(k) + QStringLiteral("次"),
                                 QString::fromStdString(shownCoefTexts_[static_cast<std::size_t>(k)]));
    QGuiApplication::clipboard()->setText(text);
}

void ResultView::CopyCentred(const FittingBasis& basis) const {
    QString text;
    for (const std::string& line : CentredFormLines(basis))
        text += QString::fromStdString(line) + QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(text);
}

void ResultView::ShowUncertainty() {
    // The header row, or no current row at all, counts as the first coefficient.
    const int row = std::max(grid_->currentRow(), 1);
    // Asks the grid's marker, so the box says the same as the tooltip, including the stale notice.
    QString text = grid_->cellMark(1, row).toolTip;
    if (text.isEmpty()) text = QStringLiteral("この係数には標準誤差と信頼区間がありません");
    // The title comes from the row's label without its leading blanks: row 3 gives "2次の係数".
    QMessageBox box(QMessageBox::Information, grid_->cell(0, row).trimmed() + QStringLiteral("の係数"), text,
                    QMessageBox::Ok, grid_->window());
    box.setObjectName(QStringLiteral("UncertaintyBox"));
    // Plain text keeps Qt from reading a "<" in the message as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ResultView::AllowCentredCopy(bool allowed) { pumCopyCentred->setEnabled(allowed); }

}  // namespace zorvell::ui
