#pragma once
// Text from outside the program (a file's name, a cell of pasted text) as a
// message shows it: whatever bytes it holds, the user sees each of them.

#include <string>
#include <string_view>

namespace zorvell {

// `bytes` as UTF-8 with every byte that is not part of a valid UTF-8
// character, and every control character other than the tab (C0, DEL and
// C1), written as "\xNN" (two upper-case hexadecimal digits per byte). A NUL
// becomes "\x00", so the text never ends early; a name in another encoding
// stays recognisable byte for byte.
std::string VisibleText(std::string_view bytes);

// Whether `bytes` is valid UTF-8 (no overlong forms, no surrogates, nothing
// beyond U+10FFFF).
bool IsValidUtf8(std::string_view bytes) noexcept;

}  // namespace zorvell
