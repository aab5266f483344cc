#pragma once
// The undoable part of the working state (everything but the margins, which
// belong to the view), and what one step changed in it, kept small: the rows
// that differ, not the whole table.
//
// Whether two states differ is decided by what the user has in front of
// them: the cell texts, the number of rows, the degree, the titles, the
// column headers and the colours, and the point values only where the texts
// do not give them (from the first cell whose text is no number on, the
// values stay those read before). A value held more exactly than its
// 15-digit text, as one read from a data file is, counts as that text. A
// step still keeps the exact values both ways, so undo puts them back.

#include "core/working_state.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zorvell {

struct TableRow {
    long double x = 0, y = 0;
    std::string xText, yText;

    // The same texts and exactly the same values.
    bool operator==(const TableRow& other) const;
};

// What the user sees besides the table's rows and the degree: the chart's
// appearance and the parameter table's column headers, which the title
// dialog sets together.
struct ShownAppearance {
    ChartAppearance chart;
    std::string xColumnHeader, yColumnHeader;

    bool operator==(const ShownAppearance&) const = default;
};

struct StateRecord {
    std::vector<TableRow> rows;
    int coefCount = 1;
    ShownAppearance appearance;
    bool modified = false;
};

StateRecord RecordOf(const WorkingState& state);

// `state` shows what `record` holds, Modified aside, by the rule above;
// compared in place, without a record of the state.
bool SameUndoableState(const StateRecord& record, const WorkingState& state);

// The bytes a string holds beyond its own object.
std::size_t HeapBytes(const std::string& text);

// The difference of two records, both ways.
class StateChange {
public:
    static StateChange Between(const StateRecord& before, const StateRecord& after);

    // Nothing the user sees differs, Modified aside: at most the exact
    // values behind texts that stayed the same.
    bool ChangesNothing() const;
    // What the change holds in memory, its own object included.
    std::size_t Bytes() const;
    bool ModifiedBefore() const { return modifiedBefore_; }
    bool ModifiedAfter() const { return modifiedAfter_; }

    // Puts the state of the record before (after) into `state`: rows, degree,
    // titles, headers, colours and Modified. The margins stay.
    void Undo(WorkingState& state) const;
    void Redo(WorkingState& state) const;

private:
    void Apply(WorkingState& state, const std::vector<TableRow>& from, const std::vector<TableRow>& to,
               int coefCount, const std::optional<ShownAppearance>& appearance, bool modified) const;

    // Rows [firstRow, firstRow + rowsBefore.size()) became rowsAfter; the
    // rows around them stayed.
    std::size_t firstRow_ = 0;
    std::vector<TableRow> rowsBefore_, rowsAfter_;
    int coefCountBefore_ = 1, coefCountAfter_ = 1;
    std::optional<ShownAppearance> appearanceBefore_, appearanceAfter_;  // set when it changed
    bool modifiedBefore_ = false, modifiedAfter_ = false;
    bool shownRowsDiffer_ = false;  // the rows differ in what the user sees
};

}  // namespace zorvell
