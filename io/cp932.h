#pragma once
// Code page 932 (Windows-31J), the text of every data file, against the
// UTF-8 the rest of the program uses. The C library's iconv does the mapping
// because it knows the Windows extensions: "№" is 87 82, "～" is 81 60, and
// half-width katakana stay one byte each.

#include <cstddef>
#include <string>
#include <string_view>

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

// UTF-8 to code page 932. A character the code page lacks, and a byte that is
// not valid UTF-8, becomes "?".
std::string EncodeCp932(std::string_view utf8);

// Code page 932 to UTF-8. A byte sequence that is invalid, unassigned or cut
// off at the end becomes U+FFFD; nothing is ever dropped silently.
std::string DecodeCp932(std::string_view bytes);

}  // namespace zorvell
