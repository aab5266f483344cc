// The working state and its data files: Open puts a file into the state,
// Save As writes the state with the tables' texts.

#include "io/state_file.h"
#include "io_test_support.h"

#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace zorvell {
namespace {

using test::FixturePath;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// The floating-point environment must be set before the fit, because the tests compare coefficient
// texts digit by digit and the fit has to run under the program's own settings. FitPolynomial
// works on Points in place and leaves the coefficients in Points.Coef.
std::unique_ptr<WorkingState> FittedStartUpState() {
    SetupFloatingPointEnvironment();
    auto state = std::make_unique<WorkingState>();
    FitPolynomial(state->Points);
    return state;
}

TEST(StateFile, SaveAsOfTheStartUpStateGivesTheExampleFile) {
    TempFolder folder;
    const auto fitted = FittedStartUpState();
    // The coefficients are handed over as texts beside the state. The comparison is byte for byte,
    // so a change in the fit, the number format or the start-up titles and colours makes this test
    // fail.
    WriteDataFile(folder.QPath("start.csv"), SaveAsState(*fitted, test::CoefficientTextsOf(*fitted)));
    EXPECT_EQ(ReadBytes(folder.Path("start.csv")), ReadBytes(FixturePath("startup.csv")));
}

TEST(StateFile, SaveAsTakesTheCellTextsAsTypedAndTheShownCoefficients) {
    auto state = FittedStartUpState();
    state->XTexts[1] = "2.50";  // as typed, not as the number's text
    // Changed after the fit and not fitted again, so "0.1" can appear below only if the save takes
    // the coefficient as it stands.
    state->Points.Coef[0] = 0.1L;
    const DataFileState s = SaveAsState(*state, test::CoefficientTextsOf(*state));
    ASSERT_EQ(s.XTexts.size(), 8u);
    // Index 1 is the second point: the text lists count from 0, while Points.X and Points.Y count
    // from 1. The number's own text would be "2.5", without the typed zero.
    EXPECT_EQ(s.XTexts[1], "2.50");
    EXPECT_EQ(s.YTexts[7], "162");
    ASSERT_EQ(s.CoefTexts.size(), 6u);  // A0 ... A5 at degree 5
    EXPECT_EQ(s.CoefTexts[0], "0.1");
    EXPECT_EQ(s.CoefTexts[5], FormatNumber(state->Points.Coef[5]));
    EXPECT_EQ(s.ProductVersion, ProductVersion);
}

TEST(StateFile, OpenPutsTheFileIntoTheStateAndKeepsTheRest) {
    auto state = std::make_unique<WorkingState>();
    // These values differ from the start-up state on purpose. The file holds the start-up example,
    // so each of them must be overwritten for the comparisons below to hold.
    state->Points.ParamCount = 3;
    state->Points.CoefCount = 2;
    state->Appearance.Titles.Lines = {"a", "b"};
    state->Appearance.Titles.BottomAxis = "x";
    state->Appearance.Colours.BackWall = clBlack;
    state->Modified = true;

    LoadDataFile(QString::fromStdString(FixturePath("startup.csv")), *state);

    // A fresh state serves as the expected content of the file.
    const WorkingState startUp;
    EXPECT_EQ(state->Points.ParamCount, 8);
    EXPECT_EQ(state->Points.CoefCount, 6);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(state->Points.X(i), startUp.Points.X(i)) << i;
        EXPECT_EQ(state->Points.Y(i), startUp.Points.Y(i)) << i;
    }
    EXPECT_EQ(state->Appearance.Titles.Lines, startUp.Appearance.Titles.Lines);
    EXPECT_EQ(state->Appearance.Titles.BottomAxis, startUp.Appearance.Titles.BottomAxis);
    EXPECT_EQ(state->Appearance.Titles.LeftAxis, startUp.Appearance.Titles.LeftAxis);
    EXPECT_TRUE(state->Appearance.Colours == startUp.Appearance.Colours);
    // The Open command clears Modified itself.
    EXPECT_TRUE(state->Modified);
}

