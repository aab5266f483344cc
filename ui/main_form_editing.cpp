// The parameter table and the degree choice: filling the table from the
// points, the row commands, re-reading the table after each keystroke, and
// keeping the degree list, the degree menu and CoefCount in step.

#include "ui/main_form.h"

#include "core/degree_rules.h"
#include "core/number_text.h"
#include "ui/error_boundary.h"
#include "ui/settings.h"
#include "ui/string_grid.h"

#include <QAction>
#include <QComboBox>

#include <algorithm>
#include <array>
#include <string_view>

namespace zorvell::ui {

namespace {

// Parses a cell's text without allocating for the texts a number can have;
// false for any other text.
bool ParseCell(const QString& text, long double& value) {
    constexpr qsizetype kCapacity = 64;
    std::array<char, kCapacity> ascii;
    if (text.size() <= kCapacity) {
        bool plain = true;
        for (qsizetype i = 0; i < text.size() && plain; ++i) {
            const char16_t c = text[i].unicode();
            plain = c < 0x80;
            ascii[static_cast<std::size_t>(i)] = static_cast<char>(c);
        }
        if (plain)
            return TryParseNumber(std::string_view(ascii.data(), static_cast<std::size_t>(text.size())),
                                  value);
    }
    const QByteArray utf8 = text.toUtf8();
    return TryParseNumber(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), value);
}

QString NumberText(long double value) {
    char text[kNumberTextCapacity];
    const int length = FormatNumber(value, text);
    return QString::fromLatin1(text, length);
}

// " 0001" ... " 1000": a blank and at least four digits.
QString RowNumberText(int row) { return QStringLiteral(" %1").arg(row, 4, 10, QLatin1Char('0')); }

}  // namespace

void TMainForm::FillParamGrid() {
    // Every text is a number again, and the cells may have moved.
    const ParamGridMarks shown = marks_;
    marks_.clear();
    ShowParamMarks(shown);

    StringGrid& grid = *stgActual;
    StringGrid::UpdateBatch batch(grid);
    grid.setRowCount(state_->Points.ParamCount + 1);
    grid.setRowHeight(15);
    for (int i = 1; i <= state_->Points.ParamCount; ++i) {
        grid.setCell(0, i, RowNumberText(i));
        grid.setCell(1, i, NumberText(state_->Points.X(i)));
        grid.setCell(2, i, NumberText(state_->Points.Y(i)));
    }
}

void TMainForm::CloseCellEditor() { stgActual->closeInplaceEditor(); }

void TMainForm::UpdateRowButtons() {
    // Only the tool buttons follow the count; their menu and pop-up twins stay enabled.
    tbtnAdd->setEnabled(state_->Points.ParamCount < kMaxPoints);
    tbtnInsert->setEnabled(state_->Points.ParamCount < kMaxPoints);
    tbtnDelete->setEnabled(state_->Points.ParamCount > kMinPoints);
}

void TMainForm::RebuildDegreeList() {
    const int limit = CoefLimit(state_->Points);
    cmbDim->clear();
    const int highest = MaxOfferedDegree(limit);
    for (int degree = 1; degree <= highest; ++degree) cmbDim->addItem(QString::number(degree));
    ClampCoefCount(state_->Points, limit);
    cmbDim->setCurrentIndex(state_->Points.CoefCount - 2);  // -1 for a constant: nothing selected
    for (int k = 1; k <= static_cast<int>(mnuDim.size()); ++k)
        mnuDim[static_cast<std::size_t>(k - 1)]->setEnabled(k <= limit - 1);
    UpdateDegreeChecks();
}

void TMainForm::UpdateDegreeChecks() {
    for (int k = 1; k <= static_cast<int>(mnuDim.size()); ++k)
        mnuDim[static_cast<std::size_t>(k - 1)]->setChecked(state_->Points.CoefCount == k + 1);
}

void TMainForm::cmbDimChange() {
    CloseCellEditor();
    state_->Points.CoefCount = cmbDim->currentText().toInt() + 1;
    UpdateDegreeChecks();
    Recalculate();
}

