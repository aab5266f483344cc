// The data file: what a save writes, what an open reads back, which files
// are refused, and that a failed save leaves the old file as it was.

#include "io/data_file.h"
#include "io_test_support.h"

#include "core/fp_environment.h"
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

namespace zorvell {
namespace {

using test::Cp932Lines;
using test::FileSizeLimit;
using test::FixturePath;
using test::Hex;
using test::ReadBytes;
using test::ReadOnlyPath;
using test::TempFolder;
using test::ToHex;
using test::WriteBytes;

// The working state right after start-up: the sample points, degree 5 and
// the coefficients the result table shows for them.
DataFileState StartUpState() {
    DataFileState s;
    // 1.01 has no exact float form, yet the version key must come out as "1.01", which
    // SectionsAndKeysHaveTheirBytesAndOrder checks.
    s.ProductVersion = 1.01f;
    // The counts must agree with the number of texts below: eight for x, eight for y. CoefCount is
    // the degree plus one, so 6 here is written as "次数=5".
    s.ParamCount = 8;
    s.CoefCount = 6;
    s.Appearance.Titles.Lines = {"最小二乗法による近似式解析プログラム"};
    s.Appearance.Titles.BottomAxis = "入力 x";
    s.Appearance.Titles.LeftAxis = "出力 y";
    s.XTexts = {"-2", "0", "1", "2", "4", "5", "6", "8"};
    s.YTexts = {"80", "3", "62", "93", "-10", "28", "122", "162"};
    // Lowest power first: the first text is written under "0次" and the last under "5次".
    s.CoefTexts = {"-1.10120495313144", "91.9250395107449", "-1.16721159279743",
                   "-21.4368641024069", "5.42953019923425", "-0.358927106089294"};
    return s;
}

// Five points over a file that held eight, with a shorter title.
DataFileState FivePointState() {
    DataFileState s;
    s.ParamCount = 5;
    // Three coefficients mean degree 2.
    s.CoefCount = 3;
    s.Appearance.Titles.Lines = {"温度特性 改"};
    s.Appearance.Titles.BottomAxis = "温度 [℃]";
    s.Appearance.Titles.LeftAxis = "抵抗 [kΩ]";
    s.XTexts = {"1", "2", "3", "4", "5"};
    s.YTexts = {"0.5", "1.50", "2.5e0", " 3.5", "4.5"};  // written as numbers, not as typed
    s.CoefTexts = {"1", "2", "3"};
    return s;
}

// A profile filled from memory instead of from disk. Its name comes back at the start of the
// refusal messages that the tests below compare in full, so renaming it here means changing those
// texts too.
ProfileFile FromBytes(std::string_view bytes) {
    ProfileFile file(QStringLiteral("memory.csv"));
    file.Assign(bytes);
    return file;
}

DataFileContent ReadBytesAsDataFile(std::string_view bytes) { return ReadDataFile(FromBytes(bytes)); }

// Uses EXPECT and not ASSERT, so one run reports each field that differs and not just the first.
void ExpectSameContent(const DataFileContent& a, const DataFileContent& b) {
    EXPECT_EQ(a.ParamCount, b.ParamCount);
    EXPECT_EQ(a.CoefCount, b.CoefCount);
    EXPECT_EQ(a.Appearance.Titles.Lines, b.Appearance.Titles.Lines);
    EXPECT_EQ(a.Appearance.Titles.BottomAxis, b.Appearance.Titles.BottomAxis);
    EXPECT_EQ(a.Appearance.Titles.LeftAxis, b.Appearance.Titles.LeftAxis);
    EXPECT_TRUE(a.Appearance.Colours == b.Appearance.Colours);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.XTexts, b.XTexts);
    EXPECT_EQ(a.YTexts, b.YTexts);
}

// The message of the DataFileError the bytes raise, or "" when they are read.
std::string RefusalOf(std::string_view bytes) {
    // Only DataFileError counts as a refusal. An exception of another type passes through and
    // fails the calling test, so a reader that breaks in some other way cannot be mistaken for one
    // that refuses.
    try {
        (void)ReadBytesAsDataFile(bytes);
        return {};
    } catch (const DataFileError& e) {
        return e.what();
    }
}

// ---------------------------------------------------------------- writing

TEST(DataFileWrite, StartUpStateIntoANewFileGivesTheExampleBytes) {
    // The folder starts without start.csv, so nothing old is merged in and the result depends on
    // the state alone.
    TempFolder folder;
    WriteDataFile(folder.QPath("start.csv"), StartUpState());
    const std::string written = ReadBytes(folder.Path("start.csv"));
    const std::string expected = ReadBytes(FixturePath("startup.csv"));
    ASSERT_FALSE(expected.empty());
    // The decoded texts are compared first because a difference is readable there. The bytes below
    // decide: different bytes can decode to the same text, as 80 and A0 both become U+FFFD.
    EXPECT_EQ(DecodeCp932(written), DecodeCp932(expected));
    EXPECT_EQ(written, expected);
}

TEST(DataFileWrite, SectionsAndKeysHaveTheirBytesAndOrder) {
    ProfileFile file = FromBytes("");
    WriteDataFile(file, StartUpState());
    const std::string bytes = file.Bytes();

    // Every header and key as it must appear on disk, in file order.
    const std::string lines[] = {
        "[" + Hex("8A EE 96 7B 8F EE 95 F1") + "]",
        Hex("CA DE B0 BC DE AE DD") + "=1.01",
        Hex("CA DF D7 D2 B0 C0 90 94") + "=8",
        Hex("8E 9F 90 94") + "=5",
        Hex("8E E5 91 E8 8D 73 90 94") + "=1",
        Hex("8E E5 91 E8") + "0=",
        Hex("58 8E B2 C0 B2 C4 D9") + "=" + Hex("93 FC 97 CD 20 78"),
        Hex("59 8E B2 C0 B2 C4 D9") + "=" + Hex("8F 6F 97 CD 20 79"),
        "[" + Hex("90 46 8F EE 95 F1") + "]",
        Hex("B8 DE D7 C3 DE B0 BC AE DD 8A 4A 8E 6E 90 46") + "=65280",
        Hex("B8 DE D7 C3 DE B0 BC AE DD 8F 49 97 B9 90 46") + "=65535",
        Hex("8E E5 91 E8 90 46") + "=0",
        Hex("58 8E B2 C0 B2 C4 D9 90 46") + "=0",
        Hex("59 8E B2 C0 B2 C4 D9 90 46") + "=0",
        Hex("8E C0 91 AA 92 6C CC DF DB AF C4 90 46") + "=16711680",
        Hex("8C 76 8E 5A 92 6C CC DF DB AF C4 90 46") + "=255",
        Hex("B8 DE D7 CC 94 77 8C 69 90 46") + "=11862015",
        Hex("B8 DE D7 CC 8F B0 90 46") + "=11862015",
        Hex("B8 DE D7 CC 8D B6 95 C7 90 46") + "=11862015",
        "[" + Hex("93 FC 97 CD 78") + "]",
        Hex("87 82") + "1=-2",
        Hex("87 82") + "8=8",
        "[" + Hex("8F 6F 97 CD 79") + "]",
        Hex("87 82") + "1=80",
        Hex("87 82") + "8=162",
        "[" + Hex("8D C5 8F AC 93 F1 8F E6 96 40 82 C9 82 E6 82 E9 89 F0 41 6E") + "]",
        "0" + Hex("8E 9F") + "=-1.10120495313144",
        "5" + Hex("8E 9F") + "=-0.358927106089294",
    };
    // Offset just past the last line found; 0 means that none has been found yet.
    std::size_t from = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(ToHex(line));
        // The leading "\n" ties a match to the start of a line. The end is left open, which lets
        // the title be listed as just its key and "0=". Searching on from the previous match is
        // what checks the order: a line that stands earlier in the file is not found.
        const std::size_t at = bytes.find("\n" + line, from == 0 ? 0 : from - 1);
        // The very first line has no "\n" before it, so it is matched against the start of the
        // file instead.
        const bool first = from == 0 && bytes.starts_with(line);
        // Must stop here on a miss: npos + 1 wraps to 0, and the next search would begin near the
        // top again and accept lines out of order.
        ASSERT_TRUE(first || at != std::string::npos) << "missing or out of order";
        // The section header is 10 bytes, so `from` becomes 10. With CR at 10 and LF at 11, the
        // version line right after it gives at = 11, and its 12 bytes move `from` to 11 + 1 + 12 =
        // 24.
        from = first ? line.size() : at + 1 + line.size();
    }
}

