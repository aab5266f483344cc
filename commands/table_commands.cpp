/*
 * Carries out the edits of the parameter table and reports in a Changes value what each one
 * altered. Control runs two ways: typing goes from the cell texts to the points, while row
 * commands, pastes and imports alter the points and then have the texts follow. Commands that
 * report a changed degree or Modified flag note the old value before touching the state, because
 * the report is made by comparison. Rows and columns count from 1, and column 1 is x.
 */
#include "commands/table_commands.h"

#include "commands/degree_commands.h"
#include "core/degree_rules.h"
#include "core/number_text.h"
#include "io/state_file.h"

#include <algorithm>
#include <utility>

namespace zorvell {

namespace {

// The caller must have checked the cell: row 0 would wrap round to a huge index, and any column
// other than 1 is taken as y.
std::string& CellText(WorkingState& state, TableCell cell) {
    auto& texts = cell.col == 1 ? state.XTexts : state.YTexts;
    return texts[static_cast<std::size_t>(cell.row - 1)];
}

// What a command that wrote the rows anew (each text from its point)
// changed, set Modified and left the degree as the points allow.
Changes RowsWritten(const WorkingState& state, bool wasModified, int coefCountBefore, bool refit) {
    Changes c;
    c.points = c.rows = true;
    c.degree = state.Points.CoefCount != coefCountBefore;
    c.modified = state.Modified != wasModified;
    c.countsAsChange = true;
    c.refit = refit;
    return c;
}

// How each row command ends: the texts from the points, the degree lowered
// to what they allow. None refits.
Changes RowsReplaced(WorkingState& state, bool wasModified) {
    // Taken before the degree is lowered; read later, it would equal the new value and no change
    // would be reported.
    const int coefCountBefore = state.Points.CoefCount;
    // Every text is replaced, so a cell whose text was no number shows its point's value again.
    state.WritePointTexts();
    LowerDegreeToPoints(state);
    return RowsWritten(state, wasModified, coefCountBefore, false);
}

}  // namespace

TableCell FirstUnreadCell(const WorkingState& state) {
    long double value = 0;
    for (int i = 1; i <= state.Points.ParamCount; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (!TryParseNumber(state.XTexts[k], value)) return {1, i};
        if (!TryParseNumber(state.YTexts[k], value)) return {2, i};
    }
    return {};
}

CellEdit EditCell(WorkingState& state, TableCell cell, std::string text) {
    CellEdit edit;
    Changes& c = edit.changes;
    // True only when the flag goes from clear to set, so it has to be read before the flag is set
    // below.
    c.modified = !state.Modified;
    c.countsAsChange = true;
    state.Modified = true;
    PointTable& t = state.Points;
    // A cell outside the table stores no text, but the edit still sets Modified and reads all the
    // rows.
    if (cell.isValid() && cell.row <= t.ParamCount && (cell.col == 1 || cell.col == 2)) {
        CellText(state, cell) = std::move(text);  // the table shows it already
    }
    // Each value is stored as soon as it converts: a text that is not a
    // number stops the reading there, keeping the values read before it.
    long double value = 0;
    c.points = true;
    for (int i = 1; i <= t.ParamCount; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        if (!TryParseNumber(state.XTexts[k], value)) {
            edit.unread = {1, i};
            return edit;
        }
        t.SetX(i, value);
        // If x reads as 7 and y does not read, the point keeps the new x of 7 beside its former y.
        if (!TryParseNumber(state.YTexts[k], value)) {
            edit.unread = {2, i};
            return edit;
        }
        t.SetY(i, value);
    }
    c.degree = LowerDegreeToPoints(state);
    c.refit = true;
    return edit;
}

Changes EmptyCells(WorkingState& state, const CellBlock& block) {
    const int rows = state.Points.ParamCount;
    // The block's corners may come in any order; sorting them and clamping below turns columns 3
    // to 0 into 1 to 2.
    const auto [firstCol, lastCol] = std::minmax(block.first.col, block.last.col);
    const auto [firstRow, lastRow] = std::minmax(block.first.row, block.last.row);
    Changes c;
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, rows); ++row)
        for (int col = std::max(firstCol, 1); col <= std::min(lastCol, 2); ++col) {
            std::string& text = CellText(state, {col, row});
            // Skipping blank cells leaves c.rows false when nothing was cleared, and the function
            // then returns without setting Modified.
            if (text.empty()) continue;
            text.clear();
            c.rows = true;
        }
    if (!c.rows) return c;
    c.modified = !state.Modified;
    c.countsAsChange = true;
    state.Modified = true;
    return c;
}

