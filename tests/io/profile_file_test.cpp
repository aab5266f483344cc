// The private-profile rules: how keys are found, what a value reads as, how
// writes change the file's bytes, and how a save fails without harm.

#include "io/profile_file.h"
#include "core/number_text.h"
#include "io_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

namespace zorvell {
namespace {

using test::Cp932Lines;
using test::FileSizeLimit;
using test::Hex;
using test::ReadBytes;
using test::TempFolder;
using test::ToHex;
using test::WriteBytes;

// Takes the content straight from memory through Assign, so tests of reading and writing need no
// disk. The name is needed to construct the object, but these tests neither load nor save under
// it. The bytes must be as a file would hold them, in code page 932, while section names, keys and
// results pass through the other methods as UTF-8.
ProfileFile FromBytes(std::string_view bytes) {
    ProfileFile file(QStringLiteral("memory.ini"));
    file.Assign(bytes);
    return file;
}

// ---------------------------------------------------------------- reading

TEST(ProfileFileRead, FindsKeysByTheProfileRules) {
    // The order of the lines matters. k0 must stand before the first header to belong to no
    // section. "[broken header" has no closing bracket and so opens nothing: k2 after it still
    // belongs to [ゾ]. "[sect]" repeats "[Sect]" in another case, so its Key and late can show that
    // the search stops at the first match. A bytewise search for "]" in "[ゾ]" (5B 83 5D 5D) would
    // end the name after the lone lead byte 83.
    const std::string bytes = Cp932Lines({
        "k0=before any section",
        "[Sect]",
        "Key=value",
        "a=b=c",
        "empty=",
        " spaced = v ",
        "dq=\"quoted\"",
        "sq='single'",
        "mixed=\"abc'",
        "lonequote=\"",
        "two=\"\"",
        "inner=a\"b\"",
        "dup=first",
        "dup=second",
        "ア=full-width a",  // 83 41: its second byte is a Latin "A"
        "no equals sign here",
        "[ゾ]",  // 83 5D: its second byte is "]"
        "k=zo",
        "[broken header",
        "k2=after the broken header",
        "[sect]",
        "Key=second section",
        "late=only in the second section",
        "[ 空白 ]",
        "k=blank around the name",
    });
    const ProfileFile file = FromBytes(bytes);

    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Quotes go only as a pair: the same mark at both ends, on two separate characters. That keeps
    // "lonequote" whole, since its single mark is first and last at once, and keeps "mixed" and
    // "inner" as they stand, while "two" becomes an empty text. The pair "ア" and "ッ" guards
    // against folding case byte by byte, which would turn 83 41 into 83 61 and make two different
    // keys equal.
    const Case cases[] = {
        {"Sect", "Key", "value"},
        {"SECT", "key", "value"},  // Latin letters match in either case
        {"sect", "KEY", "value"},
        {"Sect", "a", "b=c"},  // everything after the first "="
        {"Sect", "empty", ""},  // present but empty: not the default
        {"Sect", "spaced", "v"},  // blanks around the value go
        {"Sect", "dq", "quoted"},
        {"Sect", "sq", "single"},
        {"Sect", "mixed", "\"abc'"},
        {"Sect", "lonequote", "\""},
        {"Sect", "two", ""},
        {"Sect", "inner", "a\"b\""},
        {"Sect", "dup", "first"},
        {"Sect", "ア", "full-width a"},
        {"Sect", "ッ", "<default>"},  // 83 61: differs from "ア" only in a second byte
        {"Sect", "late", "<default>"},  // a repeated section is not read
        {"Sect", "no equals sign here", "<default>"},
        {"ゾ", "k", "zo"},
        {"ゾ", "k2", "after the broken header"},
        {"空白", "k", "blank around the name"},
        {"", "k0", "<default>"},
        {"Missing", "Key", "<default>"},
        {"Sect", "missing", "<default>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        // No value in the file reads "<default>", so a key that was not found can be told from one
        // that is present but empty.
        EXPECT_EQ(file.ReadString(c.section, c.key, "<default>"), c.expected);
    }
}

// The limit counts bytes of code page 932, not of the returned UTF-8 text. In the case that ends
// exactly at 2047, "あ" takes two bytes in the file but three in the result, so the expected text
// is 2048 bytes long and still counts as uncut.
TEST(ProfileFileRead, ValueIsCutToItsFirst2047BytesWithoutABrokenCharacter) {
    const std::string a2045(2045, 'a');
    struct Case {
        std::string value;  // code page 932 as in the file
        std::string expected;
    };
    // With 2046 letters before "あ" the cut at 2047 would fall between 82 and A0, so the character
    // goes and 2046 bytes remain. The quoted case fixes the order of the steps: quotes go first,
    // then the cut. The other way round, the result would be an opening quote and 2046 letters, as
    // the closing quote would already be lost. The explicit length 5 keeps the NUL and what
    // follows it inside the std::string.
    const Case cases[] = {
        {std::string(2047, 'a'), std::string(2047, 'a')},
        {std::string(2048, 'a'), std::string(2047, 'a')},
        {std::string(1 << 20, 'b'), std::string(2047, 'b')},
        {a2045 + Hex("82 A0"), a2045 + "あ"},  // ends exactly at 2047
        {a2045 + "a" + Hex("82 A0"), a2045 + "a"},  // "あ" split: dropped whole
        {"\"" + std::string(2100, 'q') + "\"", std::string(2047, 'q')},
        {std::string("ab\0cd", 5), "ab"},  // a NUL ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.size());
        const ProfileFile file = FromBytes("[s]\r\nk=" + c.value + "\r\n");
        EXPECT_EQ(file.ReadString("s", "k", "<default>"), c.expected);
    }
}

TEST(ProfileFileRead, IntegerForms) {
    struct Case {
        const char* value;
        std::int32_t expected;  // kDefault where the text is not an integer
    };
    // No case spells this number, so getting it back means that the text was refused.
    constexpr std::int32_t kDefault = 4242;
    // Hexadecimal text is a 32-bit pattern of at most eight digits, so $FFFFFFFF is -1 and
    // 0x80000000 is INT32_MIN. Decimal text is checked against the signed range instead:
    // 2147483648 is one too many and gives the default, it does not wrap. A sign goes with decimal
    // digits only, and a prefix without digits is no integer. One wrong character anywhere refuses
    // the whole text, so 12abc does not read as 12.
    const Case cases[] = {
        {"255", 255},
        {"$FF", 255},
        {"xFF", 255},
        {"XFF", 255},
        {"0xFF", 255},
        {"0XFF", 255},
        {"$ff", 255},
        {"0x0000ff", 255},
        {"$FFFFFFFF", -1},
        {"0x80000000", INT32_MIN},
        {"$7FFFFFFF", INT32_MAX},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {" 8", 8},
        {"\t 8", 8},
        {"0", 0},
        {"red", kDefault},
        {"12abc", kDefault},
        {"-$FF", kDefault},
        {"+0xFF", kDefault},
        {"8 ", 8},  // the value is trimmed before it is read
        {"1.0", kDefault},
        {"2147483648", kDefault},
        {"-2147483649", kDefault},
        {"99999999999999999999", kDefault},
        {"$", kDefault},
        {"0x", kDefault},
        {"x", kDefault},
        {"$123456789", kDefault},  // more than eight digits
        {"$FG", kDefault},
        {"-", kDefault},
        {"+", kDefault},
        {"", kDefault},
        {"   ", kDefault},
        {"１２", kDefault},  // full-width digits are not digits
    };
    std::string bytes = "[s]\r\n";
    // Each case gets a key made from its index, k0, k1 and so on, and the loop below rebuilds the
    // same names. The values are encoded because the full-width digits are UTF-8 in this source.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        bytes += "k" + std::to_string(i) + "=" + EncodeCp932(cases[i].value) + "\r\n";
    // The quotes must go before the integer is parsed; then $10 is hexadecimal and reads as 16.
    bytes += "quoted='$10'\r\n";
    const ProfileFile file = FromBytes(bytes);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string("\"") + cases[i].value + "\"");
        EXPECT_EQ(file.ReadInteger("s", "k" + std::to_string(i), kDefault), cases[i].expected);
    }
    EXPECT_EQ(file.ReadInteger("s", "quoted", kDefault), 16);
    EXPECT_EQ(file.ReadInteger("s", "missing", kDefault), kDefault);
    // A different default than above shows that the caller's own value comes back, also when the
    // whole section is missing.
    EXPECT_EQ(file.ReadInteger("missing", "k0", -5), -5);
}

// Integers and numbers have the same blank before them: a space, nothing
// else. (Around a value in a file, spaces and tabs go before either is read.)
TEST(ProfileFileRead, IntegersAndNumbersHaveTheSameBlanks) {
    struct Case {
        const char* text;
        bool read;
    };
    // The parsers are called directly here, so nothing trims the text first. That is why "\t8" is
    // refused although a tab before a value in a file does no harm. The two multi-byte blanks are
    // split from the "8" because a hex escape in C++ takes in every hex digit that follows it:
    // "\xA08" would be one escape, too large for a char.
    const Case cases[] = {
        {"8", true},
        {" 8", true},
        {"   8", true},
        {"\t8", false},
        {" \t8", false},
        {"\v8", false},
        {"\r8", false},
        {"\n8", false},
        {"\f8", false},
        {"\xC2\xA0"
         "8",
         false},
        {"\xE3\x80\x80"
         "8",
         false},  // no-break and full-width space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToHex(c.text));
        std::int32_t integer = 0;
        long double number = 0;
        EXPECT_EQ(ParseProfileInteger(c.text, integer), c.read);
        EXPECT_EQ(TryParseNumber(c.text, number), c.read);
        // The outputs are compared only after a successful parse; what a refused text leaves in
        // them is not laid down here.
        if (c.read) {
            EXPECT_EQ(integer, 8);
            EXPECT_EQ(number, 8.0L);
        }
    }
}

TEST(ProfileFileRead, NumberForms) {
    struct Case {
        const char* value;
        double expected;  // kDefault where the text gives the default
    };
    // As with the integers, a number that no case contains, so that a fallback cannot pass for a
    // value read.
    constexpr double kDefault = -777.0;
    // The range that counts is that of a double, about 1.8e308 at most. 1e400 therefore gives the
    // default, even where long double, the type TryParseNumber fills, could hold it. As with
    // integers, trailing text refuses the whole value: 1.5x is not 1.5.
    const Case cases[] = {
        {"1.5E2", 150.0},     {"1.5e-2", 0.015},  {" 2.5 ", 2.5},
        {"-3", -3.0},         {"0.1", 0.1},  // read as a double
        {"\"4\"", 4.0},  // quotes go before the number is read
        {"1,5", kDefault},  // a decimal comma is no number
        {"", kDefault},       {"abc", kDefault},  {"1e400", kDefault},  // beyond a double
        {"-1e400", kDefault}, {"1.5x", kDefault},
    };
    std::string bytes = "[s]\r\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        bytes += "k" + std::to_string(i) + "=" + cases[i].value + "\r\n";
    const ProfileFile file = FromBytes(bytes);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string("\"") + cases[i].value + "\"");
        // The comparison is exact, without a tolerance: 0.1 must come back as the very double that
        // the literal 0.1 gives.
        EXPECT_EQ(file.ReadFloat("s", "k" + std::to_string(i), kDefault), cases[i].expected);
    }
    EXPECT_EQ(file.ReadFloat("s", "missing", kDefault), kDefault);
}