TEST(DataFileWrite, EveryLineEndsInCrLf) {
    ProfileFile file = FromBytes("");
    WriteDataFile(file, StartUpState());
    const std::string bytes = file.Bytes();
    // Needed beside the loop, which would pass on output that holds no line feed at all.
    ASSERT_TRUE(bytes.ends_with("\r\n"));
    // Searching the raw bytes is sound in code page 932: the second byte of a double-byte
    // character is 0x40 or above, so a 0x0A is a real line feed.
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        ASSERT_EQ(bytes[at - 1], '\r') << "at byte " << at;
}

TEST(DataFileWrite, OverAFileWithMorePointsUpdatesItAndKeepsTheRest) {
    // The file holds eight points, a two-line title, a key and a section of
    // its own and no version key: everything the save does not write stays.
    TempFolder folder;
    const std::string path = folder.Path("eight.csv");
    // Works on a copy, as the save changes the file in place and the fixture must stay the same
    // for the other tests that read it.
    WriteBytes(path, ReadBytes(FixturePath("eight_points.csv")));

    WriteDataFile(folder.QPath("eight.csv"), FivePointState());
    const std::string written = ReadBytes(path);
    const std::string expected = ReadBytes(FixturePath("eight_points_saved_five.csv"));
    EXPECT_EQ(DecodeCp932(written), DecodeCp932(expected));
    EXPECT_EQ(written, expected);

    // Only "№1" … "№5" count; the surplus title line is not read either.
    const DataFileContent c = ReadDataFile(folder.QPath("eight.csv"));
    EXPECT_EQ(c.ParamCount, 5);
    EXPECT_EQ(c.CoefCount, 3);
    EXPECT_EQ(c.Appearance.Titles.Lines, std::vector<std::string>{"温度特性 改"});
    EXPECT_EQ(c.XTexts, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // The y texts of FivePointState come back in the program's number format: "1.50" as "1.5",
    // "2.5e0" as "2.5", and " 3.5" without its blank.
    EXPECT_EQ(c.YTexts, (std::vector<std::string>{"0.5", "1.5", "2.5", "3.5", "4.5"}));
}

TEST(DataFileWrite, TitleWithoutLinesWritesACountOfZero) {
    DataFileState s = StartUpState();
    s.Appearance.Titles.Lines.clear();
    ProfileFile file = FromBytes("");
    WriteDataFile(file, s);
    const std::string bytes = file.Bytes();
    // The line breaks on both sides pin the whole line, so a count such as 01 or 10 would not
    // match.
    EXPECT_NE(bytes.find(EncodeCp932("\r\n主題行数=0\r\n")), std::string::npos);
    EXPECT_EQ(bytes.find(EncodeCp932("\r\n主題0=")), std::string::npos);
    // A written count of 0 gives no lines. That differs from a missing count key, which gives one
    // empty line (see MissingKeysGiveTheirDefaults).
    EXPECT_TRUE(ReadDataFile(file).Appearance.Titles.Lines.empty());
}

TEST(DataFileWrite, NumbersAreWrittenAsTheProgramPrintsThem) {
    struct Case {
        const char* cell;
        const char* written;
    };
    // Output has at most 15 significant digits, so the 19 digits of the first case are rounded to
    // ...346. Trailing zeros go, a capital E marks the exponent, and small values switch to it
    // between 0.0001 and 1E-5.
    const Case cases[] = {
        {"0.1234567890123456789", "0.123456789012346"},
        {"2.50", "2.5"},
        {"1e3", "1000"},
        {" -7 ", "-7"},
        {"1E-5", "1E-5"},
        {"0.0001", "0.0001"},
        {"1.5e20", "1.5E20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        DataFileState s = StartUpState();
        // The same cell goes into a point and into a coefficient, so both sections are held to one
        // number format.
        s.XTexts[0] = c.cell;
        s.CoefTexts[0] = c.cell;
        ProfileFile file = FromBytes("");
        WriteDataFile(file, s);
        // ReadString gives the text as stored. Reading it as a number would hide a difference such
        // as "2.50" against "2.5".
        EXPECT_EQ(file.ReadString("入力x", "№1", {}), c.written);
        EXPECT_EQ(file.ReadString("最小二乗法による解An", "0次", {}), c.written);
    }
}

TEST(DataFileWrite, ColoursAreWrittenAsDecimalIntegers) {
    DataFileState s = StartUpState();
    // 0x123456 is 1193046 in decimal, the text expected below.
    s.Appearance.Colours.GradientStart = 0x123456;
    s.Appearance.Colours.LeftWall = 0xFFFFFFFF;  // any 32 bits go through
    ProfileFile file = FromBytes("");
    WriteDataFile(file, s);
    EXPECT_EQ(file.ReadString("色情報", "ｸﾞﾗﾃﾞｰｼｮﾝ開始色", {}), "1193046");
    // The file holds signed 32-bit integers, so 0xFFFFFFFF is written as -1. The last check shows
    // that reading turns it back into the same 32 bits.
    EXPECT_EQ(file.ReadString("色情報", "ｸﾞﾗﾌ左壁色", {}), "-1");
    EXPECT_EQ(ReadDataFile(file).Appearance.Colours, s.Appearance.Colours);
}

TEST(DataFileWrite, TextThatIsNotANumberStopsTheSaveBeforeTheFileChanges) {
    struct Case {
        const char* name;
        int row;  // 0: coefficient row 1
        bool y;
        const char* text;
        const char* message;
    };
    // The message quotes the cell between single quotes, so an empty cell shows as ''. The
    // coefficient case matters because that section is the last in the file: converting and
    // writing side by side would already have changed the points.
    const Case cases[] = {
        {"empty cell", 3, false, "", "'' は浮動小数点数ではありません"},
        {"letters", 1, true, "abc", "'abc' は浮動小数点数ではありません"},
        {"decimal comma", 5, true, "1,5", "'1,5' は浮動小数点数ではありません"},
        {"bad coefficient", 0, false, "1.0.0", "'1.0.0' は浮動小数点数ではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.Path("data.csv");
        const std::string old = ReadBytes(FixturePath("eight_points.csv"));
        WriteBytes(path, old);

        DataFileState s = StartUpState();
        // Rows count from 1, so {5, true} is YTexts[4]; row 0 picks the first coefficient,
        // whatever `y` says. All three branches are lvalues of one type, so `cell` refers into `s`
        // and the assignment below changes the state that is saved.
        std::string& cell = c.row == 0 ? s.CoefTexts[0] : c.y ? s.YTexts[c.row - 1] : s.XTexts[c.row - 1];
        cell = c.text;
        try {
            WriteDataFile(folder.QPath("data.csv"), s);
            ADD_FAILURE() << "saved";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(ReadBytes(path), old);

        // Nor is a new file created.
        EXPECT_THROW(WriteDataFile(folder.QPath("new.csv"), s), ConversionError);
        // Not even an empty file may be left: all texts have to be converted before the target is
        // created.
        EXPECT_FALSE(std::filesystem::exists(folder.Path("new.csv")));
    }
}

TEST(DataFileWrite, NumberBeyondADoubleStopsTheSaveWithAnOverflow) {
    TempFolder folder;
    DataFileState s = StartUpState();
    // 1e400 is a valid number in the extended range but above the largest double, about 1.8e308.
    // So it passes the parser and fails when narrowed, which is why an overflow is expected and
    // not a ConversionError. In a file being read, the same text counts as 0 instead.
    s.YTexts[7] = "1e400";
    try {
        WriteDataFile(folder.QPath("data.csv"), s);
        ADD_FAILURE() << "saved";
    } catch (const FloatingPointError& e) {
        EXPECT_EQ(e.fault(), FloatingPointFault::Overflow);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path("data.csv")));
}

TEST(DataFileWrite, FewerTextsThanTheCountIsAProgrammingError) {
    DataFileState s = StartUpState();
    // Leaves five texts for a CoefCount of 6. The counts come from the program and not from the
    // user, hence std::invalid_argument and not one of the errors a user gets to see.
    s.CoefTexts.pop_back();
    ProfileFile file = FromBytes("");
    EXPECT_THROW(WriteDataFile(file, s), std::invalid_argument);
}

// Expects the save to raise the write error with the cause on its second
// line, and leave `path` holding `old`.
void ExpectSaveRefused(const std::string& path, const std::string& old, std::string_view cause) {
    // Only FileWriteError is caught, so a save that fails with another type fails the test. The
    // file is compared after the try block and so is checked even when the save wrongly went
    // through.
    try {
        WriteDataFile(QString::fromStdString(path), StartUpState());
        ADD_FAILURE() << "saved";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), path + " に書き込めません\n" + std::string(cause));
    }
    EXPECT_EQ(ReadBytes(path), old);
}

TEST(DataFileWrite, FailedWriteLeavesTheOldFileByteForByte) {
    TempFolder folder;
    const std::string path = folder.Path("data.csv");
    const std::string old = ReadBytes(FixturePath("eight_points.csv"));
    // Has to happen before the limit is set, since this content is about twice as large as the
    // limit allows.
    WriteBytes(path, old);
    // The disk refuses the new content halfway, for root too.
    const FileSizeLimit limit(old.size() / 2);
    ExpectSaveRefused(path, old, "ファイルの大きさが上限を超えます");
}

TEST(DataFileWrite, PathThatCannotHoldAFileRaisesTheWriteError) {
    TempFolder folder;
    WriteBytes(folder.Path("plain"), "x");
    // The first path needs the regular file "plain" to be a folder; the second is a folder itself.
    // Neither can be made to work by creating something.
    for (const std::string& path : {folder.Path("plain") + "/data.csv", folder.Root()}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(WriteDataFile(QString::fromStdString(path), StartUpState()), FileWriteError);
    }
}

// A read-only file, and a writable file in a read-only folder: the save is
// refused and the file keeps its bytes.
TEST(DataFileWrite, ReadOnlyFileOrFolderIsLeftAsItWas) {
    for (const bool lockFolder : {false, true}) {
        SCOPED_TRACE(lockFolder ? "read-only folder" : "read-only file");
        TempFolder folder;
        // The file gets a subfolder of its own, so that locking the folder leaves the temporary
        // root alone and the listing below shows only what the save left there.
        const std::string sub = folder.Path("place");
        std::filesystem::create_directory(sub);
        const std::string path = sub + "/data.csv";
        const std::string old = ReadBytes(FixturePath("eight_points.csv"));
        WriteBytes(path, old);
        {
            // Lives only in this block: the lock must be gone before the checks below, which test
            // that the place is writable again.
            const ReadOnlyPath readOnly(lockFolder ? sub : path);
            // Stops if the path could not be made read-only; the save would then succeed for a
            // reason that has nothing to do with the code under test.
            ASSERT_TRUE(readOnly.Holds());
            // Root meets a read-only mount, anybody else the mode bits.
            ExpectSaveRefused(
                path, old,
                geteuid() == 0 ? "読み取り専用のファイルシステムにあります" : "書き込む権限がありません");
        }
        // Nothing was left beside the file, and the place is writable again.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(sub))
            names.push_back(entry.path().filename().string());
        // A temporary file that a refused save forgot to remove would show up as a second name.
        EXPECT_EQ(names, std::vector<std::string>{"data.csv"});
        // For root, access() ignores the mode bits but still fails on a read-only mount, so this
        // notices a mount left behind as well as a mode not restored.
        EXPECT_EQ(access(path.c_str(), W_OK), 0);
    }
}

// ---------------------------------------------------------------- reading

TEST(DataFileRead, FileOfTheProgramReadsAsWritten) {
    const DataFileContent c = ReadDataFile(QString::fromStdString(FixturePath("eight_points.csv")));
    EXPECT_EQ(c.ParamCount, 8);
    // The coefficient count is the degree plus one, so this file has degree 3.
    EXPECT_EQ(c.CoefCount, 4);
    EXPECT_EQ(c.Appearance.Titles.Lines, (std::vector<std::string>{"温度特性", "第2ロット"}));
    EXPECT_EQ(c.Appearance.Titles.BottomAxis, "温度 [℃]");  // its key is spelt "x軸ﾀｲﾄﾙ"
    EXPECT_EQ(c.Appearance.Titles.LeftAxis, "抵抗 [Ω]");
    // Each of the ten values differs from its default in MissingKeysGiveTheirDefaults, so a key
    // that was not found would be noticed. The two series even have each other's default.
    ChartColours colours;
    colours.GradientStart = 16777215;
    colours.GradientEnd = 12632256;
    colours.Title = 128;
    colours.BottomAxis = 32768;
    colours.LeftAxis = 8388608;
    colours.ActualSeries = 255;
    colours.CalculatedSeries = 16711680;
    colours.BackWall = 16777215;
    colours.BottomWall = 12632256;
    colours.LeftWall = 8421504;
    EXPECT_EQ(c.Appearance.Colours, colours);
    // Sections "[入力X]" and "[出力Y]" are found whatever the case.
    ASSERT_EQ(c.X.size(), 8u);
    // These two sizes are asserted because the loop below indexes both lists.
    ASSERT_EQ(c.Y.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.X[i], 10.0L * (i + 1));
        // Each value is a double, held as an extended real.
        const double y[] = {1.1, 2.2, 3.3, 4.4, 5.5, 6.6, 7.7, 8.8};
        EXPECT_EQ(c.Y[i], static_cast<long double>(y[i]));
        EXPECT_EQ(c.YTexts[i], FormatNumber(static_cast<long double>(y[i])));
    }
    EXPECT_EQ(c.XTexts[0], "10");
    EXPECT_EQ(c.YTexts[0], "1.1");
}

