// Columns of numbers from the clipboard or a plain CSV file. Whatever the
// text (up to a megabyte under `make fuzz`), the reader either refuses it
// with a line of the text or reads at most the rows asked for, each with the
// columns it says; the rows it read, written back as tab-separated text in
// the program's number format, read again as the same values. The rows it
// only counts are the rows a reading of the whole text finds, and the text
// as the toolkit holds it (UTF-16) reads as its UTF-8 form.

#include "fuzz_target.h"

#include "core/number_text.h"
#include "core/visible_text.h"
#include "io/point_columns.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace zorvell;
using namespace zorvell::fuzz;

constexpr std::size_t kMaxRows = 50;

struct Outcome {
    std::optional<PointColumns> block;
    int line = -1;  // of a refusal
    std::string message;  // of a refusal
};

template <typename Text>
Outcome Read(Text text, std::size_t maxRows) {
    Outcome o;
    try {
        o.block = ReadPointColumns(text, maxRows);
    } catch (const PointColumnsError& e) {
        o.line = e.line();
        o.message = e.what();
    }
    return o;
}

// Valid UTF-8 as UTF-16, character for character (a byte-order mark too).
std::u16string Utf16(std::string_view utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

bool SameBlock(const PointColumns& a, const PointColumns& b) {
    return a.columns == b.columns && a.hasHeader == b.hasHeader && a.rowCount == b.rowCount &&
        a.first.size() == b.first.size() && a.second.size() == b.second.size() &&
        std::equal(a.first.begin(), a.first.end(), b.first.begin(),
                   [](long double x, long double y) { return FormatNumber(x) == FormatNumber(y); }) &&
        std::equal(a.second.begin(), a.second.end(), b.second.begin(),
                   [](long double x, long double y) { return FormatNumber(x) == FormatNumber(y); });
}

}  // namespace

ZORVELL_FUZZ_TARGET(point_columns) {
    const Outcome limited = Read(input, kMaxRows);
    const Outcome whole = Read(input, std::numeric_limits<std::size_t>::max());

    // A whole reading that succeeds has every row the limited one counted;
    // one that fails does so no later than the limited reading.
    if (whole.block) {
        FUZZ_CHECK(limited.block.has_value());
        FUZZ_CHECK(limited.block->rowCount == whole.block->rowCount);
        FUZZ_CHECK(limited.block->hasHeader == whole.block->hasHeader);
        FUZZ_CHECK((limited.block->columns >= 2) == (whole.block->columns >= 2));
        for (std::size_t i = 0; i < limited.block->first.size(); ++i) {
            FUZZ_CHECK(FormatNumber(limited.block->first[i]) == FormatNumber(whole.block->first[i]));
            if (!limited.block->second.empty())
                FUZZ_CHECK(FormatNumber(limited.block->second[i]) == FormatNumber(whole.block->second[i]));
        }
    } else {
        FUZZ_CHECK(whole.line >= 0);
        if (!limited.block) FUZZ_CHECK(limited.line == 0 ? whole.line == 0 : whole.line <= limited.line);
    }

    if (IsValidUtf8(input)) {
        const std::u16string wide = Utf16(input);
        const Outcome fromWide = Read(std::u16string_view(wide), kMaxRows);
        FUZZ_CHECK(fromWide.block.has_value() == limited.block.has_value());
        if (limited.block) {
            FUZZ_CHECK(SameBlock(*fromWide.block, *limited.block));
        } else {
            FUZZ_CHECK(fromWide.line == limited.line);
            FUZZ_CHECK(fromWide.message == limited.message);
        }
    }

    if (!limited.block) {
        FUZZ_CHECK(limited.line >= 0);
        return;
    }
    const PointColumns& block = *limited.block;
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