// ---------------------------------------------------------------- writing

struct Write {
    // Names and value are UTF-8, as WriteString takes them; the encoding to code page 932 happens
    // behind that call.
    const char* section;
    const char* key;
    const char* value;
};

// One scenario: the writes are applied in order to a single ProfileFile made from "before". Unlike
// the texts in Write, "before" and "after" are raw file bytes, so characters beyond ASCII must be
// encoded there.
struct WriteCase {
    const char* name;
    std::string before;
    std::vector<Write> writes;
    std::string after;
};

TEST(ProfileFileWrite, ChangesOnlyWhatItWrites) {
    // Replacing a value touches only what lies between the "=" and the line end: " key = 1"
    // becomes " key =2", with the blank after the "=" gone and the one before it kept. Added lines
    // end in CR LF whatever the rest of the file uses, as the lone CR case shows. A new key goes
    // into the first section of that name, because reading looks at no later one; a key put into
    // the second would not be found again.
    const WriteCase cases[] = {
        {"a value is replaced in place, the key keeps its spelling",
         "[s]\r\nKey=1\r\nb=2\r\n",
         {{"S", "KEY", "9"}},
         "[s]\r\nKey=9\r\nb=2\r\n"},
        {"blanks around the key stay", "[s]\r\n key = 1\r\n", {{"s", "key", "2"}}, "[s]\r\n key =2\r\n"},
        {"untouched and replaced lines keep their line ends",
         "[s]\na=1\nb=2\n",
         {{"s", "a", "9"}},
         "[s]\na=9\nb=2\n"},
        {"a new key follows the last key of its section",
         "[s]\r\na=1\r\n\r\n[t]\r\nc=3\r\n",
         {{"s", "b", "2"}},
         "[s]\r\na=1\r\nb=2\r\n\r\n[t]\r\nc=3\r\n"},
        {"lines after the last key stay after it",
         "[s]\r\na=1\r\n; note\r\n",
         {{"s", "b", "2"}},
         "[s]\r\na=1\r\nb=2\r\n; note\r\n"},
        {"a section without keys gets its first key after the header",
         "[s]\r\n\r\n[t]\r\n",
         {{"s", "a", "1"}},
         "[s]\r\na=1\r\n\r\n[t]\r\n"},
        {"a new section goes at the end",
         "[s]\r\na=1\r\n",
         {{"t", "b", "2"}},
         "[s]\r\na=1\r\n[t]\r\nb=2\r\n"},
        {"a last line without a line break gets one before a new key",
         "[s]\r\na=1",
         {{"s", "b", "2"}},
         "[s]\r\na=1\r\nb=2\r\n"},
        {"a last line without a line break gets one before a new section",
         "[s]\r\na=1",
         {{"t", "b", "2"}},
         "[s]\r\na=1\r\n[t]\r\nb=2\r\n"},
        {"a replaced last line keeps having no line break", "[s]\r\na=1", {{"s", "a", "2"}}, "[s]\r\na=2"},
        {"an empty file gets the section and the key", "", {{"s", "a", "1"}}, "[s]\r\na=1\r\n"},
        {"keys before the first section are never written",
         "a=0\r\n[s]\r\n",
         {{"s", "a", "1"}},
         "a=0\r\n[s]\r\na=1\r\n"},
        {"the first of two equal keys is written",
         "[s]\r\na=1\r\na=2\r\n",
         {{"s", "a", "9"}},
         "[s]\r\na=9\r\na=2\r\n"},
        {"the first of two equal sections is written",
         "[s]\r\na=1\r\n[S]\r\nb=2\r\n",
         {{"s", "b", "3"}},
         "[s]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n"},
        {"line breaks in a value become blanks", "", {{"s", "a", "x\r\ny\nz"}}, "[s]\r\na=x  y z\r\n"},
        {"an empty value is written as such", "[s]\r\na=1\r\n", {{"s", "a", ""}}, "[s]\r\na=\r\n"},
        {"alternating writes still group keys by section",
         "",
         {{"s", "a", "1"}, {"t", "a", "2"}, {"s", "b", "3"}, {"t", "b", "4"}},
         "[s]\r\na=1\r\nb=3\r\n[t]\r\na=2\r\nb=4\r\n"},
        {"a key written twice ends with the second value",
         "",
         {{"s", "a", "1"}, {"s", "A", "2"}},
         "[s]\r\na=2\r\n"},
        {"lone CR line ends count as line ends", "[s]\ra=1\r", {{"s", "b", "2"}}, "[s]\ra=1\rb=2\r\n"},
        {"names and values are stored in code page 932",
         Cp932Lines({"[入力x]", "№1=5"}),
         {{"入力X", "№1", "6"}, {"入力x", "№2", "ﾃｽﾄ"}, {"主題", "X軸", "最小"}},
         Cp932Lines({"[入力x]", "№1=6", "№2=ﾃｽﾄ", "[主題]", "X軸=最小"})},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFile file = FromBytes(c.before);
        for (const Write& w : c.writes) file.WriteString(w.section, w.key, w.value);
        // The hex form comes first so that a failure shows line ends and code page bytes that
        // would not print legibly. The second check compares the bytes themselves.
        EXPECT_EQ(ToHex(file.Bytes()), ToHex(c.after));
        EXPECT_EQ(file.Bytes(), c.after);
    }
}

