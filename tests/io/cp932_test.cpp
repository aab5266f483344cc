// Code page 932 against UTF-8: the names of the data file byte for byte,
// and broken input that must never crash or vanish.

#include "io/cp932.h"
#include "io_test_support.h"
#include "tests/fuzz/fuzz_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace zorvell {
namespace {

using fuzz::Utf8Of;
using test::Hex;
using test::ToHex;

struct KnownText {
    const char* text;
    const char* bytes;
};

// The section and key names of the data file and their bytes on disk.
constexpr KnownText kFileNames[] = {
    {"基本情報", "8A EE 96 7B 8F EE 95 F1"},
    {"色情報", "90 46 8F EE 95 F1"},
    {"入力x", "93 FC 97 CD 78"},
    {"出力y", "8F 6F 97 CD 79"},
    {"最小二乗法による解An", "8D C5 8F AC 93 F1 8F E6 96 40 82 C9 82 E6 82 E9 89 F0 41 6E"},
    {"ﾊﾞｰｼﾞｮﾝ", "CA DE B0 BC DE AE DD"},
    {"ﾊﾟﾗﾒｰﾀ数", "CA DF D7 D2 B0 C0 90 94"},
    {"次数", "8E 9F 90 94"},
    {"主題行数", "8E E5 91 E8 8D 73 90 94"},
    {"主題", "8E E5 91 E8"},
    {"X軸ﾀｲﾄﾙ", "58 8E B2 C0 B2 C4 D9"},
    {"Y軸ﾀｲﾄﾙ", "59 8E B2 C0 B2 C4 D9"},
    {"ｸﾞﾗﾃﾞｰｼｮﾝ開始色", "B8 DE D7 C3 DE B0 BC AE DD 8A 4A 8E 6E 90 46"},
    {"ｸﾞﾗﾃﾞｰｼｮﾝ終了色", "B8 DE D7 C3 DE B0 BC AE DD 8F 49 97 B9 90 46"},
    {"主題色", "8E E5 91 E8 90 46"},
    {"X軸ﾀｲﾄﾙ色", "58 8E B2 C0 B2 C4 D9 90 46"},
    {"Y軸ﾀｲﾄﾙ色", "59 8E B2 C0 B2 C4 D9 90 46"},
    {"実測値ﾌﾟﾛｯﾄ色", "8E C0 91 AA 92 6C CC DF DB AF C4 90 46"},
    {"計算値ﾌﾟﾛｯﾄ色", "8C 76 8E 5A 92 6C CC DF DB AF C4 90 46"},
    {"ｸﾞﾗﾌ背景色", "B8 DE D7 CC 94 77 8C 69 90 46"},
    {"ｸﾞﾗﾌ床色", "B8 DE D7 CC 8F B0 90 46"},
    {"ｸﾞﾗﾌ左壁色", "B8 DE D7 CC 8D B6 95 C7 90 46"},
    {"№", "87 82"},
    {"次", "8E 9F"},
    {"入力 x", "93 FC 97 CD 20 78"},
    {"出力 y", "8F 6F 97 CD 20 79"},
    // Windows forms of characters that plain Shift_JIS tables map elsewhere.
    {"～", "81 60"},
    {"－", "81 7C"},
    {"∥", "81 61"},
    // Half-width katakana are one byte, full-width two; ASCII stays ASCII.
    {"ｱ", "B1"},
    {"ア", "83 41"},
    {"a\\~Z", "61 5C 7E 5A"},
    {"", ""},
};

TEST(Cp932, FileNamesConvertToTheirBytesAndBack) {
    for (const KnownText& c : kFileNames) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToHex(EncodeCp932(c.text)), ToHex(Hex(c.bytes)));
        EXPECT_EQ(DecodeCp932(Hex(c.bytes)), c.text);
    }
}

TEST(Cp932, TextTheCodePageLacksBecomesQuestionMark) {
    const KnownText cases[] = {
        {"a😀b", "61 3F 62"},  // outside the code page
        {"é", "3F"},  // Latin-1 letter the code page lacks
        {"a\xC3(b", "61 3F 28 62"},  // broken UTF-8: only the bad byte goes
        {"\xE3\x81", "3F"},  // UTF-8 cut off at the end
        {"\xFF\xFE", "3F 3F"},
        {"№\xC0№", "87 82 3F 87 82"},
    };
    for (const KnownText& c : cases) {
        SCOPED_TRACE(ToHex(c.text));
        EXPECT_EQ(ToHex(EncodeCp932(c.text)), ToHex(Hex(c.bytes)));
    }
}

