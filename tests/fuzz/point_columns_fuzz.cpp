// Columns of numbers from the clipboard or a plain CSV file. Whatever the
// text, the reader either refuses it with a line of the text or reads at most
// the rows asked for, each with the columns it says; the rows it read, written
// back as tab-separated text in the program's number format, read again as
// the same values.

#include "fuzz_target.h"

#include "core/number_text.h"
#include "io/point_columns.h"

#include <string>

namespace {

using namespace zorvell;
using namespace zorvell::fuzz;

constexpr std::size_t kMaxRows = 50;

}  // namespace

ZORVELL_FUZZ_TARGET(point_columns) {
    PointColumns block;
    try {
        block = ReadPointColumns(input, kMaxRows);
    } catch (const PointColumnsError& e) {
        FUZZ_CHECK(e.line() >= 0);
        return;
    }
    FUZZ_CHECK(block.columns >= 1);
    FUZZ_CHECK(block.first.size() <= kMaxRows);
    FUZZ_CHECK(block.first.size() == std::min(block.rowCount, kMaxRows));
    FUZZ_CHECK(block.second.empty() == (block.columns == 1));
    if (!block.second.empty()) FUZZ_CHECK(block.second.size() == block.first.size());
    if (block.first.empty()) return;

    std::string text;
    for (std::size_t i = 0; i < block.first.size(); ++i) {
        text += FormatNumber(block.first[i]);
        if (!block.second.empty()) text += "\t" + FormatNumber(block.second[i]);
        text += "\n";
    }
    const PointColumns again = ReadPointColumns(text, kMaxRows);
    FUZZ_CHECK(again.first.size() == block.first.size());
    FUZZ_CHECK(again.second.size() == block.second.size());
    for (std::size_t i = 0; i < block.first.size(); ++i) {
        FUZZ_CHECK(FormatNumber(again.first[i]) == FormatNumber(block.first[i]));
        if (!block.second.empty()) FUZZ_CHECK(FormatNumber(again.second[i]) == FormatNumber(block.second[i]));
    }
}
