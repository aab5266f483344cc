// One reader of plain point lists: every text below goes through the
// window's import of a CSV file that is no data file (the file's columns,
// then the import command) and through zorvell-fit --points, from the file
// and from standard input. Both take it or both refuse it; taken, they hold
// the same points and say the same of extra columns; refused, they give the
// same message.

#include "fit_process.h"

#include "commands/table_commands.h"
#include "core/visible_text.h"
#include "core/working_state.h"
#include "io/data_file.h"
#include "io/file_path.h"
#include "io/point_columns.h"
#include "io/regular_file.h"
#include "io/state_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorvell {
namespace {

using test::FitProcess;
using test::RunZorvellFit;

using Points = std::vector<std::pair<long double, long double>>;

struct ListCase {
    const char* name;
    std::string text;
    Points points;  // empty: refused
    std::string note;  // what is said of the columns past the second
};

std::vector<ListCase> ListCases() {
    const std::string threeColumns = "3 列のうち最初の 2 列を x と y にしました";
    return {
        {"blanks", "0 1\n1 3\n", {{0, 1}, {1, 3}}, ""},
        {"runs of blanks around the cells", "  0   1 \n1  3  \n", {{0, 1}, {1, 3}}, ""},
        {"tab, CR LF", "0\t1\r\n1\t3\r\n", {{0, 1}, {1, 3}}, ""},
        {"comma with blanks, no final line end", "0, 1\n1 ,3", {{0, 1}, {1, 3}}, ""},
        {"lone CR", "0 1\r1 3\r", {{0, 1}, {1, 3}}, ""},
        {"signs, decimals and exponents", "-1.5E2 0.25\n1e-3 -4\n", {{-150, 0.25L}, {0.001L, -4}}, ""},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "0,1\n1,3\n",
         {{0, 1}, {1, 3}},
         ""},
        // The first row without a number is a header, wherever comments
        // and blank lines put it.
        {"header", "x,y\n0,1\n1,3\n", {{0, 1}, {1, 3}}, ""},
        {"header after comments and blank lines", "# run 4\n\nx y\n0 1\n1 3\n", {{0, 1}, {1, 3}}, ""},
        {"code page 932 header", "\x93\xFC\x97\xCD,\x8F\x6F\x97\xCD\n0,1\n1,3\n", {{0, 1}, {1, 3}}, ""},
        {"comments anywhere", "0 1\n# between\n  \t# indented\n1 3\n#end", {{0, 1}, {1, 3}}, ""},
        {"a comment's comma and tab choose no separator", "# x, y\t(mm)\n0 1\n1 3\n", {{0, 1}, {1, 3}}, ""},
        {"empty rows between pairs", "0,1\n\n,\n1,3\n", {{0, 1}, {1, 3}}, ""},
        {"spreadsheet's empty row", "0\t1\n\t\n1\t3\n", {{0, 1}, {1, 3}}, ""},
        // Columns past the second are kept aside and said so.
        {"three columns", "0 1 9\n1 3 9\n", {{0, 1}, {1, 3}}, threeColumns},
        {"third column of words and gaps", "0\t1\tfirst\n1\t3\t\n", {{0, 1}, {1, 3}}, threeColumns},
        {"four columns with a header",
         "t,v,w,note\n0,1,2,a\n1,3,4,b\n",
         {{0, 1}, {1, 3}},
         "4 列のうち最初の 2 列を x と y にしました"},
        // A '#' begins a comment only at the start of a line: after a pair
        // its words are further columns.
        {"words after a pair",
         "0 1\n1 3 # last\n",
         {{0, 1}, {1, 3}},
         "4 列のうち最初の 2 列を x と y にしました"},
        // Refused by both.
        {"nothing", "", {}, ""},
        {"blank lines only", "\n  \n", {}, ""},
        {"header only", "x y\n", {}, ""},
        {"comments only", "# a\n# 1 2\n", {}, ""},
        {"one point", "# one\n0 1\n", {}, ""},
        {"one column", "1\n2\n3\n", {}, ""},
        {"row short of y", "0 1\n2\n", {}, ""},
        {"a word", "0 1\n1 q\n", {}, ""},
        {"mixed first line is no header", "x 1\n0 1\n1 3\n", {}, ""},
        {"infinity", "0 1\ninf 2\n", {}, ""},
        {"NUL in a cell", std::string("0 1\n1 3\0\n", 9), {}, ""},
        {"empty cell between commas", "0,,1\n1,,3\n", {}, ""},
        {"decimal comma in a tab text", "0\t1,5\n1\t3\n", {}, ""},
        // The whole text has one separator: a line that lacks it is one cell.
        {"separators mixed between lines", "0,1\n1 3\n2,5\n", {}, ""},
        {"a tab in one line of blanks", "0 1\n1\t3\n2 5\n", {}, ""},
    };
}

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "zorvell_list_" + std::to_string(getpid()) + "_" + name;
}

std::string Write(const std::string& name, const std::string& content) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// The window's import of the file: the points taken or the refusal.
struct Imported {
    std::unique_ptr<WorkingState> state = std::make_unique<WorkingState>();
    std::optional<std::string> refusal;
    std::string note;
};

Imported ImportInWindow(const std::string& path) {
    Imported r;
    try {
        const PointColumns block = ReadPointColumnsFile(FilePath::FromBytes(path));
        ImportColumns(*r.state, block);
        r.note = WideBlockNote(block);
    } catch (const PointColumnsError& e) {
        r.refusal = e.what();
    } catch (const DataFileError& e) {
        r.refusal = e.what();
    }
    return r;
}

