// Code page 932 both ways. As file bytes: decoding gives well-formed UTF-8,
// and encoding that and decoding again changes nothing but the broken
// characters, which come back as "?". As UTF-8: every character encodes on
// its own as it does inside the text, and comes back as itself, as "?", as
// its look-alike of the best-fit list, or not at all (a tag character).

#include "fuzz_model.h"
#include "fuzz_target.h"

#include "io/cp932.h"

#include <string>

namespace {

using namespace zorvell;
using namespace zorvell::fuzz;

// The code points of well-formed UTF-8.
std::u32string CodePoints(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += c;
        i += n;
    }
    return out;
}

// The UTF-8 text with every replacement character as "?".
std::string Replaced(std::string_view text) {
    std::string out;
    for (char32_t c : CodePoints(text)) out += c == U'\uFFFD' ? std::string("?") : Utf8Of(c);
    return out;
}

}  // namespace

ZORVELL_FUZZ_TARGET(cp932_round_trip) {
    // The input as the bytes of a file.
    const std::string text = DecodeCp932(input);
    FUZZ_CHECK(IsUtf8(text));
    const std::string bytes = EncodeCp932(text);
    FUZZ_CHECK(bytes.size() <= input.size());
    FUZZ_CHECK(DecodeCp932(bytes) == Replaced(text));

    // A cut never splits a character.
    const std::size_t max = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
    const std::size_t cut = Cp932PrefixLength(input, max);
    FUZZ_CHECK(cut <= max && cut <= input.size());
    FUZZ_CHECK(cut == input.size() || cut + Cp932CharLength(input, cut) > max);

    // The input as UTF-8 text, as the program hands it over.
    const std::string encoded = EncodeCp932(input);
    FUZZ_CHECK(DecodeCp932(encoded).find("\uFFFD") == std::string::npos);
    if (!IsUtf8(input)) return;
    std::string oneByOne;
    for (char32_t c : CodePoints(input)) {
        const std::string one = Utf8Of(c);
        const std::string e = EncodeCp932(one);
        oneByOne += e;
        bool listed = false;
        for (const Cp932BestFit& fit : kCp932BestFit)
            if (fit.from == c) {
                FUZZ_CHECK(e == fit.bytes);
                FUZZ_CHECK(DecodeCp932(e) == Utf8Of(fit.to));
                listed = true;
            }
        if (listed) continue;
        if (c >= kCp932DroppedFirst && c <= kCp932DroppedLast)
            FUZZ_CHECK(e.empty());
        else
            FUZZ_CHECK(DecodeCp932(e) == one || e == "?");
    }
    FUZZ_CHECK(encoded == oneByOne);
}