Changes AddRow(WorkingState& state) {
    const bool wasModified = state.Modified;
    // Leaves before Modified is set, so a full table yields an empty report and an untouched
    // state.
    if (state.Points.ParamCount >= kMaxPoints) return {};
    state.Modified = true;
    state.Points.Append();
    return RowsReplaced(state, wasModified);
}

Changes InsertRow(WorkingState& state, int row) {
    const bool wasModified = state.Modified;
    PointTable& t = state.Points;
    if (t.ParamCount >= kMaxPoints) return {};
    state.Modified = true;
    // With 5 points, row 0 becomes 1 and row 99 becomes 5, so the new point goes before the last
    // one at the furthest; AddRow is the way to append.
    t.Insert(std::clamp(row, 1, static_cast<int>(t.ParamCount)));
    return RowsReplaced(state, wasModified);
}

Changes DeleteRow(WorkingState& state, int row) {
    const bool wasModified = state.Modified;
    PointTable& t = state.Points;
    if (t.ParamCount <= kMinPoints) return {};
    state.Modified = true;
    t.Remove(std::clamp(row, 1, static_cast<int>(t.ParamCount)));
    return RowsReplaced(state, wasModified);
}

Paste PasteColumns(WorkingState& state, const PointColumns& block, TableCell at) {
    const bool wasModified = state.Modified;
    const int coefCountBefore = state.Points.CoefCount;
    PointTable& t = state.Points;
    const int row = std::clamp(at.row, 1, static_cast<int>(t.ParamCount));
    const int col = std::clamp(at.col, 1, 2);
    Paste paste;
    // The column plays no part: a 2 by 2 block pasted at row 1, column 2 still replaces the table,
    // while a single row pasted there overwrites cells.
    paste.replacedTable = row == 1 && block.columns >= 2 && block.rowCount >= 2;
    if (paste.replacedTable) {
        ApplyPointColumns(block, state);
        paste.rowsPasted = static_cast<std::size_t>(t.ParamCount);
    } else {
        // Cells from the current one down; the user's degree stays where the
        // points allow it, as after a paste that replaces the table.
        const int rowsBefore = t.ParamCount;
        paste.rowsPasted = PastePointColumns(block, row, col, t);
        // Three rows pasted at row 4 of 10 cover rows 4 to 6 and leave 4 below. Four rows pasted
        // at row 4 of 5 reach row 7, and the negative difference becomes 0.
        paste.oldRowsBelow = std::max(0, rowsBefore - (row + static_cast<int>(paste.rowsPasted) - 1));
        KeepDegreeForNewPoints(t, CoefLimit(t));
        state.WritePointTexts();
        state.Modified = true;
    }
    paste.changes = RowsWritten(state, wasModified, coefCountBefore, true);
    return paste;
}

Changes ImportColumns(WorkingState& state, const PointColumns& block) {
    // Both old values are noted first, since ApplyPointColumns changes the state they are compared
    // with.
    const bool wasModified = state.Modified;
    const int coefCountBefore = state.Points.CoefCount;
    ApplyPointColumns(block, state);
    return RowsWritten(state, wasModified, coefCountBefore, true);
}

}  // namespace zorvell
