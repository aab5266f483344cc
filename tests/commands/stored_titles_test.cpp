// Save As of titles a data file cannot hold as they are: the file gets what
// it can hold, the state's titles become that (the headers that show them
// follow), Modified is cleared, and the step can be taken back; a failed
// write changes nothing.

#include "commands/appearance_commands.h"
#include "commands/edit_history.h"
#include "commands/stored_titles.h"
#include "io/data_file.h"
#include "io/profile_file.h"
#include "tests/io/io_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zorvell {
namespace {

const std::vector<std::string> kCoefTexts(21, "0");

std::unique_ptr<WorkingState> StateWithTitles(const ChartTitles& titles) {
    auto state = std::make_unique<WorkingState>();
    SetTitles(*state, titles);
    return state;
}

TEST(SaveWithStoredTitles, WritesWhatTheFileHoldsAndTheTitlesBecomeThat) {
    test::TempFolder folder;
    auto state = StateWithTitles({{"面積 [m²] µ", "二行目"}, "〜x", "出力 y"});
    const std::vector<UnsavableText> found = UnsavableTitles(*state);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(DescribeUnsavable(found[0]), "主題 1 行目: 「²」→「?」、「µ」→「?」");
    EXPECT_EQ(DescribeUnsavable(found[1]), "X軸ﾀｲﾄﾙ: 「〜」(U+301C)→「～」(U+FF5E)");
    ASSERT_TRUE(state->Modified);

    const Changes c = SaveWithStoredTitles(folder.QPath("titles.csv"), *state, kCoefTexts);
    EXPECT_TRUE(c.titles);
    EXPECT_TRUE(c.modified);
    EXPECT_FALSE(state->Modified);
    EXPECT_EQ(state->Appearance.Titles.Lines, (std::vector<std::string>{"面積 [m?] ?", "二行目"}));
    EXPECT_EQ(state->Appearance.Titles.BottomAxis, "～x");
    EXPECT_EQ(state->XColumnHeader, "～x");  // the header showed the axis title
    EXPECT_EQ(state->YColumnHeader, "出力 y");
    EXPECT_TRUE(UnsavableTitles(*state).empty());

    const DataFileContent file = ReadDataFile(folder.QPath("titles.csv"));
    EXPECT_EQ(file.Appearance.Titles.Lines, state->Appearance.Titles.Lines);
    EXPECT_EQ(file.Appearance.Titles.BottomAxis, state->Appearance.Titles.BottomAxis);
    EXPECT_EQ(file.Appearance.Titles.LeftAxis, state->Appearance.Titles.LeftAxis);
}

TEST(SaveWithStoredTitles, StartUpHeadersStayAsTheyAre) {
    test::TempFolder folder;
    auto state = std::make_unique<WorkingState>();
    state->Appearance.Titles.Lines = {"µ"};  // as a command that leaves the headers would set it
    SaveWithStoredTitles(folder.QPath("t.csv"), *state, kCoefTexts);
    EXPECT_EQ(state->Appearance.Titles.Lines, std::vector<std::string>{"?"});
    EXPECT_EQ(state->XColumnHeader, kStartUpXColumnHeader);
    EXPECT_EQ(state->YColumnHeader, kStartUpYColumnHeader);
}

TEST(SaveWithStoredTitles, AFailedWriteChangesNothing) {
    test::TempFolder folder;
    auto state = StateWithTitles({{"µ"}, "x²", "y"});
    const std::string path = folder.Path("no folder/t.csv");
    EXPECT_THROW(SaveWithStoredTitles(QString::fromStdString(path), *state, kCoefTexts), FileWriteError);
    EXPECT_EQ(state->Appearance.Titles.Lines, std::vector<std::string>{"µ"});
    EXPECT_EQ(state->Appearance.Titles.BottomAxis, "x²");
    EXPECT_EQ(state->XColumnHeader, "x²");
    EXPECT_TRUE(state->Modified);
}

TEST(SaveWithStoredTitles, IsOneStepThatUndoTakesBack) {
    test::TempFolder folder;
    auto state = StateWithTitles({{"µ"}, "x", "y"});
    EditHistory history(*state);
    const StateRecord before = history.Before();
    const Changes c = SaveWithStoredTitles(folder.QPath("t.csv"), *state, kCoefTexts);
    history.Record(QStringLiteral("保存できない文字の置き換え"), before, c);
    history.MarkSaved();
    ASSERT_TRUE(history.CanUndo());

    history.Undo();
    EXPECT_EQ(state->Appearance.Titles.Lines, std::vector<std::string>{"µ"});
    EXPECT_TRUE(state->Modified);  // the titles as typed are not what the file holds
    history.Redo();
    EXPECT_EQ(state->Appearance.Titles.Lines, std::vector<std::string>{"?"});
    EXPECT_FALSE(state->Modified);
}

}  // namespace
}  // namespace zorvell