TEST(DataFileRead, MissingKeysGiveTheirDefaults) {
    const DataFileContent c = ReadBytesAsDataFile(Cp932Lines({"[基本情報]", "ﾊﾟﾗﾒｰﾀ数=2"}));
    EXPECT_EQ(c.ParamCount, 2);
    // The default degree is 1, which makes two coefficients.
    EXPECT_EQ(c.CoefCount, 2);
    // The default title count is 1, and the missing line itself reads as empty.
    EXPECT_EQ(c.Appearance.Titles.Lines, std::vector<std::string>{""});
    EXPECT_EQ(c.Appearance.Titles.BottomAxis, "入力 x");
    EXPECT_EQ(c.Appearance.Titles.LeftAxis, "出力 y");
    // The braces fill the members in the order of their declaration, so reordering ChartColours
    // changes what these numbers mean.
    const ChartColours defaults{0x00FF00, 0x00FFFF, 0,        0,        0,
                                0xFF0000, 0x0000FF, 11862015, 11862015, 11862015};
    EXPECT_EQ(c.Appearance.Colours, defaults);
    EXPECT_EQ(c.X, (std::vector<long double>{0, 0}));
    EXPECT_EQ(c.Y, (std::vector<long double>{0, 0}));
    EXPECT_EQ(c.XTexts, (std::vector<std::string>{"0", "0"}));
}

