/*
 * Finds the titles that a save would change, by writing each into a ProfileFile, reading it back
 * and comparing. FindUnsavableTexts records every difference with its place, DescribeUnsavable
 * words a record for the user, and UseStoredTexts puts the stored forms into the state. The
 * records hold line indexes, so they must be applied to a state with the same title lines as the
 * one searched.
 */
#include "io/unsavable_text.h"

#include "core/visible_text.h"
#include "io/profile_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace zorvell {
namespace {

// Longest piece of a text a description shows; a title line can hold
// thousands of characters, and the question must fit on the screen.
constexpr std::size_t kShownCharacters = 40;

// Bytes after the first of a UTF-8 character have the form 10xxxxxx, 0x80 to 0xBF.
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text as a message shows it, cut after kShownCharacters characters.
std::string Shown(std::string_view text) {
    // Each round takes one lead byte and its continuation bytes, so the cut never splits a
    // character: of 50 three-byte characters, 40 are kept and pos ends at 120.
    std::size_t pos = 0;
    for (std::size_t chars = 0; pos < text.size() && chars < kShownCharacters; ++chars) {
        ++pos;
        while (pos < text.size() && IsUtf8Continuation(text[pos])) ++pos;
    }
    std::string shown = VisibleText(text.substr(0, pos));
    // Tested on the original's bytes, since VisibleText may change the length; a text of exactly
    // 40 characters gets no ellipsis.
    if (pos < text.size()) shown += "…";
    return shown;
}

// "U+301C" for one UTF-8 character.
std::string CodePointName(std::string_view ch) {
    const auto b = [&ch](std::size_t i) { return static_cast<unsigned char>(ch[i]); };
    char32_t code = 0;
    // Each continuation byte adds six bits below the lead byte's: E3 80 9C gives 0x3000 | 0 | 0x1C
    // = 0x301C. The default case reads four bytes, so `ch` must be one whole character.
    switch (ch.size()) {
    case 1: code = b(0); break;
    case 2: code = (b(0) & 0x1Fu) << 6 | (b(1) & 0x3Fu); break;
    case 3: code = (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu); break;
    default: code = (b(0) & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 | (b(3) & 0x3Fu); break;
    }
    // Four bytes give at most 0x1FFFFF, six digits, which fit with the terminating null.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(code));
    return std::string("U+") + digits;
}

// The text with each missing character replaced by what the file gives back.
std::string WithMissesReplaced(const UnsavableText& t) {
    std::string out;
    std::size_t pos = 0;
    // The misses must be in ascending order without overlap, or `m.offset - pos` would wrap
    // around. For "a²b" the miss at offset 1, length 2, stored as "?", gives "a?b".
    for (const Cp932Miss& m : t.misses) {
        out.append(t.text, pos, m.offset - pos);
        out += m.stored;
        pos = m.offset + m.length;
    }
    out.append(t.text, pos);
    return out;
}

void Check(UnsavableText::Place place, int line, const std::string& text, std::vector<UnsavableText>& found) {
    std::string stored = StoredValueText(text);
    if (stored == text) return;
    // The misses may be empty here, when only blanks, quotation marks or length make the
    // difference.
    found.push_back({place, line, text, std::move(stored), FindCp932Misses(text)});
}

}  // namespace

std::string StoredValueText(std::string_view text) {
    ProfileFile file{FilePath()};
    file.WriteString("s", "k", text);
    return file.ReadString("s", "k", {});
}

std::vector<UnsavableText> FindUnsavableTexts(const DataFileState& state) {
    const ChartTitles& titles = state.Appearance.Titles;
    std::vector<UnsavableText> found;
    for (std::size_t i = 0; i < titles.Lines.size(); ++i)
        Check(UnsavableText::Place::TitleLine, static_cast<int>(i), titles.Lines[i], found);
    Check(UnsavableText::Place::BottomAxisTitle, 0, titles.BottomAxis, found);
    Check(UnsavableText::Place::LeftAxisTitle, 0, titles.LeftAxis, found);
    return found;
}

std::string PlaceName(const UnsavableText& text) {
    switch (text.place) {
    case UnsavableText::Place::TitleLine: return "主題 " + std::to_string(text.line + 1) + " 行目";
    case UnsavableText::Place::BottomAxisTitle: return "X軸ﾀｲﾄﾙ";
    case UnsavableText::Place::LeftAxisTitle: return "Y軸ﾀｲﾄﾙ";
    }
    return {};
}

std::string DescribeUnsavable(const UnsavableText& text) {
    std::string line = PlaceName(text) + ": ";
    std::vector<std::string_view> named;
    for (const Cp932Miss& m : text.misses) {
        const std::string_view ch = std::string_view(text.text).substr(m.offset, m.length);
        // A repeated character is skipped before the separator is written, so no stray "、"
        // appears. The views in `named` point into `text.text`, which outlives them.
        if (std::find(named.begin(), named.end(), ch) != named.end()) continue;
        if (!named.empty()) line += "、";
        named.push_back(ch);
        // A look-alike may look just the same as the character, and a dropped
        // one is mostly invisible: their codes tell what they are.
        const bool coded = m.stored != "?" && IsValidUtf8(ch);
        line += "「" + VisibleText(ch) + "」";
        if (coded) line += "(" + CodePointName(ch) + ")";
        line += "→";
        if (m.stored.empty())
            line += "なし";
        else
            line += "「" + m.stored + "」" + (coded ? "(" + CodePointName(m.stored) + ")" : std::string());
    }
    // If the missing characters were the only loss, replacing them yields the stored text exactly.
    // For " ²" it yields " ?", while the file gives back "?", so the sentence about further loss
    // is added.
    if (WithMissesReplaced(text) != text.stored) {
        if (!named.empty()) line += "、";
        line += "前後の空白・引用符や長すぎる部分は保存されません（保存後「" + Shown(text.stored) + "」）";
    }
    return line;
}

void UseStoredTexts(DataFileState& state, const std::vector<UnsavableText>& texts) {
    ChartTitles& titles = state.Appearance.Titles;
    for (const UnsavableText& t : texts) {
        switch (t.place) {
        case UnsavableText::Place::TitleLine:
            // `at` throws std::out_of_range if the state has fewer title lines than when the
            // record was made.
            titles.Lines.at(static_cast<std::size_t>(t.line)) = t.stored;
            break;
        case UnsavableText::Place::BottomAxisTitle: titles.BottomAxis = t.stored; break;
        case UnsavableText::Place::LeftAxisTitle: titles.LeftAxis = t.stored; break;
        }
    }
}

}  // namespace zorvell
