// The number parser against its grammar: optional spaces, an optional sign,
// digits with an optional decimal point (at least one digit), an optional
// exponent "E" or "e" with optional sign and at least one digit, optional
// spaces. A text of that form is a number unless it is beyond the extended
// range; nothing else is. The integer rule of data files likewise.

#include "fuzz_target.h"

#include "core/number_text.h"
#include "io/profile_file.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

using namespace zorvell;
using namespace zorvell::fuzz;

bool Digit(char c) { return c >= '0' && c <= '9'; }

bool Hex(char c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The number grammar; on success `core` is the text without its blanks.
bool NumberForm(std::string_view t, std::string_view& core) {
    const std::size_t first = t.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::size_t last = t.find_last_not_of(' ');
    core = t.substr(first, last - first + 1);
    std::string_view s = core;
    if (s.starts_with('+') || s.starts_with('-')) s.remove_prefix(1);
    const std::size_t mantissa = s.find_first_of("eE");
    const std::string_view m = s.substr(0, mantissa);
    if (m.find_first_not_of("0123456789.") != std::string_view::npos) return false;
    const std::size_t point = m.find('.');
    if (point != std::string_view::npos && m.find('.', point + 1) != std::string_view::npos) return false;
    if (m.size() - (point == std::string_view::npos ? 0 : 1) == 0) return false;  // no digit
    if (mantissa == std::string_view::npos) return true;
    std::string_view e = s.substr(mantissa + 1);
    if (e.starts_with('+') || e.starts_with('-')) e.remove_prefix(1);
    return !e.empty() && e.find_first_not_of("0123456789") == std::string_view::npos;
}

// The integer grammar of data files; on success the value.
bool IntegerForm(std::string_view t, std::int64_t& value) {
    while (t.starts_with(' ')) t.remove_prefix(1);
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (!t.starts_with(prefix)) continue;
        const std::string_view digits = t.substr(prefix.size());
        if (digits.empty() || digits.size() > 8) return false;
        std::uint32_t bits = 0;
        for (char c : digits) {
            if (!Hex(c)) return false;
            bits = bits * 16 + static_cast<std::uint32_t>(Digit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        value = static_cast<std::int32_t>(bits);
        return true;
    }
    const bool negative = t.starts_with('-');
    if (t.starts_with('+') || negative) t.remove_prefix(1);
    if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const std::size_t nonZero = t.find_first_not_of('0');
    const std::string_view significant = nonZero == std::string_view::npos ? "0" : t.substr(nonZero);
    if (significant.size() > 10) return false;
    value = std::stoll(std::string(significant)) * (negative ? -1 : 1);
    return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

ZORVELL_FUZZ_TARGET(number_parser) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    long double value = 0;
    const bool parsed = TryParseNumber(input, value);
    std::string_view core;
    if (!NumberForm(input, core)) {
        FUZZ_CHECK(!parsed);
    } else {
        const std::string text(core);
        const long double expected = strtold_l(text.c_str(), nullptr, c);
        FUZZ_CHECK(parsed == !std::isinf(expected));
        if (parsed) {
            FUZZ_CHECK(value == expected);
            // The program's own text of the value reads back as a number
            // that prints the same.
            const std::string shown = FormatNumber(value);
            long double again = 0;
            FUZZ_CHECK(TryParseNumber(shown, again));
            FUZZ_CHECK(FormatNumber(again) == shown);
        }
    }

    std::int32_t integer = 0;
    std::int64_t expectedInteger = 0;
    const bool isInteger = ParseProfileInteger(input, integer);
    FUZZ_CHECK(isInteger == IntegerForm(input, expectedInteger));
    if (isInteger) FUZZ_CHECK(integer == expectedInteger);
}