// zorvell-fit --points from `source` ("FILE" or "- < FILE"), the points it
// took as --write saved them.
struct Fitted {
    FitProcess run;
    std::optional<DataFileContent> saved;
};

Fitted FitPoints(const std::string& source, const std::string& out) {
    std::remove(out.c_str());
    Fitted f;
    f.run = RunZorvellFit("--write " + out + " --points " + source);
    if (f.run.exitCode == 0) f.saved = ReadDataFile(FilePath::FromBytes(out));
    std::remove(out.c_str());
    return f;
}

// `refusal` is the window's, naming the source as zorvell-fit names it.
void ExpectSameOutcome(const Imported& window, const std::optional<std::string>& refusal, const Fitted& fit,
                       const std::string& name, const ListCase& c) {
    if (refusal) {
        EXPECT_EQ(fit.run.exitCode, 2);
        EXPECT_EQ(fit.run.err, "zorvell-fit: " + *refusal + "\n");
        EXPECT_TRUE(fit.run.out.empty());
        return;
    }
    ASSERT_EQ(fit.run.exitCode, 0) << fit.run.err;
    ASSERT_TRUE(fit.saved.has_value());
    EXPECT_EQ(fit.run.err, c.note.empty() ? std::string() : "zorvell-fit: " + name + ": " + c.note + "\n");
    const WorkingState& s = *window.state;
    ASSERT_EQ(fit.saved->ParamCount, s.Points.ParamCount);
    for (int i = 1; i <= s.Points.ParamCount; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(fit.saved->XTexts[k], s.XTexts[k]) << "x of point " << i;
        EXPECT_EQ(fit.saved->YTexts[k], s.YTexts[k]) << "y of point " << i;
    }
}

TEST(ZorvellFitPointList, TakesAndRefusesWhatTheWindowsImportDoes) {
    const std::string out = TempPath("written.csv");
    const std::vector<ListCase> cases = ListCases();
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const ListCase& c = cases[n];
        SCOPED_TRACE(c.name);
        const std::string path = Write("case" + std::to_string(n) + ".txt", c.text);
        const Imported window = ImportInWindow(path);

        // What the window does with the text, as the table says.
        ASSERT_EQ(window.refusal.has_value(), c.points.empty()) << window.refusal.value_or("taken");
        EXPECT_EQ(window.note, c.note);
        if (!window.refusal) {
            ASSERT_EQ(window.state->Points.ParamCount, static_cast<std::int32_t>(c.points.size()));
            for (int i = 1; i <= window.state->Points.ParamCount; ++i) {
                const auto& [x, y] = c.points[static_cast<std::size_t>(i - 1)];
                EXPECT_EQ(window.state->Points.X(i), x) << "x of point " << i;
                EXPECT_EQ(window.state->Points.Y(i), y) << "y of point " << i;
            }
        } else {
            EXPECT_EQ(window.refusal->rfind(VisibleText(path) + ": ", 0), 0u) << *window.refusal;
        }

        {
            SCOPED_TRACE("zorvell-fit --points FILE");
            ExpectSameOutcome(window, window.refusal, FitPoints(path, out), path, c);
        }
        {
            SCOPED_TRACE("zorvell-fit --points -");
            // The same, naming standard input instead of the file.
            std::optional<std::string> refusal;
            if (window.refusal) refusal = "標準入力" + window.refusal->substr(VisibleText(path).size());
            ExpectSameOutcome(window, refusal, FitPoints("- < " + path, out), "標準入力", c);
        }
        std::remove(path.c_str());
    }
}

// Beyond the file size limit both refuse before reading a line.
TEST(ZorvellFitPointList, TextBeyondTheSizeLimitIsRefusedByBoth) {
    std::string text;
    text.reserve(kMaxFileBytes + 8);
    while (text.size() <= kMaxFileBytes) text += "0 1\n";
    const std::string path = Write("large.txt", text);
    const Imported window = ImportInWindow(path);
    ASSERT_TRUE(window.refusal.has_value());
    EXPECT_NE(window.refusal->find(std::to_string(kMaxFileBytes)), std::string::npos) << *window.refusal;
    const FitProcess fromFile = RunZorvellFit("--points " + path);
    EXPECT_EQ(fromFile.exitCode, 2);
    EXPECT_EQ(fromFile.err, "zorvell-fit: " + *window.refusal + "\n");
    const FitProcess fromStdin = RunZorvellFit("--points - < " + path);
    EXPECT_EQ(fromStdin.exitCode, 2);
    EXPECT_EQ(fromStdin.err, "zorvell-fit: 標準入力" + window.refusal->substr(path.size()) + "\n");
    std::remove(path.c_str());
}

// The one rule of the batch tool's own: the window takes the first 1000
// rows of a longer list and says so, a fit here takes every point or none.
TEST(ZorvellFitPointList, MoreRowsThanTheTableHoldsAreRefusedByTheBatchTool) {
    std::string text = "x,y\n";
    for (int i = 0; i < kMaxPoints + 1; ++i) text += std::to_string(i) + "," + std::to_string(i % 7) + "\n";
    const std::string path = Write("1001.txt", text);
    const Imported window = ImportInWindow(path);
    ASSERT_FALSE(window.refusal.has_value()) << *window.refusal;
    EXPECT_EQ(window.state->Points.ParamCount, kMaxPoints);
    const FitProcess r = RunZorvellFit("--points " + path);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "zorvell-fit: " + path + ": 点が多すぎます: 1001 点 (最大 1000 点)\n");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace zorvell
