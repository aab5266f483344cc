#include "io/point_columns.h"

#include "core/number_text.h"
#include "core/point_table.h"

#include <algorithm>

namespace zorvell {

PointColumnsError::PointColumnsError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? std::to_string(line) + " 行目: " + message : message), line_(line) {}

namespace {

enum class Separator { Tab, Comma, Blanks };

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The lines of the text without their line ends (CR LF, LF or a lone CR);
// blank lines at the end are dropped.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    const auto blank = [](std::string_view line) {
        return line.find_first_not_of(" \t") == std::string_view::npos;
    };
    while (!lines.empty() && blank(lines.back())) lines.pop_back();
    return lines;
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsNumberBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsNumberBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The cells of a line. Empty cells at the end of a row (a spreadsheet's
// trailing tab, a comma closing the line) do not widen the block.
std::vector<std::string_view> SplitCells(std::string_view line, Separator separator) {
    std::vector<std::string_view> cells;
    if (separator == Separator::Blanks) {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && IsNumberBlank(line[i])) ++i;
            const std::size_t start = i;
            while (i < line.size() && !IsNumberBlank(line[i])) ++i;
            if (i > start) cells.push_back(line.substr(start, i - start));
        }
        return cells;
    }
    const char mark = separator == Separator::Tab ? '\t' : ',';
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(mark, start);
        cells.push_back(TrimBlanks(line.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

// A cell as a message quotes it: a line can be very long.
std::string Quoted(std::string_view cell) {
    constexpr std::size_t kMaxQuoted = 40;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cell[i]);
        if ((byte & 0xC0) != 0x80 && characters++ == kMaxQuoted)
            return std::string(cell.substr(0, i)) + "…";
    }
    return std::string(cell);
}

long double ReadCell(std::string_view cell, int line) {
    long double value = 0;
    if (!TryParseNumber(cell, value)) throw PointColumnsError(line, ConversionError(Quoted(cell)).what());
    return value;
}

}  // namespace

PointColumns ReadPointColumns(std::string_view text, std::size_t maxRows) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::vector<std::string_view> lines = SplitLines(text);
    const Separator separator = text.find('\t') != std::string_view::npos   ? Separator::Tab
                                : text.find(',') != std::string_view::npos ? Separator::Comma
                                                                           : Separator::Blanks;
    std::vector<std::vector<std::string_view>> rows;
    rows.reserve(lines.size());
    for (std::string_view line : lines) rows.push_back(SplitCells(line, separator));

    PointColumns block;
    if (!rows.empty()) {
        long double ignored = 0;
        block.hasHeader = std::none_of(rows.front().begin(), rows.front().end(),
                                       [&](std::string_view cell) { return TryParseNumber(cell, ignored); });
    }
    const std::size_t firstRow = block.hasHeader ? 1 : 0;
    block.rowCount = rows.size() - firstRow;
    if (block.rowCount == 0) throw PointColumnsError(0, "数値の行がありません");

    const std::size_t readRows = std::min(block.rowCount, maxRows);
    for (std::size_t r = firstRow; r < firstRow + readRows; ++r)
        block.columns = std::max(block.columns, static_cast<int>(rows[r].size()));
    const bool two = block.columns >= 2;
    block.first.reserve(readRows);
    if (two) block.second.reserve(readRows);
    for (std::size_t r = firstRow; r < firstRow + readRows; ++r) {
        const std::vector<std::string_view>& cells = rows[r];
        const int line = static_cast<int>(r) + 1;
        if (cells.empty()) throw PointColumnsError(line, "数値がありません");
        block.first.push_back(ReadCell(cells[0], line));
        if (!two) continue;
        if (cells.size() < 2) throw PointColumnsError(line, "2 列目の数値がありません");
        block.second.push_back(ReadCell(cells[1], line));
    }
    return block;
}

std::size_t PastePointColumns(const PointColumns& block, int row, int column, PointTable& points) {
    const std::size_t room = static_cast<std::size_t>(kMaxPoints - row + 1);
    const std::size_t rows = std::min(block.first.size(), room);
    const int last = row + static_cast<int>(rows) - 1;
    for (int i = points.ParamCount + 1; i <= last; ++i) {
        points.SetX(i, 0);
        points.SetY(i, 0);
    }
    points.ParamCount = std::max(points.ParamCount, static_cast<std::int32_t>(last));
    for (std::size_t k = 0; k < rows; ++k) {
        const int i = row + static_cast<int>(k);
        if (!block.second.empty()) {
            points.SetX(i, block.first[k]);
            points.SetY(i, block.second[k]);
        } else if (column == 2) {
            points.SetY(i, block.first[k]);
        } else {
            points.SetX(i, block.first[k]);
        }
    }
    return rows;
}

}  // namespace zorvell
