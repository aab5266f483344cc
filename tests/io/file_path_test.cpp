// File names as bytes: a name that is no UTF-8 (code page 932 "\x82\xA0", as
// an old Windows disk or archive leaves it) is opened, read, refused and
// saved by exactly its bytes, and shown with those bytes as "\xNN".

#include "io/data_file.h"
#include "io/file_path.h"
#include "io/state_file.h"
#include "io_test_support.h"

#include <QString>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <string>

namespace zorvell {
namespace {

using test::FixturePath;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// "あ.csv" in code page 932: the bytes 82 A0 are no UTF-8.
const std::string kCp932Name = "\x82\xA0.csv";

// The names in a folder, as bytes.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

TEST(FilePath, KeepsTheBytesOfANameThatIsNoUtf8) {
    const FilePath path = FilePath::FromBytes("/tmp/" + kCp932Name);
    EXPECT_EQ(path.bytes(), "/tmp/\x82\xA0.csv");
    EXPECT_EQ(path.Shown(), "/tmp/\\x82\\xA0.csv");
    EXPECT_FALSE(path.ToQString().has_value());  // the toolkit's text would lose them

    const FilePath japanese(QStringLiteral("/tmp/電圧.csv"));
    EXPECT_EQ(japanese.bytes(), "/tmp/電圧.csv");
    EXPECT_EQ(japanese.Shown(), "/tmp/電圧.csv");
    EXPECT_EQ(japanese.ToQString(), QStringLiteral("/tmp/電圧.csv"));
    EXPECT_EQ(FilePath::FromBytes("a\nb").Shown(), "a\\x0Ab");
}

TEST(FilePath, DataFileWithSuchANameIsReadAndSavedByItsBytes) {
    TempFolder folder;
    const std::string bytesPath = folder.Path(kCp932Name);
    WriteBytes(bytesPath, ReadBytes(FixturePath("eight_points.csv")));
    const FilePath path = FilePath::FromBytes(bytesPath);

    auto state = std::make_unique<WorkingState>();
    LoadDataFile(path, *state);
    EXPECT_EQ(state->Points.ParamCount, 8);

    // Saved over itself: the same name, no second file beside it, the mode kept.
    ASSERT_EQ(::chmod(bytesPath.c_str(), 0640), 0);
    state->YTexts[0] = "81";  // Save As writes the texts
    WriteDataFile(path, SaveAsState(*state, test::CoefficientTextsOf(*state)));
    EXPECT_EQ(NamesIn(folder.Root()), std::set<std::string>{kCp932Name});
    struct stat info;
    ASSERT_EQ(::stat(bytesPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadDataFile(path).Y[0], 81);

    // With a second name the file is updated in place, also under this name.
    const std::string link = folder.Path("\x82\xA2.csv");
    ASSERT_EQ(::link(bytesPath.c_str(), link.c_str()), 0);
    state->YTexts[0] = "82";
    WriteDataFile(path, SaveAsState(*state, test::CoefficientTextsOf(*state)));
    EXPECT_EQ(ReadDataFile(FilePath::FromBytes(link)).Y[0], 82);
    EXPECT_EQ(NamesIn(folder.Root()), (std::set<std::string>{kCp932Name, "\x82\xA2.csv"}));

    // A new file gets exactly the name asked for.
    const std::string fresh = folder.Path("\x93\xFC.csv");
    WriteDataFile(FilePath::FromBytes(fresh), SaveAsState(*state, test::CoefficientTextsOf(*state)));
    EXPECT_EQ(ReadDataFile(FilePath::FromBytes(fresh)).ParamCount, 8);
}

TEST(FilePath, RefusalsShowTheBytesOfTheName) {
    TempFolder folder;
    const std::string root = folder.Root();
    struct Case {
        const char* name;
        std::string bytes;  // the file's content; empty: no file
        std::string message;
    };
    const Case cases[] = {
        {"missing", "", root + "/\\x82\\xA0.csv を開けません"},
        {"no data file", "a\tb\n1\tq\n",
         root + "/\\x82\\xA0.csv: このプログラムのデータファイルではありません ([基本情報] がありません)"},
        {"count out of range", test::Cp932Lines({"[基本情報]", "ﾊﾟﾗﾒｰﾀ数=1"}),
         root + "/\\x82\\xA0.csv: 2 行目: ﾊﾟﾗﾒｰﾀ数=1 は範囲外です (2 ～ 1000)"},
    };
    const std::string bytesPath = folder.Path(kCp932Name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(bytesPath.c_str());
        if (!c.bytes.empty()) WriteBytes(bytesPath, c.bytes);
        try {
            (void)ReadDataFile(FilePath::FromBytes(bytesPath));
            ADD_FAILURE() << "read";
        } catch (const DataFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The same text read as number columns names the file, the line and the reason.
    WriteBytes(bytesPath, "a\tb\n1\tq\n");
    try {
        (void)ReadPointColumnsFile(FilePath::FromBytes(bytesPath));
        ADD_FAILURE() << "read";
    } catch (const PointColumnsError& e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(std::string(e.what()), root + "/\\x82\\xA0.csv: 2 行目: 'q' は浮動小数点数ではありません");
    }
    // A save that cannot be made names the file the same way.
    try {
        WriteDataFile(FilePath::FromBytes(root + "/none/\x82\xA0.csv"),
                      SaveAsState(WorkingState{}, test::CoefficientTextsOf(WorkingState{})));
        ADD_FAILURE() << "written";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  root + "/none/\\x82\\xA0.csv に書き込めません\n保存先のフォルダーがありません");
    }
}

}  // namespace
}  // namespace zorvell
