// Names and cells from outside as messages show them: nothing hidden, nothing
// cut short.

#include "core/number_text.h"
#include "core/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvell {
namespace {

// validUtf8 describes the input bytes, not the shown text: a control character is written as hex
// although its bytes are valid UTF-8.
struct VisibleCase {
    const char* name;
    std::string bytes;
    std::string shown;
    bool validUtf8;
};

TEST(VisibleText, WritesUndecodableBytesAndControlCharactersAsHex) {
    using namespace std::string_literals;
    // An octal escape takes at most three digits, so "1\0002" is '1', NUL, '2', and the s suffix
    // keeps the length past the NUL. C2 85 is U+0085, a control, so both bytes are escaped; C2 A0
    // is U+00A0, just past that range, and stays.
    const VisibleCase cases[] = {
        {"plain", "data.csv", "data.csv", true},
        {"Japanese", "測定値.csv", "測定値.csv", true},
        {"tab stays", "a\tb", "a\tb", true},
        {"NUL", "1\0002"s, "1\\x002", true},
        {"line ends", "a\r\nb", "a\\x0D\\x0Ab", true},
        {"escape and DEL", "\x1B[1m\x7F", "\\x1B[1m\\x7F", true},
        {"C1 control", "a\xC2\x85z", "a\\xC2\\x85z", true},
        {"no-break space is no control", "a\xC2\xA0z", "a\xC2\xA0z", true},
        {"code page 932 hiragana", "\x82\xA0.csv", "\\x82\\xA0.csv", false},
        {"lone continuation byte", "\x80", "\\x80", false},
        {"truncated character at the end", "ab\xE3\x81", "ab\\xE3\\x81", false},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF", false},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", false},
        {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},
        {"empty", "", "", true},
    };
    for (const VisibleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VisibleText(c.bytes), c.shown);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.validUtf8);
    }
}

TEST(VisibleText, ConversionMessageShowsANulInsteadOfEndingThere) {
    using namespace std::string_literals;
    const std::string cell = "1\0002"s;
    try {
        ParseNumber(cell);
        // Without this, a ParseNumber that accepted the cell would let the test pass with nothing
        // checked.
        ADD_FAILURE() << "parsed";
    } catch (const ConversionError& e) {
        // what() is a C string, so a raw NUL in the message would end it after "'1" and the
        // comparison would fail.
        EXPECT_EQ(std::string(e.what()), "'1\\x002' は浮動小数点数ではありません");
        EXPECT_EQ(e.text(), cell);  // the text itself is kept as it was
    }
}

}  // namespace
}  // namespace zorvell