// Reads come from the same object as the writes, with no save between, so they must already see
// the new values. The text mixes full-width and half-width characters, and its brackets must not
// be taken for a header inside a value.
TEST(ProfileFileWrite, WrittenValuesReadBack) {
    ProfileFile file = FromBytes("");
    file.WriteString("s", "text", "温度 [℃] ｱｲｳ");
    file.WriteInteger("s", "int", -1);
    file.WriteInteger("s", "min", INT32_MIN);
    // A third does not survive the trip, since fifteen digits are fewer than a double needs, so
    // only its text is checked below. 1e-5 has a short decimal form and comes back exactly.
    file.WriteFloat("s", "third", 1.0 / 3.0);
    file.WriteFloat("s", "small", 1e-5);
    EXPECT_EQ(file.ReadString("s", "text", {}), "温度 [℃] ｱｲｳ");
    EXPECT_EQ(file.ReadString("s", "int", {}), "-1");
    EXPECT_EQ(file.ReadString("s", "min", {}), "-2147483648");
    EXPECT_EQ(file.ReadInteger("s", "min", 0), INT32_MIN);
    // The program's number text: 15 significant digits.
    EXPECT_EQ(file.ReadString("s", "third", {}), "0.333333333333333");
    EXPECT_EQ(file.ReadString("s", "small", {}), "1E-5");
    EXPECT_EQ(file.ReadFloat("s", "small", 0.0), 1e-5);
}