TEST(StateFile, RefusedFileLeavesTheStateAsItWas) {
    TempFolder folder;
    WriteBytes(folder.Path("one.csv"), "[x]\r\n");  // no point count: one point, refused
    auto state = std::make_unique<WorkingState>();
    // A mark that the start-up sample does not have at this point, so a state that was reset or
    // partly filled would be noticed.
    state->Points.SetX(1, 42);
    EXPECT_THROW(LoadDataFile(folder.QPath("one.csv"), *state), DataFileError);
    // A file that cannot be found is reported by the same exception type as one whose content is
    // refused.
    EXPECT_THROW(LoadDataFile(folder.QPath("missing.csv"), *state), DataFileError);
    EXPECT_EQ(state->Points.ParamCount, 8);
    EXPECT_EQ(state->Points.X(1), 42);
    EXPECT_EQ(state->Appearance.Titles.Lines, WorkingState().Appearance.Titles.Lines);
}

TEST(StateFile, PlainNumberColumnsAreOfferedOnlyForAFileThatIsNoDataFile) {
    TempFolder folder;
    WriteBytes(folder.Path("plain.csv"), "x,y,z\r\n1,2,3\r\n4,5,6\r\n7,8,9\r\n");
    auto state = std::make_unique<WorkingState>();
    // Marks for the appearance: a data file replaces titles and colours, but number columns bring
    // only points, so both must still be there after ApplyPointColumns.
    state->Appearance.Colours.Title = 12345;
    state->Appearance.Titles.Lines = {"own"};
    // Open tells a file without "基本情報" apart from other refusals.
    EXPECT_THROW(LoadDataFile(folder.QPath("plain.csv"), *state), NotDataFileError);
    EXPECT_EQ(state->Points.ParamCount, 8);

    // Reading and applying are separate steps: the block is complete before the state is touched.
    // The line "x,y,z" counts as a heading, not as a row.
    const PointColumns block = ReadPointColumnsFile(folder.QPath("plain.csv"));
    EXPECT_EQ(block.columns, 3);
    ApplyPointColumns(block, *state);
    EXPECT_EQ(state->Points.ParamCount, 3);
    // Degree 5 of the sample is lowered to the 2 that three points allow.
    EXPECT_EQ(state->Points.CoefCount, 3);
    // The first two columns become X and Y; the third row, 7,8,9, gives 7 and 8.
    EXPECT_EQ(state->Points.X(3), 7);
    EXPECT_EQ(state->Points.Y(3), 8);
    EXPECT_TRUE(state->Modified);
    EXPECT_EQ(state->Appearance.Colours.Title, 12345u);
    EXPECT_EQ(state->Appearance.Titles.Lines, std::vector<std::string>{"own"});

    // A file of 1200 rows gives the first 1000.
    std::string rows;
    for (int i = 1; i <= 1200; ++i) rows += std::to_string(i) + "\t" + std::to_string(-i) + "\n";
    WriteBytes(folder.Path("long.txt"), rows);
    const PointColumns longBlock = ReadPointColumnsFile(folder.QPath("long.txt"));
    // The block reports all the rows of the file; the cut to kMaxPoints comes only when it is
    // applied.
    EXPECT_EQ(longBlock.rowCount, 1200u);
    ApplyPointColumns(longBlock, *state);
    EXPECT_EQ(state->Points.ParamCount, kMaxPoints);
    // Row i holds i and -i, so this value proves that the first rows were kept and not the last.
    EXPECT_EQ(state->Points.Y(kMaxPoints), -kMaxPoints);

    struct Refused {
        const char* name;
        const char* bytes;
    } refused[] = {
        {"one column", "1\n2\n3\n"},
        {"one row", "x y\n1 2\n"},
        {"a word", "1,2\n3,x\n"},
        {"empty", ""},
    };
    // "one row" has two lines, but the first is a heading, which leaves a single point. In "a
    // word" the x stands below a row of numbers, so it is no heading and the whole file is
    // refused, not just that row.
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        WriteBytes(folder.Path("other.csv"), r.bytes);
        EXPECT_THROW(ReadPointColumnsFile(folder.QPath("other.csv")), PointColumnsError);
    }
    EXPECT_THROW(ReadPointColumnsFile(folder.QPath("missing.csv")), DataFileError);
}

}  // namespace
}  // namespace zorvell
