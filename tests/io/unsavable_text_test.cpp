// Titles a data file cannot hold as they are: which characters code page 932
// lacks and what they become, where they are, and that after the titles are
// replaced by what the file gives back, writing and reading them loses nothing.

#include "io/data_file.h"
#include "io/profile_file.h"
#include "io/unsavable_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zorvell {

void PrintTo(const Cp932Miss& m, std::ostream* os) {
    *os << "{" << m.offset << ", " << m.length << ", \"" << m.stored << "\"}";
}

namespace {

TEST(Cp932Misses, NameEachCharacterTheCodePageLacksAndWhatItBecomes) {
    struct Case {
        const char* text;
        std::vector<Cp932Miss> misses;
    };
    const Case cases[] = {
        {"面積 [m²] µ", {{9, 2, "?"}, {13, 2, "?"}}},
        {"〜x", {{0, 3, "～"}}},  // a look-alike the code page has
        {"a\U000E0041b", {{1, 4, ""}}},  // a language tag is dropped
        {"x\xC3(", {{1, 1, "?"}}},  // a byte that is no UTF-8
        {"😀😀", {{0, 4, "?"}, {4, 4, "?"}}},
        // Everything the code page holds comes back whole.
        {"最小二乗法による近似式解析プログラム №1 ～ ｱｲｳ －∥ a\\~", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindCp932Misses(c.text), c.misses);
    }
}

DataFileState TwoPointState() {
    DataFileState s;
    s.ParamCount = 2;
    s.CoefCount = 2;
    s.XTexts = {"1", "2"};
    s.YTexts = {"3", "4"};
    s.CoefTexts = {"5", "6"};
    s.Appearance.Titles.Lines = {"最小二乗法", "面積 [m²] µ ²"};
    s.Appearance.Titles.BottomAxis = "〜x";
    s.Appearance.Titles.LeftAxis = "出力 y";
    return s;
}

TEST(UnsavableTexts, AreFoundWithTheirPlaceAndWhatTheFileKeeps) {
    DataFileState s = TwoPointState();
    const std::vector<UnsavableText> found = FindUnsavableTexts(s);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].place, UnsavableText::Place::TitleLine);
    EXPECT_EQ(found[0].line, 1);
    EXPECT_EQ(found[0].stored, "面積 [m?] ? ?");
    EXPECT_EQ(DescribeUnsavable(found[0]), "主題 2 行目: 「²」→「?」、「µ」→「?」");
    EXPECT_EQ(found[1].place, UnsavableText::Place::BottomAxisTitle);
    EXPECT_EQ(DescribeUnsavable(found[1]), "X軸ﾀｲﾄﾙ: 「〜」(U+301C)→「～」(U+FF5E)");

    s.Appearance.Titles.LeftAxis = " \"出力 y\" ";  // blanks and quotation marks around it
    const std::vector<UnsavableText> more = FindUnsavableTexts(s);
    ASSERT_EQ(more.size(), 3u);
    EXPECT_EQ(more[2].stored, "出力 y");
    EXPECT_EQ(DescribeUnsavable(more[2]),
              "Y軸ﾀｲﾄﾙ: 前後の空白・引用符や長すぎる部分は保存されません（保存後「出力 y」）");

    // A dropped character and a byte that is no UTF-8 show as what they are.
    s = TwoPointState();
    s.Appearance.Titles.Lines = {"a\U000E0041b\xFF"};
    const std::vector<UnsavableText> odd = FindUnsavableTexts(s);
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(DescribeUnsavable(odd[0]), "主題 1 行目: 「\U000E0041」(U+E0041)→なし、「\\xFF」→「?」");

    s = TwoPointState();
    s.Appearance.Titles.Lines = {std::string(3000, 'a'), "\x01"};
    const std::vector<UnsavableText> cut = FindUnsavableTexts(s);
    ASSERT_EQ(cut.size(), 2u);  // the control character is kept; the x title is not
    EXPECT_EQ(cut[0].stored, std::string(ProfileFile::kMaxValueBytes, 'a'));
    EXPECT_EQ(DescribeUnsavable(cut[0]),
              "主題 1 行目: 前後の空白・引用符や長すぎる部分は保存されません（保存後「" +
                  std::string(40, 'a') + "…」）");
    EXPECT_EQ(cut[1].place, UnsavableText::Place::BottomAxisTitle);
}

TEST(UnsavableTexts, TitlesAsStoredComeBackFromTheFileUnchanged) {
    DataFileState s = TwoPointState();
    s.Appearance.Titles.LeftAxis = "'µ' ";
    s.Appearance.Titles.Lines.push_back(std::string(1500, 'x') + "面" + std::string(1500, 'y'));
    UseStoredTexts(s, FindUnsavableTexts(s));
    EXPECT_EQ(s.Appearance.Titles.Lines[1], "面積 [m?] ? ?");
    EXPECT_EQ(s.Appearance.Titles.BottomAxis, "～x");
    EXPECT_EQ(s.Appearance.Titles.LeftAxis, "?");
    EXPECT_TRUE(FindUnsavableTexts(s).empty());

    ProfileFile file{FilePath()};
    WriteDataFile(file, s);
    const DataFileContent back = ReadDataFile(file);
    EXPECT_EQ(back.Appearance.Titles.Lines, s.Appearance.Titles.Lines);
    EXPECT_EQ(back.Appearance.Titles.BottomAxis, s.Appearance.Titles.BottomAxis);
    EXPECT_EQ(back.Appearance.Titles.LeftAxis, s.Appearance.Titles.LeftAxis);
}

}  // namespace
}  // namespace zorvell
