/*
 * Converts reals to text and strictly checked text back to reals. The library supplies the digits
 * in scientific form, and FormatNumber lays them out as a plain decimal or with an exponent.
 * FormatSignificant uses both directions: it prints, parses the rounded text and formats the
 * result. ParseNumber only adds the exception to TryParseNumber.
 */
#include "number_text.h"

#include "core/visible_text.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace zorvell {

// The message carries the visible form, while text_ keeps the input unchanged.
ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + VisibleText(text) + "' は浮動小数点数ではありません"), text_(text) {}

namespace {

constexpr int kSignificantDigits = 15;

int CopyText(const char* text, char* buffer) noexcept {
    const int n = static_cast<int>(std::strlen(text));
    std::memcpy(buffer, text, static_cast<size_t>(n) + 1);
    return n;
}

// Writes the decimal exponent without leading zeros.
char* AppendInt(char* p, int value) noexcept {
    // Digits come out lowest first, so they are collected here and written backwards. An extended
    // exponent has at most four.
    char digits[8];
    int n = 0;
    unsigned v = value < 0 ? static_cast<unsigned>(-value) : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) *p++ = '-';
    while (n > 0) *p++ = digits[--n];
    return p;
}

}  // namespace

int FormatNumber(long double value, char* buffer) noexcept {
    // NaN and infinities leave first: their library text has no 'e', so the digit loop below would
    // run past its end.
    if (std::isnan(value)) return CopyText("NAN", buffer);
    if (std::isinf(value)) return CopyText(value < 0 ? "-INF" : "INF", buffer);
    // Negative zero compares equal too and loses its sign here.
    if (value == 0) return CopyText("0", buffer);

    // d.dddddddddddddde±x: 15 correctly rounded significant digits. A value
    // that is a double (every point, which tables and files hold as doubles)
    // has exactly the digits of that double, which the library finds several
    // times faster than those of an extended value.
    char sci[64];
    const double asDouble = static_cast<double>(value);
    const auto res = static_cast<long double>(asDouble) == value
        ? std::to_chars(sci, sci + sizeof sci, std::fabs(asDouble), std::chars_format::scientific,
                        kSignificantDigits - 1)
        : std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific,
                        kSignificantDigits - 1);
    *res.ptr = '\0';

    char digits[kSignificantDigits + 1];
    int count = 0;
    const char* p = sci;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits[count++] = *p;
    }
    // atoi takes the sign and leading zero, so e-05 gives -5. Trailing zeros then go, but one
    // digit stays: 1.50000000000000e+20 leaves 15.
    const int exponent10 = std::atoi(p + 1);  // value = d.ddd × 10^exponent10
    while (count > 1 && digits[count - 1] == '0') --count;

    // Written as 0.d1d2… × 10^e.
    const int e = exponent10 + 1;
    char* out = buffer;
    if (value < 0) *out++ = '-';
    // 0.0001 has exponent10 -4, so e is -3 and three zeros follow the point; 0.00001 has e = -4
    // and becomes 1E-5.
    if (e >= -3 && e <= kSignificantDigits) {
        if (e <= 0) {
            *out++ = '0';
            *out++ = '.';
            for (int i = 0; i < -e; ++i) *out++ = '0';
            for (int i = 0; i < count; ++i) *out++ = digits[i];
        } else {
            // Integer places beyond the stripped digits are refilled: 123500 has digits 1235 and e
            // = 6, so two zeros follow.
            for (int i = 0; i < e; ++i) *out++ = i < count ? digits[i] : '0';
            if (count > e) {
                *out++ = '.';
                for (int i = e; i < count; ++i) *out++ = digits[i];
            }
        }
    } else {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            for (int i = 1; i < count; ++i) *out++ = digits[i];
        }
        *out++ = 'E';
        out = AppendInt(out, e - 1);
    }
    *out = '\0';
    return static_cast<int>(out - buffer);
}

std::string FormatNumber(long double value) {
    char buffer[kNumberTextCapacity];
    const int n = FormatNumber(value, buffer);
    return std::string(buffer, static_cast<size_t>(n));
}

std::string FormatSignificant(long double value, int digits) {
    char buffer[64];
    const auto res =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    // Kept when no number can be read back, so an infinity, whose text the grammar rejects, still
    // comes out as INF. 123456 with 4 digits prints 1.235e+05 and parses to 123500.
    long double rounded = value;
    if (res.ec == std::errc())
        TryParseNumber(std::string_view(buffer, static_cast<size_t>(res.ptr - buffer)), rounded);
    return FormatNumber(rounded);
}

std::string FormatFixed(long double value, int decimals) {
    char buffer[128];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A value too long for the buffer, such as 1E200, falls back to the general format.
    if (res.ec != std::errc()) return FormatNumber(value);
    std::string text(buffer, res.ptr);
    // "-0.00" reads as a negative number to nobody's benefit.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

namespace {

locale_t ClassicLocale() noexcept {
    // Created on the first call and kept, so later conversions reuse it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

bool TryParseNumber(std::string_view text, long double& value) noexcept {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsNumberBlank(text[i])) ++i;
    const size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t mantissaDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++mantissaDigits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < n && IsDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    const size_t end = i;
    while (i < n && IsNumberBlank(text[i])) ++i;
    if (i != n) return false;

    // The grammar is checked; the conversion itself is the C library's,
    // correctly rounded to extended and free of the process locale.
    char local[128];
    std::string heap;
    const size_t length = end - start;
    const char* source = text.data() + start;
    char* converted;
    // strtold_l needs a terminated text, which a string_view need not be. Up to 127 characters fit
    // on the stack with the terminator; longer ones go to the heap.
    if (length < sizeof local) {
        std::memcpy(local, source, length);
        local[length] = '\0';
        converted = local;
    } else {
        heap.assign(source, length);
        converted = heap.data();
    }
    // Cleared because a successful conversion leaves an older ERANGE standing.
    errno = 0;
    char* stop = nullptr;
    const long double v = strtold_l(converted, &stop, ClassicLocale());
    if (stop != converted + length) return false;
    // Underflow can report ERANGE too, but its zero or denormal result is accepted.
    if (errno == ERANGE && std::isinf(v)) return false;  // beyond the extended range
    // Written on success alone; FormatSignificant relies on its preset value surviving a failure.
    value = v;
    return true;
}

long double ParseNumber(std::string_view text) {
    long double value = 0;
    if (!TryParseNumber(text, value)) throw ConversionError(text);
    return value;
}

}  // namespace zorvell
