/*
 * Checks the conversions between long double and decimal text in both directions. Literal tables
 * fix the exact texts for the general, fixed and significant-digit forms, and random values are
 * then compared with glibc's printf. That comparison reads the formatted text back through the
 * parser, so a wrong parse fails the formatting test as well. The last test switches the locale of
 * the whole process and puts the old one back for the tests after it.
 */
#include <gtest/gtest.h>

#include <locale.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "core/number_text.h"

using namespace zorvell;

namespace {

TEST(FormatNumber, GeneralFormatWithFifteenDigits) {
    struct Case {
        long double value;
        const char* text;
    };
    // The notation changes at fixed magnitudes: 999999999999999 is written plainly but 1E15 is
    // not, and 0.0001 is plain where 1e-5 becomes 1E-5. Negative zero loses its sign. Sixteen
    // digits round to fifteen, so 1234567890123456 ends in ...346E15.
    const Case cases[] = {
        {0, "0"},
        {-0.0L, "0"},
        {-10, "-10"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {0.0001L, "0.0001"},
        {1e-5L, "1E-5"},
        {1.5e20L, "1.5E20"},
        {-0.000123L, "-0.000123"},
        {123456789012345.0L, "123456789012345"},
        {999999999999999.0L, "999999999999999"},
        {1e15L, "1E15"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {0.1234567890123456789L, "0.123456789012346"},
        {2.5L, "2.5"},
        {100, "100"},
        {1e300L, "1E300"},
        {-1.25e-300L, "-1.25E-300"},
        {LDBL_MAX, "1.18973149535723E4932"},
        {static_cast<double>(0.1L), "0.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.text;
}

// The fifteen digits are the value's own, correctly rounded with ties to even,
// whether the value is a double (as every point is) or not; glibc's printf in
// the "C" locale is the reference.
TEST(FormatNumber, FifteenDigitsAreTheValuesCorrectlyRounded) {
    // A separate locale object lets the reference run under "C" without touching the process
    // locale.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(c, static_cast<locale_t>(nullptr));
    // Compares values and not texts, because the notations differ: 1.5E20 against
    // 1.50000000000000e+20. One digit before the point and fourteen after it make the fifteen
    // significant digits.
    auto expectSameDecimal = [c](long double value) {
        char reference[64];
        // uselocale affects the calling thread alone, and the previous locale returns before
        // FormatNumber and ParseNumber run, so they get no help from "C".
        const locale_t previous = uselocale(c);
        std::snprintf(reference, sizeof reference, "%.14Le", value);
        uselocale(previous);
        EXPECT_EQ(ParseNumber(FormatNumber(value)), strtold_l(reference, nullptr, c))
            << reference << " formatted as " << FormatNumber(value);
    };
    std::mt19937_64 random(15);
    // The halfway integers stay below 2^53 = 9007199254740992 (the largest is 8999999999999995),
    // so the cast to double is exact and each one is a true tie.
    for (int i = 0; i < 20000; ++i) {
        // Doubles of every magnitude, subnormal ones included.
        std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Random bits can also spell an infinity or a NaN, which have no digits to compare.
        if (std::isfinite(d)) expectSameDecimal(d);
        // Sixteen-digit integers ending in 5: exactly halfway between two
        // fifteen-digit texts.
        expectSameDecimal(static_cast<double>(1000000000000005 +
                                              10 * static_cast<std::int64_t>(random() % 800000000000000)));
        // Extended values with all 64 bits of significand in use.
        expectSameDecimal(ldexpl(static_cast<long double>(random() | (std::uint64_t{1} << 63)),
                                 static_cast<int>(random() % 2000) - 1000 - 63));
    }
    // Must follow the last call of the lambda, which holds a copy of this handle.
    freelocale(c);
}

TEST(FormatFixed, TwoDecimalsOfTheVersion) {
    // The float nearest 1.01 is about 1.00999999, so cutting off digits would give 1.00; the text
    // has to be rounded.
    EXPECT_EQ(FormatFixed(1.01f, 2), "1.01");
    EXPECT_EQ(FormatFixed(0.004L, 2), "0.00");
    // A negative value that rounds to zero is written without its minus sign.
    EXPECT_EQ(FormatFixed(-0.004L, 2), "0.00");
    EXPECT_EQ(FormatFixed(12.345678L, 2), "12.35");
}

TEST(FormatSignificant, RoundsThenWritesTheNumberText) {
    // Digits beyond the requested count become zeros before the point (123456 to four digits is
    // 123500) and vanish after it. Rounding may carry into a new digit: 9.99996 to five digits is
    // 10.000, written as 10. The switch to an exponent is the one of the general format.
    const struct {
        long double value;
        int digits;
        const char* text;
    } cases[] = {
        {0.984431608649014L, 8, "0.98443161"},
        {123456, 4, "123500"},
        {-7.00001L, 4, "-7"},
        {247.96L, 4, "248"},
        {0.000123456L, 3, "0.000123"},
        {0.0000123456L, 3, "1.23E-5"},
        {9.99996L, 5, "10"},
        {0, 5, "0"},
        {1.5e300L, 5, "1.5E300"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSignificant(c.value, c.digits), c.text) << c.text;
}

TEST(ParseNumber, AcceptsTheNumberGrammar) {
    struct Case {
        const char* text;
        long double value;
    };
    // Spaces may surround the number, the exponent letter may have either case, and digits may be
    // absent on one side of the point but not on both.
    const Case cases[] = {
        {" 1.5E2 ", 150}, {"1.5e2", 150}, {"-10", -10},    {"+7", 7},      {".5", 0.5L},
        {"5.", 5},        {"0", 0},       {"1e-5", 1e-5L}, {"1E+3", 1000}, {"  -0.25", -0.25L},
        {"0.1", 0.1L},    {"1e-5000", 0},  // below the extended range: zero, as the value rounds to
    };
    for (const Case& c : cases) {
        // No case expects -999, so a call that reports success without storing a value is noticed.
        long double v = -999;
        EXPECT_TRUE(TryParseNumber(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
    }
}

TEST(ParseNumber, RejectsEverythingElseWithTheConversionMessage) {
    // Several of these would pass strtod: inf, nan, 0x10 and the leading tab. Spaces are the one
    // kind of padding allowed. A value too large for long double is refused, although one too
    // small is accepted as zero.
    const char* rejects[] = {"-",   "1e",  "",      "1,5", "inf", "nan",     "0x10", ".",   "+",
                             "1e+", "1 5", "1.2.3", "--1", "\t1", "1e99999", "５",   "1d5", "e5"};
    for (const char* text : rejects) {
        long double v = 0;
        EXPECT_FALSE(TryParseNumber(text, v)) << "'" << text << "'";
        try {
            ParseNumber(text);
            ADD_FAILURE() << "'" << text << "' parsed";
        } catch (const ConversionError& e) {
            // The message and text() both carry the input exactly as it was passed, including an
            // empty string or a tab.
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' は浮動小数点数ではありません");
            EXPECT_EQ(e.text(), text);
        }
    }
}

TEST(ParseNumber, ReadsBackEveryFormattedDoubleWithinFifteenDigits) {
    const long double values[] = {91.9250395107449L, -0.358927106089294L, 1e-5L, 1.5e20L, 3.0L};
    for (long double v : values) {
        const std::string text = FormatNumber(v);
        // Fifteen digits do not identify a long double, so the value may change on the way; its
        // text must not.
        EXPECT_EQ(FormatNumber(ParseNumber(text)), text);
    }
}

// Qt sets the process locale from the environment; a German locale's decimal
// comma must change nothing.
TEST(NumberText, IgnoresTheProcessLocale) {
    // Taken before the switch, as the text that the German locale must reproduce.
    const std::string before = FormatNumber(-1.10120495313144L) + FormatNumber(1e-5L);
    const char* old = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so it is copied
    // first.
    const std::string saved = old ? old : "C";
    // Without this locale the checks below would pass and prove nothing, hence the hard stop.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is missing";
    EXPECT_EQ(FormatNumber(-1.10120495313144L) + FormatNumber(1e-5L), before);
    EXPECT_EQ(ParseNumber(" 1.5E2 "), 150);
    // From the switch on, the checks are EXPECT ones, so a mismatch still reaches the line that
    // restores the locale.
    long double v = 0;
    EXPECT_FALSE(TryParseNumber("1,5", v));
    EXPECT_EQ(FormatFixed(1.01f, 2), "1.01");
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
