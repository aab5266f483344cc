// The rules every command keeps, run on a working state without a window:
// which commands mark the data modified, which refit, how the degree is
// lowered to what the points allow, and how Open, paste and New replace the
// points.

#include "commands/appearance_commands.h"
#include "commands/degree_commands.h"
#include "commands/file_commands.h"
#include "commands/table_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorvell {
namespace {

// Sets the flag directly rather than through a command, so a test can start from either value. The
// rest is the default state, which the tests below know as 8 points with degree 5, that is 6
// coefficients.
std::unique_ptr<WorkingState> StartUp(bool modified) {
    auto s = std::make_unique<WorkingState>();
    s->Modified = modified;
    return s;
}

// A file whose degree is higher than its points allow, so opening it has to lower CoefCount from 6
// to 2. Texts and values agree, and the titles are set so that a test can tell where they came
// from.
DataFileContent TwoPointFile() {
    DataFileContent c;
    c.ParamCount = 2;
    c.CoefCount = 6;  // degree 5 in the file; two points allow a line
    c.Appearance.Titles.Lines = {"題"};
    c.Appearance.Titles.BottomAxis = "u";
    c.Appearance.Titles.LeftAxis = "v";
    c.X = {1, 2};
    c.Y = {3, 4};
    c.XTexts = {"1", "2"};
    c.YTexts = {"3", "4"};
    return c;
}

// Builds clipboard-like columns. An empty second vector means a one-column block, not a second
// column of blanks. The column and row counts are taken before the vectors are moved from.
PointColumns Block(std::vector<long double> first, std::vector<long double> second) {
    PointColumns b;
    b.columns = second.empty() ? 1 : 2;
    b.rowCount = first.size();
    b.first = std::move(first);
    b.second = std::move(second);
    return b;
}

// One command with the outcome expected of it. The command runs on a fresh default state, so a
// case that needs another starting point prepares it inside its own function.
struct CommandCase {
    const char* name;
    std::function<Changes(WorkingState&)> run;
    // Modified after the command, from false and from true.
    bool modifiedFromClear;
    bool modifiedFromSet;
    bool refits;
};

const std::vector<CommandCase>& Cases() {
    static const std::vector<CommandCase> cases = {
        {"cell edit",
         [](WorkingState& s) {
             // Cells are given as column, then row: {2, 3} is the y of point 3.
             return EditCell(s, {2, 3}, "7").changes;
         },
         true, true, true},
        {"cell edit that does not read",
         [](WorkingState& s) {
             return EditCell(s, {2, 3}, "-").changes;
         },
         true, true, false},
        {"cells emptied",
         [](WorkingState& s) {
             return EmptyCells(s, {{1, 2}, {2, 4}});
         },
         true, true, false},
        {"cells empty already",
         [](WorkingState& s) {
             // Cleared behind the command's back, so that EmptyCells finds nothing left to empty
             // and must leave Modified as it was.
             s.YTexts[2].clear();
             return EmptyCells(s, {{2, 3}, {2, 3}});
         },
         false, true, false},
        {"add row", AddRow, true, true, false},
        {"insert row", [](WorkingState& s) { return InsertRow(s, 3); }, true, true, false},
        {"delete row", [](WorkingState& s) { return DeleteRow(s, 3); }, true, true, false},
        {"paste",
         [](WorkingState& s) {
             // A one-column block goes into the column of the target cell, here y, so the 9
             // replaces the y of point 2 and the x stays.
             return PasteColumns(s, Block({9}, {}), {2, 2}).changes;
         },
         true, true, true},
        {"import",
         [](WorkingState& s) {
             return ImportColumns(s, Block({1, 2, 3}, {4, 5, 7}));
         },
         true, true, true},
        {"degree", [](WorkingState& s) { return SetDegree(s, 3); }, false, true, true},
        {"same degree", [](WorkingState& s) { return SetDegree(s, 5); }, false, true, true},
        {"new", NewData, false, false, false},
        {"open", [](WorkingState& s) { return OpenData(s, TwoPointFile()); }, false, false, true},
        {"titles changed",
         [](WorkingState& s) {
             return SetTitles(s, {{"新しい題"}, "入力 x", "出力 y"});
         },
         true, true, false},
        {"titles unchanged", [](WorkingState& s) { return SetTitles(s, s.Appearance.Titles); }, false, true,
         false},
        {"colour picked", [](WorkingState& s) { return PickColour(s, &ChartColours::Title, clRed); }, true,
         true, false},
        {"colour it had", [](WorkingState& s) { return PickColour(s, &ChartColours::Title, clBlack); }, false,
         true, false},
        {"colours restored",
         [](WorkingState& s) {
             // Set directly, so there is a colour to restore. The restore itself is expected not
             // to count as a change, unlike picking a new colour.
             s.Appearance.Colours.BackWall = clRed;
             return RestoreDefaultColours(s, ColourGroup::Walls);
         },
         false, true, false},
    };
    return cases;
}

// Runs each case twice, from a clear and from a set flag, because a command may set the flag,
// clear it or leave it alone, and one start could not tell these apart.
TEST(CommandRules, ModifiedFollowsWhatEachCommandCountsAsAChange) {
    for (const CommandCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (bool before : {false, true}) {
            // A new state for each run: the commands alter the points, texts or titles, and a
            // shared state would carry that into the next case.
            auto s = StartUp(before);
            const Changes changes = c.run(*s);
            EXPECT_EQ(s->Modified, before ? c.modifiedFromSet : c.modifiedFromClear);
            // Changes.modified reports that the flag flipped, not its value. Opening a file on
            // modified data ends with Modified false but changes.modified true; a cell edit on
            // modified data ends with Modified true and changes.modified false.
            EXPECT_EQ(changes.modified, s->Modified != before);
            EXPECT_EQ(changes.refit, c.refits);
        }
    }
}

// The expected values follow one count: 1 plus the number of points whose x differs from the first
// x. {0, 1, 1, 1} gives 1 + 3 = 4, {1, 1, 2, 3} gives 1 + 2 = 3, and {5, 5, 5} gives 1. A chosen
// degree d asks for d + 1 coefficients and gets the smaller of the two.
TEST(CommandRules, TheDegreeIsLoweredToWhatThePointsAllowAndNeverRaised) {
    const struct {
        const char* name;
        std::vector<long double> xs;
        int degree;  // chosen
        int expected;  // CoefCount after the choice
    } cases[] = {
        {"sample allows 7", {-2, 0, 1, 2, 4, 5, 6, 8}, 20, 8},
        {"repeated x count again", {0, 1, 1, 1}, 3, 4},
        {"the first x does not count twice", {1, 1, 2, 3}, 3, 3},
        {"all the same x: a constant", {5, 5, 5}, 2, 1},
        {"within the limit", {1, 2, 3, 4, 5}, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = StartUp(false);
        s->Points.ParamCount = static_cast<int>(c.xs.size());
        for (int i = 1; i <= s->Points.ParamCount; ++i)
            s->Points.SetX(i, c.xs[static_cast<std::size_t>(i - 1)]);
        // Cell texts are held apart from the values, so they are rewritten here to match the x
        // values just set.
        s->WritePointTexts();
        SetDegree(*s, c.degree);
        EXPECT_EQ(s->Points.CoefCount, c.expected);
    }
}

TEST(CommandRules, ADeleteLowersTheDegreeButMoreRowsDoNotRaiseItAgain) {
    auto s = StartUp(false);  // 8 points, degree 5
    // Row 1 is deleted each time, so the old rows 5 to 8 remain. Their four different x allow 4
    // coefficients, fewer than the 6 at the start.
    for (int i = 0; i < 4; ++i) DeleteRow(*s, 1);
    EXPECT_EQ(s->Points.ParamCount, 4);
    EXPECT_EQ(s->Points.CoefCount, 4);
    for (int i = 0; i < 4; ++i) AddRow(*s);
    EXPECT_EQ(s->Points.CoefCount, 4);
}

TEST(CommandRules, RowCommandsAtTheLimitsChangeNothing) {
    auto two = StartUp(false);
    // New leaves two points, the fewest a delete may leave, so the next delete has to be refused.
    NewData(*two);
    EXPECT_FALSE(DeleteRow(*two, 1).Any());
    EXPECT_EQ(two->Points.ParamCount, 2);
    EXPECT_FALSE(two->Modified);

    auto full = StartUp(false);
    while (full->Points.ParamCount < kMaxPoints) AddRow(*full);
    // Filling the table marked the data modified. Clearing the flag lets the last check show that
    // the refused commands do not set it.
    full->Modified = false;
    EXPECT_FALSE(AddRow(*full).Any());
    EXPECT_FALSE(InsertRow(*full, 5).Any());
    EXPECT_EQ(full->Points.ParamCount, kMaxPoints);
    EXPECT_FALSE(full->Modified);
}

TEST(CommandRules, AKeystrokeReadsEveryRowUpToTheFirstTextThatIsNoNumber) {
    auto s = StartUp(false);
    // Written to the text alone; the value of point 2 follows when the next EditCell reads the
    // table from the top.
    s->XTexts[1] = "2.50";  // point 2, read as typed
    const CellEdit bad = EditCell(*s, {2, 4}, "1e");
    EXPECT_EQ(bad.unread, (TableCell{2, 4}));
    EXPECT_EQ(s->Points.X(2), 2.5L);  // read before the bad cell
    EXPECT_EQ(s->Points.Y(4), 93);  // the bad cell keeps its value
    EXPECT_FALSE(bad.changes.refit);
    EXPECT_EQ(FirstUnreadCell(*s), (TableCell{2, 4}));

    const CellEdit good = EditCell(*s, {2, 4}, "1e1");
    EXPECT_FALSE(good.unread.isValid());
    EXPECT_EQ(s->Points.Y(4), 10);
    EXPECT_TRUE(good.changes.refit);
    EXPECT_EQ(s->YTexts[3], "1e1");  // the text stays as typed
}

TEST(CommandRules, EmptiedCellsKeepTheirValuesUntilTheyReadAgain) {
    auto s = StartUp(false);
    // A full copy taken before the command, to compare both texts and values with afterwards.
    const auto kept = std::make_unique<WorkingState>(*s);
    const WorkingState& before = *kept;
    // Corners in any order; the block's part beyond the table is left out.
    const Changes c = EmptyCells(*s, {{2, 5}, {1, 3}});
    // Emptying touches the texts and not the values, so the rows need showing again while points,
    // degree and fit stay as they were.
    EXPECT_TRUE(c.rows);
    EXPECT_FALSE(c.points);
    EXPECT_FALSE(c.degree);
    EXPECT_FALSE(c.refit);
    EXPECT_TRUE(c.countsAsChange);
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        // Text vectors count from 0, points from 1.
        const auto k = static_cast<std::size_t>(i - 1);
        const bool inBlock = i >= 3 && i <= 5;
        EXPECT_EQ(s->XTexts[k], inBlock ? "" : before.XTexts[k]);
        EXPECT_EQ(s->YTexts[k], inBlock ? "" : before.YTexts[k]);
        EXPECT_EQ(s->Points.X(i), before.Points.X(i));
        EXPECT_EQ(s->Points.Y(i), before.Points.Y(i));
    }
    EXPECT_EQ(s->Points.CoefCount, before.Points.CoefCount);
    // The reading stops at the first of them, as at any empty cell.
    EXPECT_EQ(FirstUnreadCell(*s), (TableCell{1, 3}));
    // The block is cut to the table: columns 0 to 5 become 1 and 2, rows 7 to 99 become 7 and 8.
    // Row 6 just above must keep its text.
    EXPECT_EQ(EmptyCells(*s, {{0, 7}, {5, 99}}).rows, true);
    EXPECT_EQ(s->XTexts[6], "");
    EXPECT_EQ(s->YTexts[7], "");
    EXPECT_EQ(s->XTexts[5], before.XTexts[5]);
    // Refilled one by one: no fit until every cell reads again.
    const char* refill[][2] = {{"1", "62"}, {"2", "93"}, {"4", "-10"}, {"6", "122"}, {"8", "162"}};
    // The rows emptied above. Row 6 is missing because neither block covered it.
    const int rows[] = {3, 4, 5, 7, 8};
    for (std::size_t r = 0; r < std::size(rows); ++r)
        for (int col = 1; col <= 2; ++col) {
            const CellEdit edit = EditCell(*s, {col, rows[r]}, refill[r][col - 1]);
            // Of the ten edits, the first nine still leave an empty cell where the reading stops;
            // the y of row 8 fills the last gap and brings the refit.
            const bool last = r + 1 == std::size(rows) && col == 2;
            EXPECT_EQ(edit.changes.refit, last) << rows[r] << "," << col;
        }
    EXPECT_EQ(s->XTexts, before.XTexts);
    EXPECT_EQ(s->YTexts, before.YTexts);
}

TEST(CommandRules, OpenReplacesPointsTitlesAndColoursAndKeepsTheHeaders) {
    auto s = StartUp(true);
    s->XColumnHeader = "列";
    DataFileContent file = TwoPointFile();
    // A colour of the file's own, so that the check below shows it came from the file and not from
    // the state.
    file.Appearance.Colours.BackWall = clNavy;
    const Changes c = OpenData(*s, file);
    EXPECT_EQ(s->Points.ParamCount, 2);
    EXPECT_EQ(s->XTexts, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(s->Points.CoefCount, 2);  // lowered to what two points allow
    EXPECT_EQ(s->Appearance.Titles.Lines, (std::vector<std::string>{"題"}));
    EXPECT_EQ(s->Appearance.Titles.BottomAxis, "u");
    EXPECT_EQ(s->Appearance.Colours.BackWall, clNavy);
    EXPECT_EQ(s->XColumnHeader, "列");
    EXPECT_TRUE(c.titles && c.colours && c.points && c.rows && c.refit);
}

TEST(CommandRules, APasteInRowOneReplacesTheTableAnyOtherOverwrites) {
    auto replaced = StartUp(false);
    const Paste p = PasteColumns(*replaced, Block({1, 2, 3}, {5, 6, 7}), {1, 1});
    EXPECT_TRUE(p.replacedTable);
    EXPECT_EQ(replaced->Points.ParamCount, 3);
    EXPECT_EQ(replaced->YTexts, (std::vector<std::string>{"5", "6", "7"}));

    auto overwritten = StartUp(false);
    // Two rows from row 7 end exactly at row 8, the last one, so the table does not grow and no
    // old row is left below the block.
    const Paste q = PasteColumns(*overwritten, Block({1, 2}, {5, 6}), {1, 7});
    EXPECT_FALSE(q.replacedTable);
    EXPECT_EQ(overwritten->Points.ParamCount, 8);  // rows 7 and 8 overwritten
    EXPECT_EQ(q.oldRowsBelow, 0);
    EXPECT_EQ(overwritten->Points.Y(8), 6);

    auto grown = StartUp(false);
    // Three y values from row 7 need a row 9. No x was pasted for it, so its x is 0.
    const Paste r = PasteColumns(*grown, Block({1, 2, 3}, {}), {2, 7});
    EXPECT_EQ(grown->Points.ParamCount, 9);  // one row added
    EXPECT_EQ(grown->Points.X(9), 0);
    EXPECT_EQ(grown->Points.Y(9), 3);
    EXPECT_EQ(r.rowsPasted, 3u);
}

TEST(CommandRules, APasteKeepsTheUsersDegreeAndLeavesAConstantForALine) {
    auto s = StartUp(false);
    NewData(*s);  // a constant: both x are 0
    EXPECT_EQ(s->Points.CoefCount, 1);
    PasteColumns(*s, Block({1, 2, 3}, {1, 4, 9}), {1, 1});
    // The three different x would allow 3 coefficients, but the constant is raised just to a line,
    // not to the highest degree possible.
    EXPECT_EQ(s->Points.CoefCount, 2);
}

// Titles, colours and the header are first given values of their own, so a reset to the defaults
// would show. With both x at 0 the points allow just a constant, hence CoefCount 1.
TEST(CommandRules, NewLeavesTwoZeroPointsAndKeepsTitlesColoursAndHeaders) {
    auto s = StartUp(true);
    s->Appearance.Titles.Lines = {"a"};
    s->Appearance.Colours.Title = clRed;
    s->XColumnHeader = "x";
    const Changes c = NewData(*s);
    EXPECT_EQ(s->Points.ParamCount, 2);
    EXPECT_EQ(s->XTexts, (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(s->YTexts, (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(s->Points.CoefCount, 1);
    EXPECT_EQ(s->Appearance.Titles.Lines, (std::vector<std::string>{"a"}));
    EXPECT_EQ(s->Appearance.Colours.Title, clRed);
    EXPECT_EQ(s->XColumnHeader, "x");
    EXPECT_FALSE(c.refit);
}

TEST(CommandRules, ChangedTitlesBecomeTheColumnHeadersAsTheyStand) {
    auto s = StartUp(false);
    // A change in the main title alone is enough to copy both axis titles into the headers.
    SetTitles(*s, {{"題"}, "入力 x", "出力 y"});  // only the main title edited
    EXPECT_EQ(s->XColumnHeader, "入力 x");
    EXPECT_EQ(s->YColumnHeader, "出力 y");
    auto same = StartUp(false);
    // Setting the same titles is no change, so the header keeps its start-up text instead of
    // taking the axis title.
    SetTitles(*same, same->Appearance.Titles);
    EXPECT_EQ(same->XColumnHeader, kStartUpXColumnHeader);
}

}  // namespace
}  // namespace zorvell