TEST(DataFileRead, ValuesInTheirForms) {
    // Each line tries one spelling of a value. Those that cannot be read fall back to the key's
    // default, or to 0 for a point, and do not refuse the file.
    const DataFileContent c = ReadBytesAsDataFile(Cp932Lines({
        "[基本情報]",
        "ﾊﾟﾗﾒｰﾀ数= 8",
        "次数=$3",
        "主題行数=3",
        "主題0=\"引用符\"",
        "主題2='  blanks kept inside  '",
        "X軸ﾀｲﾄﾙ=",
        "[色情報]",
        "ｸﾞﾗﾃﾞｰｼｮﾝ開始色=$FF",
        "ｸﾞﾗﾃﾞｰｼｮﾝ終了色=xFF",
        "主題色=0xFF",
        "X軸ﾀｲﾄﾙ色=0XFF",
        "Y軸ﾀｲﾄﾙ色=$FFFFFFFF",
        "実測値ﾌﾟﾛｯﾄ色=red",
        "計算値ﾌﾟﾛｯﾄ色=12abc",
        "ｸﾞﾗﾌ背景色=-$FF",
        "ｸﾞﾗﾌ床色=",
        "[入力x]",
        "№1=1,5",
        "№2=1.5E2",
        "№3=0.1",
        "№4=\"-2\"",
        "№5=",
        "№6=1e400",
        "[出力y]",
        "№1= 7 ",
        "№7=-0.000012345",
    }));
    EXPECT_EQ(c.ParamCount, 8);
    // "$3" is hexadecimal 3, so the count is 3 + 1.
    EXPECT_EQ(c.CoefCount, 4);
    // One pair of double or single quotes is taken off, and blanks inside it stay. The middle line
    // has no key and reads as empty, but still takes its place among the three.
    EXPECT_EQ(c.Appearance.Titles.Lines, (std::vector<std::string>{"引用符", "", "  blanks kept inside  "}));
    EXPECT_EQ(c.Appearance.Titles.BottomAxis, "");  // empty, not the default
    EXPECT_EQ(c.Appearance.Titles.LeftAxis, "出力 y");

    // "$", "x", "0x" and "0X" all introduce hexadecimal digits, so the first four colours are the
    // same 255.
    EXPECT_EQ(c.Appearance.Colours.GradientStart, 255u);
    EXPECT_EQ(c.Appearance.Colours.GradientEnd, 255u);
    EXPECT_EQ(c.Appearance.Colours.Title, 255u);
    EXPECT_EQ(c.Appearance.Colours.BottomAxis, 255u);
    // Eight hexadecimal digits fill all 32 bits: as a signed integer this is -1, and as a colour
    // 0xFFFFFFFF again.
    EXPECT_EQ(c.Appearance.Colours.LeftAxis, 0xFFFFFFFFu);
    // "red", "12abc", "-$FF" and the empty value are no integers. Trailing letters are not cut
    // off, and a sign may not stand before a hexadecimal number.
    EXPECT_EQ(c.Appearance.Colours.ActualSeries, 0xFF0000u);  // defaults
    EXPECT_EQ(c.Appearance.Colours.CalculatedSeries, 0x0000FFu);
    EXPECT_EQ(c.Appearance.Colours.BackWall, 11862015u);
    EXPECT_EQ(c.Appearance.Colours.BottomWall, 11862015u);

    // In order: "1,5" is no number and gives 0, 1.5E2 gives 150, the quotes around -2 are removed,
    // an empty value gives 0, 1e400 does not fit a double and gives 0, and the last two have no
    // key.
    EXPECT_EQ(c.XTexts, (std::vector<std::string>{"0", "150", "0.1", "-2", "0", "0", "0", "0"}));
    EXPECT_EQ(c.X[2], static_cast<long double>(0.1));  // a double, not 0.1L
    EXPECT_NE(c.X[2], 0.1L);
    EXPECT_EQ(c.YTexts, (std::vector<std::string>{"7", "0", "0", "0", "0", "0", "-1.2345E-5", "0"}));
}

