#pragma once
// Code page 932 (Windows-31J), the text of every data file, against the
// UTF-8 the rest of the program uses. The C library's iconv does the mapping
// because it knows the Windows extensions: "№" is 87 82, "～" is 81 60, and
// half-width katakana stay one byte each.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvell {

// True for the first byte of a double-byte character (81..9F, E0..FC).
constexpr bool IsCp932LeadByte(unsigned char b) noexcept {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// True for a byte that can end a double-byte character (40..7E, 80..FC).
constexpr bool IsCp932TrailByte(unsigned char b) noexcept {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Length of the character that starts at bytes[pos]: 2 for a lead byte
// followed by a trail byte, otherwise 1 (a lone lead byte counts as one).
constexpr std::size_t Cp932CharLength(std::string_view bytes, std::size_t pos) noexcept {
    return pos + 1 < bytes.size() && IsCp932LeadByte(static_cast<unsigned char>(bytes[pos])) &&
            IsCp932TrailByte(static_cast<unsigned char>(bytes[pos + 1]))
        ? 2
        : 1;
}

// The longest prefix of at most maxBytes bytes that does not end in the
// first half of a double-byte character.
std::size_t Cp932PrefixLength(std::string_view bytes, std::size_t maxBytes) noexcept;

// Characters the code page lacks that the encoder writes as a look-alike of
// the code page ("best fit"), as users of the code page expect: a title with
// "〜" (wave dash) comes back as "～" (full-width tilde). `from` is what was
// written, `to` what reading the file gives back.
struct Cp932BestFit {
    char32_t from;
    char32_t to;
    const char* bytes;  // in the file
};
inline constexpr Cp932BestFit kCp932BestFit[] = {
    {U'\u00A2', U'\uFFE0', "\x81\x91"},  // ¢ -> ￠
    {U'\u00A3', U'\uFFE1', "\x81\x92"},  // £ -> ￡
    {U'\u00A5', U'\\', "\x5C"},  // ¥ -> "\" (shown as the yen sign in Japan)
    {U'\u00AC', U'\uFFE2', "\x81\xCA"},  // ¬ -> ￢
    {U'\u2014', U'\u2015', "\x81\x5C"},  // em dash -> horizontal bar ―
    {U'\u2016', U'\u2225', "\x81\x61"},  // ‖ -> ∥
    {U'\u203E', U'~', "\x7E"},  // overline -> "~"
    {U'\u2212', U'\uFF0D', "\x81\x7C"},  // minus sign -> －
    {U'\u301C', U'\uFF5E', "\x81\x60"},  // 〜 -> ～
};

// The tag characters U+E0000 … U+E007F (invisible language tags) are
// dropped when encoding.
inline constexpr char32_t kCp932DroppedFirst = U'\U000E0000';
inline constexpr char32_t kCp932DroppedLast = U'\U000E007F';

// UTF-8 to code page 932. A character of the best-fit list becomes its
// look-alike, a tag character is dropped, and any other character the code
// page lacks, and a byte that is not valid UTF-8, becomes "?".
std::string EncodeCp932(std::string_view utf8);

// A character of a UTF-8 text that code page 932 does not hold as it is:
// writing it and reading it back gives something else.
struct Cp932Miss {
    std::size_t offset = 0;  // its first byte in the text
    std::size_t length = 0;  // its bytes (1 for a byte that is no UTF-8)
    std::string stored;  // what reading it back gives: "?", a look-alike, or nothing (dropped)

    bool operator==(const Cp932Miss&) const = default;
};

// Every such character of the text, in its order.
std::vector<Cp932Miss> FindCp932Misses(std::string_view utf8);

// Code page 932 to UTF-8. A byte sequence that is invalid, unassigned or cut
// off at the end becomes U+FFFD; nothing is ever dropped silently.
std::string DecodeCp932(std::string_view bytes);

}  // namespace zorvell