// ---------------------------------------------------------------- any content

TEST(ProfileFileContent, AnyBytesParseAndSurviveWrites) {
    // The seed is fixed and the standard lays down the sequence of mt19937, so every run tests the
    // same 65536 bytes.
    std::mt19937 random(932);
    std::string binary(1 << 16, '\0');
    for (char& c : binary) c = static_cast<char>(random());

    // The NUL case passes its length, 13, because a plain literal would end at the first NUL. The
    // lone lead bytes matter at the end of a line or name, where taking the next byte as a second
    // half would swallow a line end, a bracket or an "=".
    const std::pair<const char*, std::string> cases[] = {
        {"binary", binary},
        {"lone lead byte at the end", "[s]\r\nk=v\x81"},
        {"lone lead byte in a name", "[s\x81]\r\nk\x81=v\r\n"},
        {"[ without ]", "[s\r\nk=v\r\n["},
        {"] without [", "]\r\n=\r\n"},
        {"keys before any section", "=\r\n==\r\nk=v\r\n"},
        {"one megabyte line", "[s]\r\nk=" + std::string(1 << 20, 'x')},
        {"one megabyte header", "[" + std::string(1 << 20, 'x')},
        {"duplicate sections", "[s]\r\n[s]\r\n[S]\r\nk=1\r\n[s]\r\nk=2\r\n"},
        {"only line breaks", "\r\r\n\n\r\n\r"},
        {"NUL bytes", std::string("[s]\0\r\nk\0=\0v\r\n", 13)},
        {"UTF-16 with byte-order mark", Hex("FF FE 5B 00 73 00 5D 00 0D 00 0A 00")},
        {"UTF-8 text", "[基本情報]\r\nﾊﾟﾗﾒｰﾀ数=8\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ProfileFile file = FromBytes(bytes);
        // Untouched content goes back out byte for byte.
        ASSERT_EQ(file.Bytes(), bytes);
        (void)file.ReadString("s", "k", {});
        (void)file.ReadInteger("s", "k", 0);
        (void)file.ReadFloat("s", "k", 0.0);
        // A new section only adds at the end.
        file.WriteString("新しい節", "k", "v");
        const std::string after = file.Bytes();
        // Holds for content without a final line break too: the missing break is added after the
        // old bytes and before the new header, so the old content stays a prefix.
        ASSERT_EQ(after.substr(0, bytes.size()), bytes);
        EXPECT_EQ(file.ReadString("新しい節", "k", {}), "v");
        // Section s may be absent, empty or repeated, or may hold k already, depending on the
        // case. Whichever it is, the value just written must be the one that the first-match
        // search finds.
        file.WriteString("s", "k", "w");
        EXPECT_EQ(file.ReadString("s", "k", {}), "w");
    }
}

// Writes are kept beside the file's bytes until the save: whatever the file
// held and whatever was written, the profile reads as the saved bytes would
// read when opened again, and saving those again changes nothing.
TEST(ProfileFileContent, AfterWritesItReadsAsItsSavedBytesWould) {
    const char* const lines[] = {"[s]",  "[S]", " [ s ] ", "[t]",  "[ア]",    "[ゾ]", "a=1",
                                 "A=2",  "b=",  "b = x ",  "=v",   "[broken", "x",    "",
                                 "ア=z", "ｱ=k", "c='q'",   "\x81", "[s]junk", "e==",  "\t f\t=\tg"};
    // The empty entry stands last on purpose: the draw below can leave it out by using only the
    // first three.
    const char* const eols[] = {"\r\n", "\n", "\r", ""};
    // No line above contains "new" or "New", so the first write to either must add a section, and
    // a write to the other must then find it. The empty name is in the list as well.
    const char* const sections[] = {"s", "S", "t", "ア", "ゾ", "new", "New", ""};
    const char* const keys[] = {"a", "A", "b", "c", "e", "f", "ア", "ｱ", "z"};
    std::mt19937 random(2047);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // Zero to seven lines, so empty files occur as well.
        const int count = static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i) {
            bytes += EncodeCp932(lines[random() % std::size(lines)]);
            // Only the last line may draw the empty line end. Of three lines, the first two choose
            // among three ends and the third among four; an earlier line without an end would run
            // into the next one.
            bytes += eols[random() % (i + 1 == count ? 4 : 3)];
        }
        ProfileFile file = FromBytes(bytes);
        const int writes = static_cast<int>(random() % 6);
        for (int i = 0; i < writes; ++i) {
            // The read just before the write uses the same names, so a lookup result kept from
            // then and not renewed by the write would show up in the comparison below.
            const char* section = sections[random() % std::size(sections)];
            const char* key = keys[random() % std::size(keys)];
            (void)file.ReadString(section, key, {});  // lookups before writes change nothing
            file.WriteString(section, key, std::to_string(random() % 100));
        }
        const std::string saved = file.Bytes();
        SCOPED_TRACE(ToHex(bytes) + " -> " + ToHex(saved));
        const ProfileFile reopened = FromBytes(saved);
        ASSERT_EQ(reopened.Bytes(), saved);
        // All 72 pairs are compared, not just those written, so a write that disturbs or hides
        // another key is caught too. A pair found in neither object gives the default on both
        // sides.
        for (const char* section : sections)
            for (const char* key : keys)
                ASSERT_EQ(file.ReadString(section, key, "<default>"),
                          reopened.ReadString(section, key, "<default>"))
                    << section << " / " << key;
    }
}