// A file edited by hand often has blanks around a value; they are dropped
// before the value is read, quotes are taken off after that.
TEST(DataFileRead, BlanksAroundValuesAreDropped) {
    struct Case {
        const char* section;
        const char* line;  // comes first in its section, so it counts
        // A plain function pointer, so the lambdas below must not capture anything; one that did
        // would not convert to it.
        std::string (*field)(const DataFileContent&);
        const char* expected;
    };
    const auto params = [](const DataFileContent& c) { return std::to_string(c.ParamCount); };
    // Turns the count back into the degree, so the expected text is the number that stands in the
    // line.
    const auto degree = [](const DataFileContent& c) { return std::to_string(c.CoefCount - 1); };
    // at() throws when there are no lines, where [] would read past the end.
    const auto title = [](const DataFileContent& c) { return c.Appearance.Titles.Lines.at(0); };
    const auto bottom = [](const DataFileContent& c) { return c.Appearance.Titles.BottomAxis; };
    const auto left = [](const DataFileContent& c) { return c.Appearance.Titles.LeftAxis; };
    const auto start = [](const DataFileContent& c) {
        return std::to_string(c.Appearance.Colours.GradientStart);
    };
    const auto x1 = [](const DataFileContent& c) { return c.XTexts.at(0); };
    const Case cases[] = {
        {"基本情報", "ﾊﾟﾗﾒｰﾀ数=8 ", params, "8"},
        {"基本情報", "ﾊﾟﾗﾒｰﾀ数 = 8", params, "8"},
        {"基本情報", "ﾊﾟﾗﾒｰﾀ数=\t8\t", params, "8"},
        {"基本情報", "次数=5 ", degree, "5"},
        {"基本情報", "次数= 3\t", degree, "3"},
        {"基本情報", "主題0=  題名  ", title, "題名"},
        {"基本情報", "主題0=　題名　", title, "　題名　"},  // a full-width space is no blank
        {"基本情報", "主題0= '  題名  ' ", title, "  題名  "},
        {"基本情報", "X軸ﾀｲﾄﾙ = 入力 x ", bottom, "入力 x"},
        {"基本情報", "Y軸ﾀｲﾄﾙ=\t\t", left, ""},
        {"色情報", "ｸﾞﾗﾃﾞｰｼｮﾝ開始色= $FF ", start, "255"},
        {"入力x", "№1=\t1.5 ", x1, "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string bytes = Cp932Lines({std::string("[") + c.section + "]", c.line});
        // A line of another section needs the basic header after it, so that the counts appended
        // next land in the basic section. A basic line is already in the right place.
        if (std::string_view(c.section) != "基本情報") bytes += Cp932Lines({"[基本情報]"});
        // These come after the line under test on purpose, since the first of two equal keys
        // counts. For "ﾊﾟﾗﾒｰﾀ数=8 " the result is therefore 8; a 2 would mean that the line was not
        // recognised.
        bytes += Cp932Lines({"ﾊﾟﾗﾒｰﾀ数=2", "主題行数=1"});
        EXPECT_EQ(c.field(ReadBytesAsDataFile(bytes)), c.expected);
    }
}

TEST(DataFileRead, LongTitleLineComesBackCut) {
    std::string kana;
    for (int i = 0; i < 1024; ++i) kana += "あ";  // 2048 bytes in the file
    const DataFileContent c = ReadBytesAsDataFile(Cp932Lines({
        "[基本情報]",
        "ﾊﾟﾗﾒｰﾀ数=2",
        "主題行数=2",
        "主題0=" + std::string(2048, 'T'),
        "主題1=" + kana,
    }));
    ASSERT_EQ(c.Appearance.Titles.Lines.size(), 2u);
    // A value keeps at most 2047 bytes, so one of the 2048 letters is lost.
    EXPECT_EQ(c.Appearance.Titles.Lines[0], std::string(2047, 'T'));
    // 2047 bytes would end inside the 1024th character, so the cut drops it whole and leaves 1023
    // characters, or 2046 bytes in the file. The substr counts UTF-8 bytes, three for each
    // character.
    EXPECT_EQ(c.Appearance.Titles.Lines[1], kana.substr(0, 1023 * std::string("あ").size()));
}

TEST(DataFileRead, VersionKeyDoesNotMatter) {
    const std::string file = ReadBytes(FixturePath("startup.csv"));
    // Includes the line break, so erasing it removes the line without leaving a blank one.
    const std::string version = EncodeCp932("ﾊﾞｰｼﾞｮﾝ=1.01\r\n");
    const std::size_t at = file.find(version);
    // Without a match the erase below would throw, and the failure would not say that the fixture
    // lacks this line.
    ASSERT_NE(at, std::string::npos);
    std::string without = file;
    without.erase(at, version.size());
    std::string other = file;
    other.replace(at, version.size(), EncodeCp932("ﾊﾞｰｼﾞｮﾝ=九十九\r\n"));

    const DataFileContent c = ReadBytesAsDataFile(file);
    ExpectSameContent(ReadBytesAsDataFile(without), c);
    ExpectSameContent(ReadBytesAsDataFile(other), c);
    EXPECT_EQ(c.ParamCount, 8);
    EXPECT_EQ(c.CoefCount, 6);
    EXPECT_EQ(c.YTexts[7], "162");
}

TEST(DataFileRead, CountsOutsideTheLimitsRefuseTheFile) {
    struct Case {
        std::vector<std::string> basic;  // lines of "基本情報"
        const char* refusal;  // "" when the file is read
    };
    // The limits are tried on both sides: 2 to 1000 points, degree 0 to 20, and at most 10000
    // title lines. The title count has no lower limit; 0 and -3 are both accepted. A hexadecimal
    // count is reported by its signed value, so $FFFFFFFF appears as -1.
    const Case cases[] = {
        {{"ﾊﾟﾗﾒｰﾀ数=2"}, ""},
        {{"ﾊﾟﾗﾒｰﾀ数=1000"}, ""},
        {{"ﾊﾟﾗﾒｰﾀ数=1"}, "memory.csv: 2 行目: ﾊﾟﾗﾒｰﾀ数=1 は範囲外です (2 ～ 1000)"},
        // A missing or unreadable count is named as such, not by its default,
        // and the file and the line of the count are named.
        {{}, "memory.csv: ﾊﾟﾗﾒｰﾀ数 がありません"},
        {{"ﾊﾟﾗﾒｰﾀ数=many"}, "memory.csv: 2 行目: ﾊﾟﾗﾒｰﾀ数 が整数ではありません"},
        {{"ﾊﾟﾗﾒｰﾀ数="}, "memory.csv: 2 行目: ﾊﾟﾗﾒｰﾀ数 が整数ではありません"},
        {{"ﾊﾟﾗﾒｰﾀ数=1.5"}, "memory.csv: 2 行目: ﾊﾟﾗﾒｰﾀ数 が整数ではありません"},
        {{"次数=3", "", "; note", "ﾊﾟﾗﾒｰﾀ数=1.5"}, "memory.csv: 5 行目: ﾊﾟﾗﾒｰﾀ数 が整数ではありません"},
        {{"ﾊﾟﾗﾒｰﾀ数=2", "次数=abc"}, ""},  // a default that fits is used
        {{"ﾊﾟﾗﾒｰﾀ数=1001"}, "memory.csv: 2 行目: ﾊﾟﾗﾒｰﾀ数=1001 は範囲外です (2 ～ 1000)"},
        {{"ﾊﾟﾗﾒｰﾀ数=-5"}, "memory.csv: 2 行目: ﾊﾟﾗﾒｰﾀ数=-5 は範囲外です (2 ～ 1000)"},
        {{"ﾊﾟﾗﾒｰﾀ数=$FFFFFFFF"}, "memory.csv: 2 行目: ﾊﾟﾗﾒｰﾀ数=-1 は範囲外です (2 ～ 1000)"},
        {{"ﾊﾟﾗﾒｰﾀ数=2", "次数=0"}, ""},
        {{"ﾊﾟﾗﾒｰﾀ数=2", "次数=20"}, ""},
        {{"ﾊﾟﾗﾒｰﾀ数=2", "次数=21"}, "memory.csv: 3 行目: 次数=21 は範囲外です (0 ～ 20)"},
        {{"ﾊﾟﾗﾒｰﾀ数=2", "次数=-1"}, "memory.csv: 3 行目: 次数=-1 は範囲外です (0 ～ 20)"},
        {{"ﾊﾟﾗﾒｰﾀ数=0", "次数=99"},
         "memory.csv: 2 行目: ﾊﾟﾗﾒｰﾀ数=0 は範囲外です (2 ～ 1000)"},  // first key first
        {{"ﾊﾟﾗﾒｰﾀ数=2", "主題行数=10000"}, ""},
        {{"ﾊﾟﾗﾒｰﾀ数=2", "主題行数=10001"}, "memory.csv: 3 行目: 主題行数=10001 は範囲外です (10000 以下)"},
        {{"ﾊﾟﾗﾒｰﾀ数=2", "主題行数=2147483647"},
         "memory.csv: 3 行目: 主題行数=2147483647 は範囲外です (10000 以下)"},
        {{"ﾊﾟﾗﾒｰﾀ数=2", "主題行数=0"}, ""},
        {{"ﾊﾟﾗﾒｰﾀ数=2", "主題行数=-3"}, ""},
    };
    for (const Case& c : cases) {
        std::string bytes = Cp932Lines({"[基本情報]"});
        for (const std::string& line : c.basic) bytes += EncodeCp932(line) + "\r\n";
        SCOPED_TRACE(DecodeCp932(bytes));
        EXPECT_EQ(RefusalOf(bytes), c.refusal);
    }
}

TEST(DataFileRead, TitleCountDecidesTheLines) {
    struct Case {
        const char* count;
        std::size_t lines;
    };
    // A negative count acts like 0. With 10000 the list has its full length although only one line
    // has a key.
    for (const Case& c : {Case{"0", 0}, Case{"-3", 0}, Case{"2", 2}, Case{"10000", 10000}}) {
        SCOPED_TRACE(c.count);
        const DataFileContent content = ReadBytesAsDataFile(
            Cp932Lines({"[基本情報]", "ﾊﾟﾗﾒｰﾀ数=2", std::string("主題行数=") + c.count, "主題1=second"}));
        ASSERT_EQ(content.Appearance.Titles.Lines.size(), c.lines);
        // Title keys count from 0, so "主題1" is the second line. With a count of 0 or below there
        // is no such element to look at.
        if (c.lines >= 2) {
            EXPECT_EQ(content.Appearance.Titles.Lines[1], "second");
        }
    }
}

// Files of other programs and other encodings are told apart from a
// damaged data file: they have no "基本情報" at all.
TEST(DataFileRead, FileWithoutTheBasicSectionIsNoDataFile) {
    // The UTF-8 file does contain the section name, but as other bytes than in code page 932, so
    // it is not found. It gets the same message as a file that has no sections at all.
    const std::pair<const char*, std::string> cases[] = {
        {"points only", Cp932Lines({"[入力x]", "№1=1", "№2=2", "[出力y]", "№1=3", "№2=4"})},
        {"empty file", ""},
        {"UTF-8 file", "[基本情報]\r\nﾊﾟﾗﾒｰﾀ数=8\r\n"},
        {"UTF-16 file", Hex("FF FE 5B 00 FA 57 2C 67 C5 60 31 58 5D 00 0D 00 0A 00")},
        {"comma-separated values", "x,y\r\n1,2\r\n3,4\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RefusalOf(bytes),
                  "memory.csv: このプログラムのデータファイルではありません ([基本情報] がありません)");
    }
}

TEST(DataFileRead, FileThatCannotBeOpenedIsRefused) {
    TempFolder folder;
    // A folder exists and so gets a text of its own, apart from a path that cannot be opened.
    const std::pair<std::string, std::string> cases[] = {
        {folder.Path("missing.csv"), " を開けません"},
        {folder.Root(), " はデータファイルとして開けません"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        try {
            (void)ReadDataFile(QString::fromStdString(path));
            ADD_FAILURE() << "read";
        } catch (const DataFileError& e) {
            EXPECT_EQ(std::string(e.what()), path + why);
        }
    }
}

// ---------------------------------------------------------------- round trip

TEST(DataFileRoundTrip, ThousandPointsComeBackAsTheSameDoublesAndTexts) {
    // A fixed seed, so that a failing run can be repeated.
    std::mt19937_64 random(1000);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    DataFileState s = StartUpState();
    s.ParamCount = 1000;
    // The largest sizes a file may have: 1000 points, and degree 20 with its 21 coefficients.
    s.CoefCount = 21;
    s.XTexts.clear();
    s.YTexts.clear();
    s.CoefTexts.clear();
    // What the table shows: number texts of up to 15 significant digits.
    auto text = [&](int i) {
        // Every 50th text is exact: 0, 100, 200 give "0" and 50, 150 give "-1". The y column is
        // called with i + 1, so its exact values fall one row earlier than those of x.
        if (i % 50 == 0) return std::string(i % 100 == 0 ? "0" : "-1");
        return FormatNumber(mantissa(random) * std::pow(10.0, exponent(random)));
    };
    for (int i = 0; i < 1000; ++i) {
        s.XTexts.push_back(text(i));
        s.YTexts.push_back(text(i + 1));
    }
    for (int k = 0; k < 21; ++k) s.CoefTexts.push_back(text(k + 1));

    TempFolder folder;
    WriteDataFile(folder.QPath("big.csv"), s);
    const DataFileContent c = ReadDataFile(folder.QPath("big.csv"));
    ASSERT_EQ(c.ParamCount, 1000);
    EXPECT_EQ(c.CoefCount, 21);
    // Equal texts can be demanded because a decimal of up to 15 significant digits survives the
    // way to a double and back to 15 digits.
    EXPECT_EQ(c.XTexts, s.XTexts);
    EXPECT_EQ(c.YTexts, s.YTexts);
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        // ParseNumber gives an extended value. It is narrowed to a double first because that is
        // the precision the reader keeps; without that step most decimal fractions would differ in
        // their last bits.
        ASSERT_EQ(c.X[i], static_cast<long double>(static_cast<double>(ParseNumber(s.XTexts[i]))));
        ASSERT_EQ(c.Y[i], static_cast<long double>(static_cast<double>(ParseNumber(s.YTexts[i]))));
    }

    // Saving what was read over the file changes no byte.
    const std::string first = ReadBytes(folder.Path("big.csv"));
    // Only the point texts are taken from the reading; titles, colours and coefficients are those
    // already saved, so a changed byte can come only from the points.
    DataFileState again = s;
    again.XTexts = c.XTexts;
    again.YTexts = c.YTexts;
    WriteDataFile(folder.QPath("big.csv"), again);
    EXPECT_EQ(ReadBytes(folder.Path("big.csv")), first);
}

// ---------------------------------------------------------------- any content

// A read either refuses the file or gives counts the program can hold and
// a point for each.
void ExpectReadOrRefused(std::string_view bytes) {
    // Other exceptions than DataFileError are not caught and fail the test. The bounds are those
    // of CountsOutsideTheLimitsRefuseTheFile, with 21 coefficients for degree 20.
    try {
        const DataFileContent c = ReadBytesAsDataFile(bytes);
        ASSERT_GE(c.ParamCount, 2);
        ASSERT_LE(c.ParamCount, 1000);
        ASSERT_GE(c.CoefCount, 1);
        ASSERT_LE(c.CoefCount, 21);
        ASSERT_LE(c.Appearance.Titles.Lines.size(), 10000u);
        ASSERT_EQ(c.X.size(), static_cast<std::size_t>(c.ParamCount));
        ASSERT_EQ(c.YTexts.size(), static_cast<std::size_t>(c.ParamCount));
        // Holds for texts such as 1e400 too, since a number that does not fit a double is read as
        // 0 and not as infinity.
        for (long double x : c.X) ASSERT_TRUE(std::isfinite(x));
    } catch (const DataFileError&) {
    }
}

TEST(DataFileContentAny, NastyFilesAreReadOrRefusedWithoutHarm) {
    std::mt19937 random(31);
    std::string binary(1 << 16, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    // A minimal readable file with three points. Where a case is expected to give 3, the count
    // comes from here and the material around it must not disturb it.
    const std::string basic = EncodeCp932("[基本情報]\r\nﾊﾟﾗﾒｰﾀ数=3\r\n");

    struct Case {
        const char* name;
        std::string bytes;
        int paramCount;  // 0: refused
    };
    // Doubling the bracket makes "[[基本情報]", which is not the basic section, so that file is
    // refused. A count of 5 before any section is ignored, and of two equal sections or keys the
    // first wins, so the 9 has no effect.
    const Case cases[] = {
        {"binary", binary, 0},
        {"lone lead byte at the end", basic + EncodeCp932("主題行数=1\r\n主題0=") + "\x81", 3},
        {"[ without ]", "[" + basic, 0},
        {"= lines before any section", "=\r\n==\r\n" + EncodeCp932("ﾊﾟﾗﾒｰﾀ数=5\r\n") + basic, 3},
        {"megabyte line", basic + EncodeCp932("主題行数=1\r\n主題0=") + std::string(1 << 20, 'M'), 3},
        {"megabyte garbage line", std::string(1 << 20, '\x81') + "\r\n" + basic, 3},
        {"duplicate sections", basic + EncodeCp932("[基本情報]\r\nﾊﾟﾗﾒｰﾀ数=9\r\n"), 3},
        {"duplicate keys", basic + EncodeCp932("ﾊﾟﾗﾒｰﾀ数=9\r\n"), 3},
        {"UTF-8 file", "[基本情報]\r\nﾊﾟﾗﾒｰﾀ数=3\r\n", 0},
        {"UTF-16 file", Hex("FF FE 5B 00 5D 00 0D 00 0A 00"), 0},
        {"LF only", EncodeCp932("[基本情報]\nﾊﾟﾗﾒｰﾀ数=4\n[入力x]\n№1=1\n"), 4},
        {"comma-separated values", "x,y\r\n1,2\r\n3,4\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refusal = RefusalOf(c.bytes);
        if (c.paramCount == 0) {
            // Any refusal will do here; the exact texts are checked in the tests above.
            EXPECT_NE(refusal, "");
        } else {
            ASSERT_EQ(refusal, "");
            EXPECT_EQ(ReadBytesAsDataFile(c.bytes).ParamCount, c.paramCount);
        }
        ExpectReadOrRefused(c.bytes);
    }
}

TEST(DataFileContentAny, EveryCutAndDamageOfAFileIsReadOrRefused) {
    const std::string file = ReadBytes(FixturePath("startup.csv"));
    // An empty file would make the cuts prove nothing, and the modulo by the size below would
    // divide by zero.
    ASSERT_FALSE(file.empty());
    // Runs from the empty file to the whole one, both included, so the cut also falls inside
    // double-byte characters, keys and line breaks.
    for (std::size_t n = 0; n <= file.size(); ++n) {
        SCOPED_TRACE(n);
        ExpectReadOrRefused(std::string_view(file).substr(0, n));
    }
    std::mt19937 random(932);
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = file;
        // Up to four bytes change: positions may repeat, and a new byte may equal the old one.
        for (int k = 0; k < 4; ++k) damaged[random() % damaged.size()] = static_cast<char>(random());
        // Shown in hexadecimal, since damaged bytes need not be readable text, and a failing input
        // can be rebuilt from it.
        SCOPED_TRACE(ToHex(damaged));
        ExpectReadOrRefused(damaged);
    }
}

}  // namespace
}  // namespace zorvell
