// The parameter table's commands and the degree choice: the row commands,
// a keystroke in a cell, a cancelled edit and emptied cells, the solver
// switch, and the degree list and menu showing what the points allow.

#include "ui/main_form.h"

#include "commands/degree_commands.h"
#include "commands/table_commands.h"
#include "core/degree_rules.h"
#include "ui/main_commands.h"
#include "ui/point_table_view.h"
#include "ui/table_clipboard.h"

#include <QAction>
#include <QComboBox>

#include <algorithm>

namespace zorvell::ui {

void TMainForm::CloseCellEditor() {
    // Closing the editor ends its edit in the document (editorClosed).
    pointTable_->CloseEditor();
}

void TMainForm::RebuildDegreeList() {
    // Shows what the points allow; the commands have lowered CoefCount already.
    const int limit = CoefLimit(points());
    const int highest = MaxOfferedDegree(limit);
    if (cmbDim->count() != std::max(highest, 0)) {
        cmbDim->clear();
        for (int degree = 1; degree <= highest; ++degree) cmbDim->addItem(QString::number(degree));
    }
    cmbDim->setCurrentIndex(coefCount() - 2);  // -1 for a constant: nothing selected
    commands_->ShowDegrees(limit, coefCount());
}

void TMainForm::cmbDimChange(int index) { document_->ChooseDegree(index + 1); }

void TMainForm::mnuDim1Click() {
    if (const auto* item = qobject_cast<const QAction*>(sender()))
        document_->ChooseDegree(item->data().toInt());
}

// 高精度計算: switches between the program's own arithmetic and the accurate
// solver. The choice is the user's setting, remembered for the next run; the
// points and the degree stay, so Modified stays as it is and no step is kept.
void TMainForm::mnuAccurateClick() {
    document_->SetSolver(solver() == FitSolver::Accurate ? FitSolver::Standard : FitSolver::Accurate);
}

void TMainForm::SwitchToAccurateLinkActivated() {
    // The line may still show the link for a moment after the switch: it
    // only ever turns the accurate solver on.
    if (solver() != FitSolver::Accurate) document_->SetSolver(FitSolver::Accurate);
}

// At the limits (1000 points for add and insert, 2 for delete) a row command
// changes nothing at all: its menu and pop-up items stay enabled (only the
// tool buttons are disabled there) and say why at the table.
void TMainForm::RunRowCommand(const QString& name, const std::function<Changes(WorkingState&)>& command) {
    if (!document_->Run(name, command).Any())
        pointTable_->ShowNotice(RowLimitNotice(name, points().ParamCount));
}

void TMainForm::mnuAddRowClick() { RunRowCommand(QStringLiteral("行追加"), AddRow); }

void TMainForm::mnuInsertRowClick() {
    const int row = pointTable_->CurrentRow(points().ParamCount);
    RunRowCommand(QStringLiteral("行挿入"), [row](WorkingState& s) { return InsertRow(s, row); });
}

void TMainForm::mnuDeleteRowClick() {
    const int row = pointTable_->CurrentRow(points().ParamCount);
    RunRowCommand(QStringLiteral("行削除"), [row](WorkingState& s) { return DeleteRow(s, row); });
}

void TMainForm::stgActualSetEditText(int col, int row, const QString& text) {
    document_->TypeInCell({col, row}, text.toStdString());
}

// Raised while the editor is still open: the document puts the text back
// before the editor's closing would end the edit as a step.
void TMainForm::stgActualCancelEdit() { document_->CancelCellEdit(); }

// The whole selected block is emptied, while the row commands go on acting
// on the current cell's row.
void TMainForm::stgActualDeleteCells() {
    const CellBlock block = pointTable_->SelectedCells(points().ParamCount);
    document_->Run(QStringLiteral("削除"), [block](WorkingState& s) { return EmptyCells(s, block); });
}

}  // namespace zorvell::ui