// ---------------------------------------------------------------- files

TEST(ProfileFileDisk, MissingFileLoadsEmptyAndSaveCreatesIt) {
    TempFolder folder;
    ProfileFile file(folder.QPath("new.ini"));
    // A missing file is a status, not an error: the object stays usable as an empty profile, and
    // the save then creates the file.
    EXPECT_EQ(file.Load(), ProfileFile::LoadStatus::Missing);
    EXPECT_EQ(file.Bytes(), "");
    file.WriteString("s", "k", "v");
    file.Save();
    EXPECT_EQ(ReadBytes(folder.Path("new.ini")), "[s]\r\nk=v\r\n");

    // A second object, so that the value can only come from the disk.
    ProfileFile again(folder.QPath("new.ini"));
    EXPECT_EQ(again.Load(), ProfileFile::LoadStatus::Loaded);
    EXPECT_EQ(again.ReadString("s", "k", {}), "v");
}

TEST(ProfileFileDisk, SaveKeepsThePermissionsOfTheFile) {
    TempFolder folder;
    const std::string path = folder.Path("data.ini");
    WriteBytes(path, "[s]\r\nk=1\r\n");
    namespace fs = std::filesystem;
    // Mode 0640, which differs from the 0644 that the common umask of 022 gives a new file. A save
    // that put a fresh file in place of the old one without carrying the mode over would be
    // noticed.
    const auto permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, permissions);

    ProfileFile file(folder.QPath("data.ini"));
    ASSERT_EQ(file.Load(), ProfileFile::LoadStatus::Loaded);
    file.WriteString("s", "k", "2");
    file.Save();
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=2\r\n");
    EXPECT_EQ(fs::status(path).permissions(), permissions);
}