TEST(Cp932, BestFitCharactersBecomeTheirLookAlikes) {
    for (const Cp932BestFit& b : kCp932BestFit) {
        SCOPED_TRACE(Utf8Of(b.from));
        EXPECT_EQ(ToHex(EncodeCp932(Utf8Of(b.from))), ToHex(b.bytes));
        EXPECT_EQ(DecodeCp932(b.bytes), Utf8Of(b.to));
    }
    // As users see it: a title keeps its look.
    EXPECT_EQ(DecodeCp932(EncodeCp932("10〜20 ¥500 −3")), "10～20 \\500 －3");
}

// Every character either comes back as itself, or becomes "?", or is one of
// the best-fit list, or a dropped tag character: the list is complete.
TEST(Cp932, EveryCharacterComesBackOrIsListed) {
    int lacked = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates are no characters
        const std::string text = Utf8Of(c);
        const std::string bytes = EncodeCp932(text);
        const auto fit = std::find_if(std::begin(kCp932BestFit), std::end(kCp932BestFit),
                                      [c](const Cp932BestFit& b) { return b.from == c; });
        if (fit != std::end(kCp932BestFit)) {
            ASSERT_EQ(bytes, fit->bytes) << std::hex << static_cast<unsigned>(c);
        } else if (c >= kCp932DroppedFirst && c <= kCp932DroppedLast) {
            ASSERT_EQ(bytes, "") << std::hex << static_cast<unsigned>(c);
        } else if (bytes == "?" && c != U'?') {
            ++lacked;
        } else {
            ASSERT_EQ(DecodeCp932(bytes), text) << std::hex << static_cast<unsigned>(c);
        }
    }
    EXPECT_GT(lacked, 1000000);  // nearly everything beyond Japanese
}

TEST(Cp932, BrokenBytesDecodeToReplacementCharacters) {
    struct Case {
        const char* bytes;
        std::string_view text;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"81", "\uFFFD"},  // lone lead byte at the end
        {"41 81", "A\uFFFD"},
        {"81 20 41", "\uFFFD A"},  // a lead byte cannot swallow a blank
        {"81 7F", "\uFFFD\x7F"},  // nor a byte that cannot end a pair
        {"85 40", "\uFFFD"},  // unassigned pair: one character
        {"80", "\uFFFD"},
        {"A0", "\uFFFD"},
        {"FD FE FF", "\uFFFD\uFFFD\uFFFD"},
        {"87 82 FF 87 82", "№\uFFFD№"},
        {"B1 81", "ｱ\uFFFD"},
        {"00 41", "\0A"sv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ToHex(DecodeCp932(Hex(c.bytes))), ToHex(c.text));
    }
}

TEST(Cp932, EveryByteSequenceDecodesToValidUtf8) {
    // All pairs of bytes, and each byte alone: decoding must give well-formed
    // UTF-8 that encodes back without growing, whatever the input.
    for (int a = 0; a < 256; ++a)
        for (int b = -1; b < 256; ++b) {
            std::string bytes(1, static_cast<char>(a));
            if (b >= 0) bytes.push_back(static_cast<char>(b));
            const std::string text = DecodeCp932(bytes);
            ASSERT_FALSE(text.empty()) << ToHex(bytes);
            const QString q = QString::fromUtf8(text);
            ASSERT_EQ(q.toUtf8().toStdString(), text) << ToHex(bytes);
            ASSERT_LE(EncodeCp932(text).size(), bytes.size()) << ToHex(bytes);
        }
}

TEST(Cp932, PrefixNeverEndsInsideADoubleByteCharacter) {
    struct Case {
        const char* bytes;
        std::size_t max;
        std::size_t length;
    };
    const Case cases[] = {
        {"61 62 63", 2, 2},    {"61 62 63", 5, 3},
        {"61 82 A0", 2, 1},  // "aあ" cut inside "あ": the lead byte goes
        {"61 82 A0", 3, 3},    {"82 A0 82 A2", 3, 2},
        {"B1 B2 B3", 2, 2},  // half-width katakana are single bytes
        {"81 20 41", 1, 1},  // a lead byte without its pair is one character
        {"87 82 87 82", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes) + " max " + std::to_string(c.max));
        EXPECT_EQ(Cp932PrefixLength(Hex(c.bytes), c.max), c.length);
    }
}

}  // namespace
}  // namespace zorvell
