// Copy and paste between the tables and other programs: points pasted from a
// spreadsheet or a text editor, the point table and the coefficients copied
// as tab-separated text, and a plain file of number columns opened as points.

#include "ui/main_form.h"

#include "commands/table_commands.h"
#include "core/point_table.h"
#include "io/point_columns.h"
#include "io/regular_file.h"
#include "io/state_file.h"
#include "ui/error_boundary.h"
#include "ui/main_commands.h"
#include "ui/point_table_view.h"
#include "ui/product.h"
#include "ui/result_view.h"
#include "ui/string_grid.h"
#include "view/fit_failure.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace zorvell::ui {

namespace {

// How long the note on what a paste left out stays up.
constexpr int kNoticeMilliseconds = 8000;

// What messages about pasted text call it, where a file's name would stand.
constexpr char kPasteName[] = "貼り付け";

QString TabSeparatedLine(const QStringList& cells) {
    return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

// What the table holds after a paste: its point count, and the old rows left
// below the pasted ones, which the fit uses too.
QStringList PastedTableNotice(int pointCount, int oldRowsBelow) {
    QStringList lines{QStringLiteral("表は %1 点になりました").arg(pointCount)};
    if (oldRowsBelow > 0)
        lines << QStringLiteral("貼り付けた行の下に元の %1 行が残っています").arg(oldRowsBelow);
    return lines;
}

}  // namespace

void TMainForm::BuildClipboardCommands() {
    // Ctrl+V on the table; in the open cell editor it pastes into the cell,
    // unless the clipboard holds more than one cell.
    QAction* pumPaste = commands_->pumPaste;
    pumPaste->setShortcuts(QKeySequence::Paste);
    pumPaste->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    pointTable_->grid()->addAction(pumPaste);
    connect(pointTable_, &PointTableView::pasteRequested, pumPaste, &QAction::trigger);
    // Ctrl+C on the point table copies the current cell: the table's own copy.
}

void TMainForm::pumPasteClick() {
    const TableCell at = pointTable_->CurrentCell(points().ParamCount);
    const PointColumns block = ReadPastedColumns(at.row);
    Paste paste;
    document_->Run(QStringLiteral("貼り付け"), [&](WorkingState& s) {
        paste = PasteColumns(s, block, at);
        return paste.changes;
    });
    pointTable_->SetCurrentCell(at);
    ShowTableNotice(block, paste.rowsPasted, PastedTableNotice(points().ParamCount, paste.oldRowsBelow));
}

void TMainForm::pumCopyTableClick() {
    // The header row's texts without the blanks that place them in their cells.
    QString text = TabSeparatedLine({QString::fromStdString(state().XColumnHeader).trimmed(),
                                     QString::fromStdString(state().YColumnHeader).trimmed()});
    for (std::size_t k = 0; k < state().XTexts.size(); ++k)
        text += TabSeparatedLine(
            {QString::fromStdString(state().XTexts[k]), QString::fromStdString(state().YTexts[k])});
    QGuiApplication::clipboard()->setText(text);
}

// The coefficients in use as the result table shows them; an earlier fit's,
// kept over a failed one, are refused with the failure.
void TMainForm::pumCopyCoefClick() {
    if (document_->result().shown == ShownFit::Stale)
        throw std::runtime_error(StaleCopyRefusal(document_->result()));
    resultView_->CopyCoefficients(state().Points.CoefCount);
}

void TMainForm::pumCopyCentredClick() {
    if (CentredCopyAvailable())
        resultView_->CopyCentred(document_->result().accurate.basis);
    else if (CentredCopyRefused())
        throw std::runtime_error(StaleCopyRefusal(document_->result()));
}

bool TMainForm::CentredCopyAvailable() const {
    return solver() == FitSolver::Accurate && document_->result().accurate.basisValid;
}

bool TMainForm::CentredCopyRefused() const {
    return solver() == FitSolver::Accurate && !document_->result().accurate.basisValid &&
        document_->result().shown == ShownFit::Stale;
}

PointColumns TMainForm::ReadPastedColumns(int row) const {
    // Read where the toolkit holds it: no copy of a text that may be large.
    const QString text = QGuiApplication::clipboard()->text();
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    // As large as a file the program would open, and no larger.
    if (const std::size_t bytes = Utf8Length(view); bytes > kMaxFileBytes) {
        FileContent tooLarge;
        tooLarge.status = FileStatus::TooLarge;
        tooLarge.size = bytes;
        tooLarge.sizeKnown = true;
        throw std::runtime_error(FileRefusal(tooLarge, kPasteName));
    }
    try {
        // Rows that would run past the last row the table can have are not read.
        return ReadPointColumns(view, static_cast<std::size_t>(kMaxPoints - row + 1));
    } catch (const PointColumnsError& e) {
        throw e.Named(kPasteName);
    }
}

bool TMainForm::OpenPointColumns(const PointColumns& block) {
    QMessageBox box(
        QMessageBox::Question, QString::fromUtf8(ProductTitle),
        QStringLiteral("このファイルはデータファイルではありません。数値の列として読み込みますか？"),
        QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("PointColumnsQuestion"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok) return false;
    document_->ImportColumns(block);
    ShowTableNotice(block, std::min(block.first.size(), static_cast<std::size_t>(kMaxPoints)));
    return true;
}

void TMainForm::ShowTableNotice(const PointColumns& block, std::size_t rowsTaken, const QStringList& more) {
    QStringList lines;
    if (const std::string note = WideBlockNote(block); !note.empty()) lines << QString::fromStdString(note);
    if (rowsTaken < block.rowCount)
        lines << QStringLiteral("%1 行のうち最初の %2 行を読み込みました (表は %3 行まで)")
                     .arg(block.rowCount)
                     .arg(rowsTaken)
                     .arg(kMaxPoints);
    lines << more;
    if (lines.isEmpty()) return;
    // Shown once the command has finished: the pop-up menu that ran it is
    // gone and the table has its focus back, which would hide it at once.
    const QString text = lines.join(QLatin1Char('\n'));
    QTimer::singleShot(0, this, [this, text] {
        StringGrid* table = pointTable_->grid();
        const QPoint at = table->mapToGlobal(QPoint(0, table->height()));
        QToolTip::showText(at, text, table, QRect(), kNoticeMilliseconds);
    });
}

}  // namespace zorvell::ui
