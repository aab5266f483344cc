// Blocks of numbers from the clipboard or a plain CSV file: how lines and
// cells are told apart, which first line is a header, and which line a
// refusal names.

#include "io/point_columns.h"

#include "core/point_table.h"
#include "core/visible_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorvell {
namespace {

using Values = std::vector<long double>;

// One text the reader accepts, with the block it must give. The same cases run as bytes and as
// UTF-16, so a new one is checked in both forms unless its text is not valid UTF-8. The expected
// row count is not stored: the tests take it from the size of `first`, so a case has to stay
// within the 1000 rows they ask for.
struct BlockCase {
    const char* name;
    std::string text;
    // Width of the widest row, not the number of columns kept: "1 10 #" over "2 20" gives 3, while
    // empty cells at the end of a row add nothing, so "1\t" counts as 1.
    int columns;
    bool header;
    Values first;
    // Empty for a one-column block, not filled with zeros.
    Values second;
};

// The cases also fix how the separator is chosen: a tab anywhere outside comments wins over
// commas, and a comma wins over blanks, so "1, 10" splits at the comma and its blank is trimmed.
// The byte-order mark stands in a literal of its own because a hex escape takes every hex digit
// after it, and "\xBF1" would be read as one escape.
std::vector<BlockCase> BlockCases() {
    return {
        {"one column, LF", "1\n2.5\n-3\n", 1, false, {1, 2.5L, -3}, {}},
        {"one column with header", "x\n1\n2\n", 1, true, {1, 2}, {}},
        {"tab, CR LF", "1\t10\r\n2\t20\r\n", 2, false, {1, 2}, {10, 20}},
        {"tab, lone CR", "1\t10\r2\t20\r", 2, false, {1, 2}, {10, 20}},
        {"no final line end", "1\t10\n2\t20", 2, false, {1, 2}, {10, 20}},
        {"three columns, header", "t\tv\tnote\n1\t10\tfirst\n2\t20\t\n", 3, true, {1, 2}, {10, 20}},
        {"comma with blanks", "1, 10\n2 ,20\n", 2, false, {1, 2}, {10, 20}},
        {"comma, quoted-free header", "time,value\n0,1e3\n0.5,-2E-2\n", 2, true, {0, 0.5L}, {1000, -0.02L}},
        {"runs of blanks", "  1   10\n2 20  \n", 2, false, {1, 2}, {10, 20}},
        {"tab text keeps a comma inside a cell out of it", "a,b\tc\n1\t2\n", 2, true, {1}, {2}},
        {"trailing tab does not widen", "1\t\n2\t\n", 1, false, {1, 2}, {}},
        {"trailing blank lines", "1\t2\n3\t4\n\n  \n", 2, false, {1, 3}, {2, 4}},
        {"byte-order mark before a number",
         "\xEF\xBB\xBF"
         "1,2\n3,4\n",
         2,
         false,
         {1, 3},
         {2, 4}},
        {"byte-order mark before a header",
         "\xEF\xBB\xBF"
         "x,y\n3,4\n",
         2,
         true,
         {3},
         {4}},
        {"code page 932 header", "\x93\xFC\x97\xCD\x78,\x8F\x6F\x97\xCD\x79\n5,6\n", 2, true, {5}, {6}},
        // An empty row of a spreadsheet holds no point.
        {"empty line between pairs", "1\t10\n\n2\t20\n", 2, false, {1, 2}, {10, 20}},
        {"spreadsheet's empty row", "x\ty\n1\t10\n\t\n2\t20\n", 2, true, {1, 2}, {10, 20}},
        {"CSV empty row", "1,10\r\n,,\r\n2,20\r\n", 2, false, {1, 2}, {10, 20}},
        {"blank lines before the header", "\n  \nx,y\n\n1,2\n", 2, true, {1}, {2}},
        {"blank lines before a one-column block", "\n\n1\n2\n", 1, false, {1, 2}, {}},
        // A comment line stands anywhere and is no row, not even the header.
        {"comment lines anywhere",
         "# run 4\nx\ty\n1\t10\n# 2\t20\n \t# indented\n2\t20\n#",
         2,
         true,
         {1, 2},
         {10, 20}},
        {"a comment's tab chooses no separator", "# t\tv\n1,10\n2,20\n", 2, false, {1, 2}, {10, 20}},
        {"a comment's comma chooses no separator", "# t, v\n1 10\n2 20\n", 2, false, {1, 2}, {10, 20}},
        {"comment inside one column", "1\n# skipped\n2\n", 1, false, {1, 2}, {}},
        {"a '#' after a number is a cell", "1 10 #\n2 20\n", 3, false, {1, 2}, {10, 20}},
    };
}

// Values are compared exactly, without a tolerance: "-2E-2" has to come out as the same long
// double as the literal -0.02L.
TEST(PointColumns, ReadsBlocksAsSpreadsheetsAndEditorsGiveThem) {
    for (const BlockCase& c : BlockCases()) {
        SCOPED_TRACE(c.name);
        const PointColumns block = ReadPointColumns(c.text, 1000);
        EXPECT_EQ(block.columns, c.columns);
        EXPECT_EQ(block.hasHeader, c.header);
        EXPECT_EQ(block.rowCount, c.first.size());
        EXPECT_EQ(block.first, c.first);
        EXPECT_EQ(block.second, c.second);
    }
}

// One text the reader must refuse, with the line and the whole message the error carries. Both
// input forms share the list, so the wording may not depend on the encoding the text came in.
struct RefusalCase {
    const char* name;
    std::string text;
    // Counted from 1 over all lines, with headers, comments and blank lines included; 0 when the
    // text as a whole has no row and no single line is to blame.
    int line;
    std::string message;
};

std::vector<RefusalCase> RefusalCases() {
    return {
        {"letter in line 4", "x\ty\n1\t2\n3\t4\n5\tq\n7\t8\n", 4, "4 行目: 'q' は浮動小数点数ではありません"},
        {"decimal comma in a tab block", "1\t2,5\n", 1, "1 行目: '2,5' は浮動小数点数ではありません"},
        {"empty cell between tabs", "1\t\t3\n", 1, "1 行目: '' は浮動小数点数ではありません"},
        {"row short of y", "1\n2\t3\n", 1, "1 行目: 2 列目の数値がありません"},
        // In one column an empty cell is no point either, but skipping it
        // would move the values below it against the other column.
        {"blank line inside one column", "1\n\n2\n", 2, "2 行目: 数値がありません"},
        {"blank line after a comment in one column", "1\n# c\n\n2\n", 3, "3 行目: 数値がありません"},
        {"line numbers count comments", "1,2\n# c\n3,x\n", 3, "3 行目: 'x' は浮動小数点数ではありません"},
        {"comments only", "# 1\t2\n#\n", 0, "数値の行がありません"},
        {"CR LF lines counted once", "1\r\n2\r\n\r\nz\r\n", 3, "3 行目: 数値がありません"},
        {"line numbers count skipped rows", "1,2\n\n\n3,x\n", 4, "4 行目: 'x' は浮動小数点数ではありません"},
        {"NUL in a cell is shown", std::string("1\t2\n3\t4\0005\n", 10), 2,
         "2 行目: '4\\x005' は浮動小数点数ではありません"},
        {"escape character shown", "1,\x1B[31m\n", 1, "1 行目: '\\x1B[31m' は浮動小数点数ではありません"},
        {"mixed first line is no header", "x\t1\n2\t3\n", 1, "1 行目: 'x' は浮動小数点数ではありません"},
        {"header only", "x\ty\n", 0, "数値の行がありません"},
        {"nothing", "", 0, "数値の行がありません"},
        {"blanks only", " \n\t\n", 0, "数値の行がありません"},
        {"full-width digits", "\xEF\xBC\x91\t2\n", 1, "1 行目: '\xEF\xBC\x91' は浮動小数点数ではありません"},
        // A file in code page 932: its cell is quoted as the characters it holds.
        {"code page 932 cell", "1,2\n3,\x82\xA0\x82\xA2\n", 2, "2 行目: 'あい' は浮動小数点数ではありません"},
    };
}

TEST(PointColumns, RefusesABlockNamingTheLine) {
    for (const RefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.name);
        try {
            ReadPointColumns(c.text, 1000);
            // The checks stand in the handler, so without this line a text that is wrongly
            // accepted would pass unnoticed. It records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "taken";
        } catch (const PointColumnsError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Declared ahead of its definition because the next test already needs it.
std::u16string Utf16(const std::string& utf8);

// The row limit bounds what is stored, not what is counted. Rows beyond it go through counting
// alone, which must still agree with full reading on what a row is; the second half tests that
// with comment lines of many shapes.
TEST(PointColumns, ReadsNoMoreRowsThanAskedAndCountsTheRest) {
    std::string text = "x,y\n";
    for (int i = 1; i <= 1500; ++i) text += std::to_string(i) + "," + std::to_string(2 * i) + "\n";
    const PointColumns block = ReadPointColumns(text, 1000);
    EXPECT_EQ(block.rowCount, 1500u);
    // Fatal on a mismatch, since back() on an empty vector below would be undefined.
    ASSERT_EQ(block.first.size(), 1000u);
    ASSERT_EQ(block.second.size(), 1000u);
    EXPECT_EQ(block.first.back(), 1000);
    EXPECT_EQ(block.second.back(), 2000);

    // Comment lines past those read are no rows, wherever their '#' falls in
    // the counting, also after blanks and tabs and in the last few characters.
    std::string commented = "x,y\n1,2\n3,4\n";
    // Starts with the two rows already in the text and ends at 42 after the loop.
    std::size_t rows = 2;
    // Indent, tab and line end follow i modulo 7, 3 and 2. That pattern repeats only after 42
    // steps, so no two of the 40 comment lines have the same shape. For i = 5 it is five blanks, a
    // tab, "# note 5" and CR LF.
    for (int i = 0; i < 40; ++i) {
        commented += std::string(static_cast<std::size_t>(i % 7), ' ') + (i % 3 ? "\t" : "") + "# note " +
            std::to_string(i) + (i % 2 ? "\r\n" : "\n");
        commented += std::to_string(i) + "," + std::to_string(i) + ",#\n";  // a row: '#' after a number
        ++rows;
    }
    // No line end follows, so the text stops inside a comment, which must not be counted as a last
    // row.
    commented += "# the end";
    // With 1 or 2 the rows of the loop are only counted; with 1000 they are all parsed. The row
    // count has to be 42 each time.
    for (std::size_t maxRows : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
        SCOPED_TRACE(maxRows);
        const PointColumns counted = ReadPointColumns(commented, maxRows);
        EXPECT_EQ(counted.rowCount, rows);
        EXPECT_EQ(counted.first.size(), std::min(maxRows, rows));
        EXPECT_EQ(ReadPointColumns(std::u16string_view(Utf16(commented)), maxRows).rowCount, rows);
    }

    // A row past those read is not looked at.
    const PointColumns cut = ReadPointColumns("1\n2\nnot read\n", 2);
    // The third line would be refused as a number if it were parsed, yet here it only adds to the
    // count. An error beyond the limit therefore goes unreported.
    EXPECT_EQ(cut.rowCount, 3u);
    EXPECT_EQ(cut.first, (Values{1, 2}));
}

// The clipboard's text is read as the toolkit holds it, in UTF-16: every
// block and every refusal comes out as from its UTF-8 form.
std::u16string Utf16(const std::string& utf8) {
    // The size is passed so that a NUL inside the text survives. Qt drops a leading byte-order
    // mark when it decodes UTF-8, so the cases that start with one reach the reader without it.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // Copies the units out, because the pointer is valid only as long as the local QString. The
    // size is in UTF-16 units, so a character outside the basic plane counts as two.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

TEST(PointColumns, ReadsUtf16TextAsItsUtf8Form) {
    for (const BlockCase& c : BlockCases()) {
        if (!IsValidUtf8(c.text)) continue;  // code page 932: only ever bytes
        SCOPED_TRACE(c.name);
        const PointColumns block = ReadPointColumns(std::u16string_view(Utf16(c.text)), 1000);
        EXPECT_EQ(block.columns, c.columns);
        EXPECT_EQ(block.hasHeader, c.header);
        EXPECT_EQ(block.rowCount, c.first.size());
        EXPECT_EQ(block.first, c.first);
        EXPECT_EQ(block.second, c.second);
    }
    // A copy of the shared list, extended with cells whose length differs between bytes, UTF-16
    // units and characters.
    std::vector<RefusalCase> refusals = RefusalCases();
    refusals.push_back({"long cell", "1\t" + std::string(100, 'a') + "\n", 1,
                        "1 行目: '" + std::string(40, 'a') + "…' は浮動小数点数ではありません"});
    // Each of these characters takes three bytes in UTF-8 but one unit in UTF-16. The quote must
    // keep 40 of the 50 characters, which is 120 bytes, so a cut after 40 bytes would fail here.
    std::string japanese, quoted;
    for (int i = 0; i < 50; ++i) japanese += "測";
    for (int i = 0; i < 40; ++i) quoted += "測";
    refusals.push_back({"long Japanese cell", "1\t" + japanese + "\n", 1,
                        "1 行目: '" + quoted + "…' は浮動小数点数ではありません"});
    // The emoji is a surrogate pair in UTF-16 and must appear in the message as one four-byte
    // UTF-8 character, not as two broken halves.
    refusals.push_back({"emoji counted as one character", "1\t\xF0\x9F\x98\x80x\n", 1,
                        "1 行目: '\xF0\x9F\x98\x80x' は浮動小数点数ではありません"});
    for (const RefusalCase& c : refusals) {
        if (!IsValidUtf8(c.text)) continue;
        SCOPED_TRACE(c.name);
        try {
            ReadPointColumns(std::u16string_view(Utf16(c.text)), 1000);
            ADD_FAILURE() << "taken";
        } catch (const PointColumnsError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The byte-order mark as the toolkit gives it.
    EXPECT_EQ(ReadPointColumns(std::u16string_view(u"\uFEFF1,2\n3,4\n"), 10).first, (Values{1, 3}));
}

// A third column is kept as it parses and never refuses a block.
TEST(PointColumns, KeepsTheThirdColumnAsItParses) {
    using Kept = std::vector<std::optional<long double>>;
    // The last row is the widest with four cells, its third one empty, and so sets the column
    // count.
    const PointColumns three = ReadPointColumns("t\tv\tw\n1\t10\t0.5\n2\t20\tlow\n3\t30\n4\t40\t\t9\n", 1000);
    EXPECT_EQ(three.columns, 4);
    EXPECT_EQ(three.second, (Values{10, 20, 30, 40}));
    // One entry per row, so an index means the same row as in the first two columns. "low", the
    // missing cell of row 3 and the empty cell of row 4 all leave a gap instead of shifting later
    // values up.
    EXPECT_EQ(three.third, (Kept{0.5L, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(ReadPointColumns(std::u16string_view(u"1 10 -2E1\n2 20 3\n"), 10).third, (Kept{-20, 3}));
    // With fewer than three columns the list is empty, not a row of gaps.
    EXPECT_TRUE(ReadPointColumns("1,10\n2,20\n", 10).third.empty());
    EXPECT_TRUE(ReadPointColumns("1\n2\n", 10).third.empty());
}

// A list of points from a file: two columns and two rows at least, at most
// the table's rows read, refusals named.
TEST(PointColumns, PointListNeedsTwoColumnsAndTwoRows) {
    const PointColumns list = ReadPointList("# a\nx,y,z\n1,2,3\n4,5,6\n", "a.csv");
    EXPECT_EQ(list.first, (Values{1, 4}));
    EXPECT_EQ(WideBlockNote(list), "3 列のうち最初の 2 列を x と y にしました");
    EXPECT_EQ(WideBlockNote(ReadPointList("1 2\n3 4\n", "a.csv")), "");
    std::string many;
    // Five rows more than the table holds: the list is cut to the limit, and the higher row count
    // still tells that rows were left out.
    for (int i = 1; i <= kMaxPoints + 5; ++i) many += std::to_string(i) + " 0\n";
    const PointColumns cut = ReadPointList(many, "a.csv");
    EXPECT_EQ(cut.first.size(), static_cast<std::size_t>(kMaxPoints));
    EXPECT_EQ(cut.rowCount, static_cast<std::size_t>(kMaxPoints + 5));

    // Each message opens with the source name given to the call. In the second text the header is
    // no row, which leaves one row where two are needed.
    const std::pair<std::string, std::string> refused[] = {
        {"1\n2\n", "a.csv: 数値の列が 2 列ありません"},
        {"x y\n1 2\n", "a.csv: 数値の行が 2 行ありません"},
        {"", "a.csv: 数値の行がありません"},
        {"1 2\n3 y\n", "a.csv: 2 行目: 'y' は浮動小数点数ではありません"},
    };
    for (const auto& [text, message] : refused) {
        SCOPED_TRACE(text);
        try {
            ReadPointList(text, "a.csv");
            ADD_FAILURE() << "taken";
        } catch (const PointColumnsError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(PointColumns, NamedRefusalSaysWhereTheTextCameFrom) {
    try {
        ReadPointColumns("1\t2\n3\tq\n", 10);
        ADD_FAILURE() << "taken";
    } catch (const PointColumnsError& e) {
        // The text is copied within this expression, before the temporary error that owns it is
        // gone.
        EXPECT_EQ(std::string(e.Named("貼り付け").what()),
                  "貼り付け: 2 行目: 'q' は浮動小数点数ではありません");
        // Bytes of a name that are not valid UTF-8 are written as visible escapes, while the valid
        // Japanese name above stays as it is.
        EXPECT_EQ(std::string(e.Named("/tmp/\x82\xA0.csv").what()),
                  "/tmp/\\x82\\xA0.csv: 2 行目: 'q' は浮動小数点数ではありません");
        // Adding a name keeps the line number.
        EXPECT_EQ(e.Named("x").line(), 2);
    }
}

// The length must match what conversion to UTF-8 would give: a surrogate pair makes four bytes
// together, not three for each half.
TEST(PointColumns, Utf8LengthOfToolkitText) {
    struct Case {
        std::u16string text;
        std::size_t bytes;
    };
    const Case cases[] = {
        {u"", 0},
        {u"1,2\n", 4},
        {u"\u00E9", 2},
        {u"測定", 6},
        {u"\U0001F600", 4},
        {std::u16string(1, u'\xD800'), 3},  // a lone surrogate, written as its replacement
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8Length(c.text), c.bytes);
}

TEST(PointColumns, ACellLongerThanATableCellIsNoNumber) {
    // A one after leading zeros: as long as a table cell can be, and one longer.
    const std::string longest = std::string(kMaxCellCharacters - 1, '0') + "1";
    EXPECT_EQ(ReadPointColumns("0\t" + longest + "\n", 10).second, (Values{1}));
    EXPECT_EQ(ReadPointColumns(std::u16string_view(Utf16("0\t" + longest + "\n")), 10).second, (Values{1}));
    // The extra zero leaves the value at 1, so only the length of the cell can cause this refusal.
    EXPECT_THROW(ReadPointColumns("0\t0" + longest + "\n", 10), PointColumnsError);
    EXPECT_THROW(ReadPointColumns(std::u16string_view(Utf16("0\t0" + longest + "\n")), 10),
                 PointColumnsError);
}

// The byte form of the long-cell case: 100 letters are quoted as the first 40 and an ellipsis.
TEST(PointColumns, QuotesALongCellShortened) {
    const std::string cell(100, 'a');
    try {
        ReadPointColumns("1\t" + cell + "\n", 10);
        ADD_FAILURE() << "taken";
    } catch (const PointColumnsError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "1 行目: '" + std::string(40, 'a') + "…' は浮動小数点数ではありません");
    }
}

// One paste at a current cell and the whole table expected afterwards. The size of `x` is also the
// expected number of points, so `x` and `y` must be equally long.
struct PasteCase {
    const char* name;
    std::string text;
    int row;
    // Counted from 1 like the row: 1 is x, 2 is y. It matters for one-column blocks only; a wider
    // block fills x and y from either.
    int column;
    // Rows written, not cells: three rows of two columns give 3.
    std::size_t written;
    Values x;
    Values y;
};

TEST(PointColumns, PasteWritesFromTheCurrentCellDownward) {
    // Three points (1, 10), (2, 20), (3, 30) before each paste.
    const PasteCase cases[] = {
        {"one column into x", "7\n8\n", 2, 1, 2, {1, 7, 8}, {10, 20, 30}},
        {"one column into y, one point added", "7\n8\n", 3, 2, 2, {1, 2, 3, 0}, {10, 20, 7, 8}},
        {"wide block from the y column", "5\t50\t500\n", 1, 2, 1, {5, 2, 3}, {50, 20, 30}},
        {"wide block adds points", "4 40\n5 50\n6 60\n", 2, 1, 3, {1, 4, 5, 6}, {10, 40, 50, 60}},
    };
    // In the second case 7 goes to y of point 3 and 8 to y of a new point 4, whose x must be 0 and
    // not the leftover 99. In the third, the block's first two columns replace point 1 although y
    // is the current column, and 500 is dropped.
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = std::make_unique<PointTable>();
        t->ParamCount = 3;
        t->CoefCount = 2;
        for (int i = 1; i <= 3; ++i) {
            t->SetX(i, i);
            t->SetY(i, 10 * i);
        }
        // Leftovers past the points must not come back as values.
        t->SetX(4, 99);
        t->SetY(4, 99);
        const PointColumns block = ReadPointColumns(c.text, 1000);
        EXPECT_EQ(PastePointColumns(block, c.row, c.column, *t), c.written);
        // Fatal on a mismatch, because the loop below uses the point count to index the expected
        // values and would run past their end.
        ASSERT_EQ(t->ParamCount, static_cast<std::int32_t>(c.x.size()));
        EXPECT_EQ(t->CoefCount, 2);
        for (int i = 1; i <= t->ParamCount; ++i) {
            EXPECT_EQ(t->X(i), c.x[static_cast<std::size_t>(i - 1)]) << "x of point " << i;
            EXPECT_EQ(t->Y(i), c.y[static_cast<std::size_t>(i - 1)]) << "y of point " << i;
        }
    }
}

TEST(PointColumns, PasteStopsAtTheLastPointTheTableHolds) {
    auto t = std::make_unique<PointTable>();
    t->LoadDefaultData();
    // Has to give more rows than fit from row 5 on, or the paste would end for lack of values
    // before it meets the table's limit.
    std::string text;
    for (int i = 1; i <= 1200; ++i) text += std::to_string(i) + "\n";
    const PointColumns block = ReadPointColumns(text, kMaxPoints);
    // Rows 5 to kMaxPoints take the values, so four fewer than the table holds; the rest of the
    // block is dropped without an error.
    EXPECT_EQ(PastePointColumns(block, 5, 2, *t), static_cast<std::size_t>(kMaxPoints - 4));
    EXPECT_EQ(t->ParamCount, kMaxPoints);
    // Point 5 receives 1, so point p holds p - 4. The x of the last point, checked next, is 0
    // because only y was pasted there.
    EXPECT_EQ(t->Y(kMaxPoints), kMaxPoints - 4);
    EXPECT_EQ(t->X(kMaxPoints), 0);
    EXPECT_EQ(t->X(4), 2);  // the sample's x stays
}

}  // namespace
}  // namespace zorvell
