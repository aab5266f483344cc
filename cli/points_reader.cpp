/*
 * Turns text into the rows of a point table. ReadPointsFile picks the source, loads its bytes and
 * hands them to ReadPoints, which goes line by line: trim, skip, split, parse, store. Trimming and
 * splitting work on views into the text. Every refusal here is a PointsError, and those from
 * parsing are rethrown with the source's name. Rows are stored as they are read, so a throw part
 * way leaves the earlier points in the table while ParamCount keeps its old value.
 */
#include "points_reader.h"

#include <string_view>

#include "core/number_text.h"
#include "core/visible_text.h"
#include "io/regular_file.h"

#include <unistd.h>

namespace zorvell {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A text as a message quotes it: at most 40 characters (a line can be
// megabytes long), cut at a character boundary and marked as cut.
std::string Quoted(std::string_view text) {
    constexpr int kMaxQuoted = 40;
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes (10xxxxxx) start no character and are not counted. The test
        // sees the count before the increment, so 40 characters come back whole and the first byte
        // of the 41st is where the cut falls.
        if ((byte & 0xC0) != 0x80 && characters++ == kMaxQuoted) {
            return std::string(text.substr(0, i)) + "…";
        }
    }
    return std::string(text);
}

[[noreturn]] void Fail(long lineNumber, const std::string& what) {
    throw PointsError(std::to_string(lineNumber) + " 行目: " + what);
}

// Splits a line into its two fields: at the one comma if there is one,
// otherwise at the run of blanks and tabs between them.
bool SplitFields(std::string_view line, std::string_view& x, std::string_view& y) {
    const size_t comma = line.find(',');
    if (comma != std::string_view::npos) {
        // A second comma is refused, so "1,,2" is not read as two fields.
        if (line.find(',', comma + 1) != std::string_view::npos) return false;
        x = Trim(line.substr(0, comma));
        y = Trim(line.substr(comma + 1));
        return !x.empty() && !y.empty();
    }
    size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    // The caller has trimmed the line, so reaching its end without a blank means there is only one
    // field.
    if (end == line.size()) return false;
    x = line.substr(0, end);
    // y takes all that follows: "1 2 3" gives y "2 3", and TryParseNumber decides on it.
    y = Trim(line.substr(end));
    return !y.empty();
}

}  // namespace

void ReadPoints(std::string_view text, PointTable& t) {
    long lineNumber = 0;
    int count = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(pos, end - pos);
        // Without a final newline this becomes size + 1, which also ends the loop. A final newline
        // starts no extra line.
        pos = end + 1;
        // Counted before the skip, so messages number blank and comment lines too.
        ++lineNumber;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        std::string_view xs, ys;
        if (!SplitFields(line, xs, ys)) {
            Fail(lineNumber, "x と y の 2 つの数値が必要です: '" + VisibleText(Quoted(line)) + "'");
        }
        long double x, y;
        if (!TryParseNumber(xs, x)) Fail(lineNumber, ConversionError(Quoted(xs)).what());
        if (!TryParseNumber(ys, y)) Fail(lineNumber, ConversionError(Quoted(ys)).what());
        // Tested before counting: the point numbered kMaxPoints is still stored, the next one
        // fails.
        if (count == kMaxPoints) {
            Fail(lineNumber, "点が多すぎます (最大 " + std::to_string(kMaxPoints) + " 点)");
        }
        ++count;
        t.SetX(count, x);
        t.SetY(count, y);
    }
    if (count < kMinPoints) {
        throw PointsError("点が少なすぎます: " + std::to_string(count) + " 点 (2 点以上必要です)");
    }
    t.ParamCount = count;
}

void ReadPointsFile(const std::string& path, PointTable& t) {
    const bool standardInput = path == "-";
    const FileContent content = standardInput ? ReadDescriptor(STDIN_FILENO) : ReadRegularFile(path);
    const std::string name = standardInput ? "標準入力" : path;
    if (content.status != FileStatus::Loaded) throw PointsError(FileRefusal(content, name));
    try {
        ReadPoints(content.bytes, t);
    } catch (const PointsError& e) {
        throw PointsError(NamedMessage(name, 0, e.what()));
    }
}

}  // namespace zorvell
