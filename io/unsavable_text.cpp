#include "io/unsavable_text.h"

#include "core/visible_text.h"
#include "io/profile_file.h"

#include <algorithm>
#include <utility>

namespace zorvell {
namespace {

// Longest piece of a text a description shows; a title line can hold
// thousands of characters, and the question must fit on the screen.
constexpr std::size_t kShownCharacters = 40;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text as a message shows it, cut after kShownCharacters characters.
std::string Shown(std::string_view text) {
    std::size_t pos = 0;
    for (std::size_t chars = 0; pos < text.size() && chars < kShownCharacters; ++chars) {
        ++pos;
        while (pos < text.size() && IsUtf8Continuation(text[pos])) ++pos;
    }
    std::string shown = VisibleText(text.substr(0, pos));
    if (pos < text.size()) shown += "…";
    return shown;
}

// The text with each missing character replaced by what the file gives back.
std::string WithMissesReplaced(const UnsavableText& t) {
    std::string out;
    std::size_t pos = 0;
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
    found.push_back({place, line, text, std::move(stored), FindCp932Misses(text)});
}

}  // namespace

std::string StoredValueText(std::string_view text) {
    ProfileFile file{FilePath()};
    file.WriteString("s", "k", text);
    return file.ReadString("s", "k", {});
}

std::vector<UnsavableText> FindUnsavableTexts(const DataFileState& state) {
    std::vector<UnsavableText> found;
    for (std::size_t i = 0; i < state.TitleLines.size(); ++i)
        Check(UnsavableText::Place::TitleLine, static_cast<int>(i), state.TitleLines[i], found);
    Check(UnsavableText::Place::BottomAxisTitle, 0, state.BottomAxisTitle, found);
    Check(UnsavableText::Place::LeftAxisTitle, 0, state.LeftAxisTitle, found);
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
        if (std::find(named.begin(), named.end(), ch) != named.end()) continue;
        if (!named.empty()) line += "、";
        named.push_back(ch);
        line += "「" + VisibleText(ch) + "」→" +
            (m.stored.empty() ? std::string("なし") : "「" + m.stored + "」");
    }
    if (WithMissesReplaced(text) != text.stored) {
        if (!named.empty()) line += "、";
        line += "前後の空白・引用符や長すぎる部分は保存されません（保存後「" + Shown(text.stored) + "」）";
    }
    return line;
}

void UseStoredTexts(DataFileState& state, const std::vector<UnsavableText>& texts) {
    for (const UnsavableText& t : texts) {
        switch (t.place) {
        case UnsavableText::Place::TitleLine:
            state.TitleLines.at(static_cast<std::size_t>(t.line)) = t.stored;
            break;
        case UnsavableText::Place::BottomAxisTitle: state.BottomAxisTitle = t.stored; break;
        case UnsavableText::Place::LeftAxisTitle: state.LeftAxisTitle = t.stored; break;
        }
    }
}

}  // namespace zorvell