TEST(ProfileFileDisk, FolderIsNotLoadedAsAFile) {
    TempFolder folder;
    ProfileFile file(QString::fromStdString(folder.Root()));
    // Load reports the folder by its return value, and LoadRefusal then supplies the text for the
    // user, beginning with the path.
    EXPECT_EQ(file.Load(), ProfileFile::LoadStatus::NotRegular);
    EXPECT_EQ(file.LoadRefusal(), folder.Root() + " はデータファイルとして開けません");
}

// Expects Save to fail with the file's name and the cause in the message.
void ExpectWriteError(const ProfileFile& file, std::string_view cause) {
    try {
        file.Save();
        // Without this line a save that throws nothing would pass unnoticed. An exception of
        // another type is not caught here and fails the test by itself.
        ADD_FAILURE() << "the save went through";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  file.FileName().bytes() + " に書き込めません\n" + std::string(cause));
        EXPECT_EQ(e.fileName(), file.FileName());
    }
}

TEST(ProfileFileDisk, SaveThatCannotWriteRaisesTheWriteError) {
    // Paths that fail for every user, root included.
    TempFolder folder;
    WriteBytes(folder.Path("plain"), "not a folder");
    // A regular file used as a folder and a folder that does not exist are different errors to the
    // system, yet both must give the same cause. The folder itself as the target gives a cause of
    // its own.
    const struct {
        std::string path;
        std::string_view cause;
    } cases[] = {
        {folder.Path("plain") + "/data.ini",
         "保存先のフォルダーがありません"},  // a regular file as the folder
        {folder.Root(),
         "通常のファイルではありません (フォルダー、FIFO、デバイスなど)"},  // the folder itself
        {folder.Path("missing") + "/data.ini", "保存先のフォルダーがありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ProfileFile file(QString::fromStdString(c.path));
        // There is no Load before this: a fresh object is empty, and the write gives the save
        // something to store.
        file.WriteString("s", "k", "v");
        ExpectWriteError(file, c.cause);
    }
    EXPECT_EQ(ReadBytes(folder.Path("plain")), "not a folder");
}

TEST(ProfileFileDisk, SaveThatFailsMidwayLeavesTheOldFileWhole) {
    TempFolder folder;
    const std::string path = folder.Path("data.ini");
    const std::string old = "[s]\r\nk=old\r\n; kept\r\n";
    WriteBytes(path, old);

    ProfileFile file(folder.QPath("data.ini"));
    ASSERT_EQ(file.Load(), ProfileFile::LoadStatus::Loaded);
    // The value alone is four times the limit of 1024 set below, so the save cannot finish, while
    // the 20 old bytes are well within it.
    file.WriteString("s", "k", std::string(4096, 'n'));
    {
        // The block confines the limit to the save, so the checks after it run without one.
        const FileSizeLimit limit(1024);
        ExpectWriteError(file, "ファイルの大きさが上限を超えます");
    }
    EXPECT_EQ(ReadBytes(path), old);
    // No half-written file is left next to it.
    std::vector<std::string> names;
    // The iterator leaves out only "." and "..", so a leftover temporary file would be listed even
    // if its name began with a dot.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"data.ini"});
}

}  // namespace
}  // namespace zorvell
