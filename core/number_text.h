#pragma once
// Number text: how a real becomes text and how text becomes a real.
// Independent of the process locale; the decimal separator is always ".".

#include <stdexcept>
#include <string>
#include <string_view>

namespace zorvell {

// Raised when a text is not a number: "'<text>' は浮動小数点数ではありません",
// the text as VisibleText shows it (a NUL or a line break as "\x00", "\x0A").
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
    const std::string& text() const noexcept { return text_; }

private:
    std::string text_;
};

// Longest text FormatNumber can produce, without the terminating zero
// ("-0.000123456789012345" or "-1.23456789012345E-4951").
constexpr int kNumberTextCapacity = 32;

// General format with 15 significant digits: "0", "-10", "0.333333333333333",
// "0.0001", "1E-5", "1.5E20". Writes a zero-terminated text into buffer
// (at least kNumberTextCapacity bytes) and returns its length. Allocates nothing.
int FormatNumber(long double value, char* buffer) noexcept;
std::string FormatNumber(long double value);

// `value` rounded to `digits` significant digits (1 ... 18), then written
// as FormatNumber writes it: 0.984431608649 with 8 gives "0.98443161",
// 123456 with 4 gives "123500".
std::string FormatSignificant(long double value, int digits);

// Fixed format with exactly `decimals` decimals and at least one integer
// digit, rounded ("0.00" of 1.00999999 gives "1.01").
std::string FormatFixed(long double value, int decimals);

// The blank that number texts and the integers of data files may have
// before them (numbers after them too): the space only. A tab, a line break
// or a full-width space makes the text no number.
constexpr bool IsNumberBlank(char c) noexcept { return c == ' '; }

// Strict text-to-float: optional blanks, optional sign, digits with an optional
// decimal point (".5" and "5." are numbers, "." is not), an optional exponent
// "E" or "e" with optional sign and at least one digit, optional blanks.
// Anything else, the empty text and values beyond the extended range included,
// raises ConversionError.
long double ParseNumber(std::string_view text);

// The same, without throwing: false when the text is not a number.
bool TryParseNumber(std::string_view text, long double& value) noexcept;

}  // namespace zorvell
