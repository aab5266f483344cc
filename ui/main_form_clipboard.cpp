// Copy and paste between the tables and other programs: points pasted from a
// spreadsheet or a text editor, the point table and the coefficients copied
// as tab-separated text, and a plain file of number columns opened as points.

#include "ui/main_form.h"

#include "commands/table_commands.h"
#include "ui/main_commands.h"
#include "ui/point_table_view.h"
#include "ui/result_view.h"
#include "ui/table_clipboard.h"
#include "view/fit_failure.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>

#include <stdexcept>

namespace zorvell::ui {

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
    // Rows that would run past the last row the table can have are not read.
    const PointColumns block = ReadClipboardColumns(static_cast<std::size_t>(kMaxPoints - at.row + 1));
    Paste paste;
    document_->Run(QStringLiteral("貼り付け"), [&](WorkingState& s) {
        paste = PasteColumns(s, block, at);
        return paste.changes;
    });
    pointTable_->SetCurrentCell(at);
    pointTable_->ShowNotice(
        TableNoticeText(block, paste.rowsPasted, PastedTableNotice(points().ParamCount, paste.oldRowsBelow)));
}

void TMainForm::pumCopyTableClick() { QGuiApplication::clipboard()->setText(TableText(state())); }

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

}  // namespace zorvell::ui
