#pragma once
// The undoable part of the working state (everything but the margins, which
// belong to the view), and what one step changed in it, kept small: the rows
// that differ, not the whole table.

#include "core/working_state.h"

#include <optional>
#include <string>
#include <vector>

namespace zorvell {

struct TableRow {
    long double x = 0, y = 0;
    std::string xText, yText;

    bool operator==(const TableRow& other) const;
};

struct Appearance {
    std::vector<std::string> titleLines;
    std::string bottomAxisTitle, leftAxisTitle;
    std::string xColumnHeader, yColumnHeader;
    ChartColours colours;

    bool operator==(const Appearance&) const = default;
};

struct StateRecord {
    std::vector<TableRow> rows;
    int coefCount = 1;
    Appearance appearance;
    bool modified = false;
};

StateRecord RecordOf(const WorkingState& state);

// `state` holds what `record` holds, Modified aside; compared in place,
// without a record of the state.
bool SameUndoableState(const StateRecord& record, const WorkingState& state);

// The difference of two records, both ways.
class StateChange {
public:
    static StateChange Between(const StateRecord& before, const StateRecord& after);

    // Nothing but Modified differs.
    bool ChangesNothing() const;
    bool ModifiedBefore() const { return modifiedBefore_; }
    bool ModifiedAfter() const { return modifiedAfter_; }

    // Puts the state of the record before (after) into `state`: rows, degree,
    // titles, headers, colours and Modified. The margins stay.
    void Undo(WorkingState& state) const;
    void Redo(WorkingState& state) const;

private:
    void Apply(WorkingState& state, const std::vector<TableRow>& from, const std::vector<TableRow>& to,
               int coefCount, const std::optional<Appearance>& appearance, bool modified) const;

    // Rows [firstRow, firstRow + rowsBefore.size()) became rowsAfter; the
    // rows around them stayed.
    std::size_t firstRow_ = 0;
    std::vector<TableRow> rowsBefore_, rowsAfter_;
    int coefCountBefore_ = 1, coefCountAfter_ = 1;
    std::optional<Appearance> appearanceBefore_, appearanceAfter_;  // set when it changed
    bool modifiedBefore_ = false, modifiedAfter_ = false;
};

}  // namespace zorvell
