// A large text through the column reader: however long the text, the reader
// needs little memory beyond it. Every allocation made while the reader runs
// is counted (heap_accounting.h), and the most memory it held at once is
// compared with what its block needs.

#include "heap_accounting.h"
#include "io/point_columns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace zorvell {
namespace {

constexpr std::size_t kTextBytes = 30'000'000;
// The block of 1000 rows of two columns takes 32 KB; the rest is headroom
// for a cell being read and the refusal's message.
constexpr std::size_t kMaxHeapBeyondText = 1 << 20;

struct LargeCase {
    const char* name;
    std::function<std::string()> text;
    std::size_t rowCount;  // 0: refused
    int columns;
};

std::string ManyShortRows() {
    std::string text = "time,value\n";
    text.reserve(kTextBytes + 32);
    for (long i = 1; text.size() < kTextBytes; ++i)
        text += std::to_string(i) + "," + std::to_string(2 * i) + "\n";
    return text;
}

TEST(PointColumnsLargeText, MemoryBeyondTheTextStaysSmall) {
    const std::string rows = ManyShortRows();
    std::size_t lines = 0;
    for (char c : rows) lines += c == '\n';
    const LargeCase cases[] = {
        {"30 MB of short rows", [&] { return rows; }, lines - 1, 2},
        {"one row of millions of cells",
         [] {
             std::string text;
             text.reserve(kTextBytes + 16);
             while (text.size() < kTextBytes) text += "1,";
             return text + "2\n";
         },
         1, static_cast<int>(kTextBytes / 2 + 1)},
        {"millions of blank lines between two rows",
         [] { return "1,2\n" + std::string(kTextBytes, '\n') + "3,4\n"; }, 2, 2},
        {"a 30 MB cell", [] { return "1\t" + std::string(kTextBytes, '7') + "\n"; }, 0, 0},
    };
    for (const LargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text();
        PointColumns block;
        bool refused = false;
        const std::size_t heap = PeakHeapBytesOf([&] {
            try {
                block = ReadPointColumns(text, 1000);
            } catch (const PointColumnsError&) {
                refused = true;
            }
        });
        EXPECT_LT(heap, kMaxHeapBeyondText) << "bytes held at once";
        EXPECT_EQ(refused, c.rowCount == 0);
        if (refused) continue;
        EXPECT_EQ(block.rowCount, c.rowCount);
        EXPECT_EQ(block.columns, c.columns);
        EXPECT_EQ(block.first.size(), std::min<std::size_t>(c.rowCount, 1000));
    }
}

TEST(PointColumnsLargeText, ToolkitTextIsReadWhereItLies) {
    const std::string rows = ManyShortRows();
    const std::u16string text(rows.begin(), rows.end());  // ASCII: one unit a byte
    PointColumns block;
    const std::size_t heap =
        PeakHeapBytesOf([&] { block = ReadPointColumns(std::u16string_view(text), 1000); });
    EXPECT_LT(heap, kMaxHeapBeyondText);
    EXPECT_EQ(block.rowCount, ReadPointColumns(rows, 1000).rowCount);
    ASSERT_EQ(block.first.size(), 1000u);
    EXPECT_EQ(block.first.back(), 1000);
    EXPECT_EQ(block.second.back(), 2000);
    EXPECT_EQ(Utf8Length(text), rows.size());
}

}  // namespace
}  // namespace zorvell
