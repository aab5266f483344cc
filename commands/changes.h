#pragma once
// What a command changed in the working state, so the window refreshes
// just that, and whether the fit is redone after it.

namespace zorvell {

struct Changes {
    bool points = false;  // point values or their number
    bool rows = false;  // the table's rows are written anew: their number or texts
    bool degree = false;  // CoefCount
    bool titles = false;  // the chart's titles and the table's column headers
    bool colours = false;  // the chart's colours
    bool modified = false;  // Modified took another value
    // The command sets Modified: it counts as a change of the data. Degree
    // changes, restored default colours, New and Open never do.
    bool countsAsChange = false;
    // New and Open: the data they put in place count as unchanged, as after
    // a complete Save As, wherever the history comes back to them.
    bool startsAfresh = false;
    bool refit = false;  // a recalculation follows

    bool Any() const { return points || rows || degree || titles || colours || modified; }
};

// A cell of the parameter table, (1, i) for x and (2, i) for y of point i;
// row 0 stands for none.
struct TableCell {
    int col = 0;
    int row = 0;

    bool isValid() const { return row > 0; }
    bool operator==(const TableCell&) const = default;
};

// A block of cells of the parameter table: the columns and rows from
// `first` to `last`, both included.
struct CellBlock {
    TableCell first;
    TableCell last;

    bool operator==(const CellBlock&) const = default;
};

}  // namespace zorvell