void TMainForm::mnuDim1Click() {
    const QObject* item = sender();
    if (!item) return;
    CloseCellEditor();
    // "mnuDim7" -> 7
    state_->Points.CoefCount = item->objectName().mid(6).toInt() + 1;
    RebuildDegreeList();
    Recalculate();
}

// 高精度計算: switches between the program's own arithmetic and the accurate
// solver. The choice is the user's setting, remembered for the next run; the
// points and the degree stay, so Modified stays as it is.
void TMainForm::mnuAccurateClick() {
    CloseCellEditor();
    solver_ = solver_ == FitSolver::Accurate ? FitSolver::Standard : FitSolver::Accurate;
    mnuAccurate->setChecked(solver_ == FitSolver::Accurate);
    SetAccurateSolverSetting(solver_ == FitSolver::Accurate);
    Recalculate();
}

// Every command that changes the set of points (the row commands, New, Open,
// a paste) ends alike: the table, the row buttons and the degree list follow
// the new points; the fit shown stays until the next recalculation.
void TMainForm::ShowNewPoints() {
    FillParamGrid();
    UpdateRowButtons();
    RebuildDegreeList();
}

// At the limits (1000 points for add and insert, 2 for delete) a row command
// changes nothing at all: its menu and pop-up items stay enabled, only the
// tool buttons are disabled there.
void TMainForm::mnuAddRowClick() {
    CloseCellEditor();
    if (state_->Points.ParamCount >= kMaxPoints) return;
    state_->Modified = true;
    state_->Points.Append();
    ShowNewPoints();
}

void TMainForm::mnuInsertRowClick() {
    CloseCellEditor();
    if (state_->Points.ParamCount >= kMaxPoints) return;
    const int row = std::clamp(stgActual->currentRow(), 1, static_cast<int>(state_->Points.ParamCount));
    state_->Modified = true;
    state_->Points.Insert(row);
    ShowNewPoints();
}

void TMainForm::mnuDeleteRowClick() {
    CloseCellEditor();
    if (state_->Points.ParamCount <= kMinPoints) return;
    const int row = std::clamp(stgActual->currentRow(), 1, static_cast<int>(state_->Points.ParamCount));
    state_->Modified = true;
    state_->Points.Remove(row);
    ShowNewPoints();
}

ParamCell TMainForm::ReadParamGrid() {
    // Each value is stored as soon as it converts: a text that is not a number
    // stops the reading there, keeping the values read before it.
    PointTable& points = state_->Points;
    long double value = 0;
    for (int i = 1; i <= points.ParamCount; ++i) {
        if (!ParseCell(stgActual->cell(1, i), value)) return {1, i};
        points.SetX(i, value);
        if (!ParseCell(stgActual->cell(2, i), value)) return {2, i};
        points.SetY(i, value);
    }
    return {};
}

void TMainForm::stgActualSetEditText() {
    state_->Modified = true;
    const ParamGridMarks shown = marks_;
    // Half-typed numbers ("-", "1e", an emptied cell) are normal while typing,
    // and so is a value the fit cannot take yet: no message, only the marks
    // in the table, until the next complete text refits.
    try {
        const ParamCell unread = ReadParamGrid();
        marks_.setUnreadCell(unread);
        if (!unread.isValid()) {
            try {
                RebuildDegreeList();
                Recalculate();
            } catch (...) {
                // The cell that broke a working fit keeps the mark while the fit fails.
                const ParamCell edited{stgActual->currentCol(), stgActual->currentRow()};
                if (!marks_.fitFailureCell().isValid() || marks_.fitFailureCell() == edited)
                    marks_.setFitFailure(edited, CurrentExceptionMessage());
            }
        }
    } catch (...) {
    }
    ShowParamMarks(shown);
}

void TMainForm::ShowParamMarks(const ParamGridMarks& shown) {
    if (marks_ != shown) stgActual->refreshMarks();
}

}  // namespace zorvell::ui
