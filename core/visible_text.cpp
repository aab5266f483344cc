/*
 * Walks a byte string one UTF-8 character at a time, with a single length function deciding both
 * what counts as a character and how far each loop advances. VisibleText copies the printable
 * characters and escapes the rest, while IsValidUtf8 stops at the first byte that starts no
 * character. No state is kept between calls.
 */
#include "core/visible_text.h"

#include <cstddef>
#include <cstdint>

namespace zorvell {
namespace {

// The length of the valid UTF-8 character at `pos`, 0 when the bytes there
// are none.
std::size_t Utf8CharLength(std::string_view bytes, std::size_t pos) noexcept {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(pos);
    if (lead < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // no overlong form
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // Has to precede the reads of the following bytes. Both callers keep pos below the size, so
    // the subtraction cannot wrap; E3 81 at the very end leaves 2 bytes of a needed 3 and gives 0.
    if (bytes.size() - pos < length) return 0;
    if (at(pos + 1) < low || at(pos + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((at(pos + i) & 0xC0) != 0x80) return 0;
    return length;
}

bool IsControl(std::string_view character) noexcept {
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return (first < 0x20 && first != '\t') || first == 0x7F;
    // U+0080 ... U+009F
    return character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

void AppendEscaped(std::string& out, unsigned char byte) {
    constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

}  // namespace

std::string VisibleText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = Utf8CharLength(bytes, pos);
        if (length == 0) {
            // Drops one byte only, so scanning resumes right behind it: E3 followed by "A" gives
            // "\xE3A".
            AppendEscaped(out, static_cast<unsigned char>(bytes[pos++]));
            continue;
        }
        const std::string_view character = bytes.substr(pos, length);
        if (IsControl(character)) {
            // A C1 control takes two bytes, so U+0085 comes out as "\xC2\x85".
            for (char c : character) AppendEscaped(out, static_cast<unsigned char>(c));
        } else {
            out += character;
        }
        pos += length;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) noexcept {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = Utf8CharLength(bytes, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

}  // namespace zorvell
