#pragma once
// Columns of numbers as a spreadsheet or a text editor gives them, on the
// clipboard or in a plain CSV file: one row a line, the cells of a row
// separated by tabs, or, when the text holds no tab, by commas, or, when it
// holds neither, by runs of blanks. A line whose first character other than
// blanks and tabs is '#' is a comment: skipped wherever it stands, and its
// tabs and commas do not choose the separator. A first row in which no cell
// is a number is a header and is skipped. Cells are read by the program's
// number parser. The window's paste and import and zorvell-fit --points read
// their points by these rules.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorvell {

// A block that cannot be taken as it is; line() is the line of the text it
// names (counted from 1, the header and blank lines included), 0 for the
// block as a whole. what() is "<line> 行目: <reason>", after "<name>: " once
// Named() has named the text's source.
class PointColumnsError : public std::runtime_error {
public:
    PointColumnsError(int line, const std::string& reason, std::string_view name = {});
    int line() const noexcept { return line_; }
    const std::string& reason() const noexcept { return reason_; }
    // The same refusal naming where the text came from: a file's name (its
    // bytes) or "貼り付け".
    PointColumnsError Named(std::string_view name) const;

private:
    int line_;
    std::string reason_;
};

struct PointColumns {
    int columns = 0;  // the widest row of the block
    bool hasHeader = false;  // the first line was skipped
    std::size_t rowCount = 0;  // rows of numbers in the block, those not read included
    // Columns 1 and 2 of the rows read; `second` is empty for a one-column block.
    std::vector<long double> first;
    std::vector<long double> second;
    // Column 3 of the rows read in a block of three or more columns, empty
    // otherwise: its number, or none for a cell that is empty or no number.
    // Nothing uses it yet; it is never a reason to refuse a block.
    std::vector<std::optional<long double>> third;
};

// Reads at most `maxRows` rows of `text` (UTF-8 or code page 932, an initial
// UTF-8 byte-order mark ignored); rows past them are counted by their line
// ends, not split or read, so time and memory beyond the text stay small
// however long it is. A row without any cell (an empty line, a spreadsheet's
// empty row "\t" or ",,") is skipped in a block of two or more columns: it
// holds no point. In a one-column block an empty row between rows is refused,
// as skipping it would move the values below it against the other column.
// Of a block with two or more columns the first two are read and every row
// must have them; a third is kept as it parses. A cell longer than
// kMaxCellCharacters is no number. Throws PointColumnsError for a cell that
// is not a number, a row short of a column, or a text without any row of
// numbers.
PointColumns ReadPointColumns(std::string_view text, std::size_t maxRows);

// The same for text as the toolkit holds it (UTF-16, as the clipboard gives
// it), read where it lies: the same rows, numbers and refusals as its UTF-8
// form gives.
PointColumns ReadPointColumns(std::u16string_view text, std::size_t maxRows);

// A plain list of points as a file gives it (a CSV file that is no data
// file, zorvell-fit's --points): the block of ReadPointColumns, at most kMaxPoints rows read,
// refused unless it holds two columns and two rows. Refusals are named
// `name` (the file's bytes, or a word for standard input).
PointColumns ReadPointList(std::string_view text, std::string_view name);

// What the user is told of a block of more than two columns:
// "<n> 列のうち最初の 2 列を x と y にしました"; empty for any other block.
std::string WideBlockNote(const PointColumns& block);

// Longest cell that can be a number: the longest text a cell of the
// parameter table takes.
inline constexpr std::size_t kMaxCellCharacters = 32767;

// The size of the text in UTF-8 bytes, as a file holding it would have
// (a lone surrogate counted as the three bytes of its replacement).
std::size_t Utf8Length(std::u16string_view text) noexcept;

struct PointTable;

// Writes a block into the points from point `row` (1 ... ParamCount) downward:
// a one-column block into x (`column` 1) or y (`column` 2), a wider one into
// x and y whatever the column. Points past the last one are added as (0, 0)
// before they are written, up to kMaxPoints; rows that would go past it are
// left out. Returns the number of rows written. CoefCount stays.
std::size_t PastePointColumns(const PointColumns& block, int row, int column, PointTable& points);

}  // namespace zorvell
