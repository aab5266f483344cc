#include "io/profile_file.h"

#include "core/number_text.h"
#include "io/cp932.h"
#include "io/narrow.h"

#include <QFile>
#include <QSaveFile>

#include <charconv>

namespace zorvell {
namespace {

constexpr std::string_view kNewLine = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The lookup form of a code-page-932 name: Latin capitals made small, the
// bytes of double-byte characters left alone (their second byte may look
// like a Latin letter).
std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (std::size_t pos = 0; pos < folded.size();) {
        const std::size_t n = Cp932CharLength(folded, pos);
        if (n == 1 && folded[pos] >= 'A' && folded[pos] <= 'Z')
            folded[pos] = static_cast<char>(folded[pos] - 'A' + 'a');
        pos += n;
    }
    return folded;
}

// Position of the "]" that closes a header whose "[" is at `open`, or npos.
// Walks by characters: "]" can be the second byte of a double-byte character.
std::size_t FindHeaderEnd(std::string_view line, std::size_t open) {
    for (std::size_t pos = open + 1; pos < line.size();) {
        const std::size_t n = Cp932CharLength(line, pos);
        if (n == 1 && line[pos] == ']')
            return pos;
        pos += n;
    }
    return std::string_view::npos;
}

bool HexDigit(char c, std::uint32_t& digit) {
    if (c >= '0' && c <= '9')
        digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else
        return false;
    return true;
}

}  // namespace

FileWriteError::FileWriteError(const QString& fileName)
    : std::runtime_error(fileName.toStdString() + " に書き込めません"), fileName_(fileName) {}

bool ParseProfileInteger(std::string_view text, std::int32_t& value) noexcept {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    text.remove_prefix(pos);

    std::size_t hexStart = 0;
    if (text.starts_with("0x") || text.starts_with("0X"))
        hexStart = 2;
    else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        hexStart = 1;
    if (hexStart != 0) {
        const std::string_view digits = text.substr(hexStart);
        if (digits.empty() || digits.size() > 8)
            return false;
        std::uint32_t bits = 0;
        for (char c : digits) {
            std::uint32_t d;
            if (!HexDigit(c, d))
                return false;
            bits = bits << 4 | d;
        }
        value = static_cast<std::int32_t>(bits);
        return true;
    }

    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit)
            return false;
    }
    if (negative)
        magnitude = -magnitude;
    if (magnitude >= kLimit)
        return false;
    value = static_cast<std::int32_t>(magnitude);
    return true;
}

ProfileFile::ProfileFile(QString fileName) : fileName_(std::move(fileName)) {
    Parse({});
}

ProfileFile::LoadStatus ProfileFile::Load() {
    Parse({});
    FileContent content = ReadRegularFile(QFile::encodeName(fileName_).toStdString());
    if (content.status == FileStatus::Loaded)
        Parse(content.bytes);
    content.bytes = {};
    lastLoad_ = std::move(content);
    return lastLoad_.status;
}

std::string ProfileFile::LoadRefusal() const {
    return FileRefusal(lastLoad_, fileName_.toStdString());
}

void ProfileFile::Assign(std::string_view bytes) {
    Parse(bytes);
}

void ProfileFile::Parse(std::string_view bytes) {
    sections_.clear();
    sectionIndex_.clear();
    sections_.emplace_back();
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // CR and LF never occur inside a double-byte character.
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            AddLine(bytes.substr(pos), {});
            break;
        }
        const std::size_t eolLength = bytes.substr(end).starts_with(kNewLine) ? 2 : 1;
        AddLine(bytes.substr(pos, end - pos), bytes.substr(end, eolLength));
        pos = end + eolLength;
    }
}

void ProfileFile::AddLine(std::string_view text, std::string_view eol) {
    Line line{std::string(text), std::string(eol)};
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;

    if (start < text.size() && text[start] == '[') {
        const std::size_t close = FindHeaderEnd(text, start);
        if (close != std::string_view::npos) {
            const std::string name = FoldName(Trim(text.substr(start + 1, close - start - 1)));
            sectionIndex_.try_emplace(name, sections_.size());
            Section& section = sections_.emplace_back();
            section.lines.push_back(std::move(line));
            return;
        }
        // A "[" without "]" is neither a header nor a key: kept, never read.
        sections_.back().lines.push_back(std::move(line));
        return;
    }

    Section& section = sections_.back();
    const std::size_t equals = text.find('=');  // "=" is never a second byte
    if (equals != std::string_view::npos) {
        const std::string_view key = Trim(text.substr(start, equals - start));
        if (!key.empty()) {
            line.valuePos = equals + 1;
            section.keys.try_emplace(FoldName(key), section.lines.size());
            section.lastKey = section.lines.size();
        }
    }
    section.lines.push_back(std::move(line));
}

std::string ProfileFile::Bytes() const {
    std::size_t size = 0;
    for (const Section& section : sections_)
        for (const Line& line : section.lines)
            size += line.text.size() + line.eol.size();
    std::string bytes;
    bytes.reserve(size);
    for (const Section& section : sections_)
        for (const Line& line : section.lines) {
            bytes += line.text;
            bytes += line.eol;
        }
    return bytes;
}

void ProfileFile::Save() const {
    const std::string bytes = Bytes();
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(fileName_);
    const auto size = static_cast<qint64>(bytes.size());
    // The buffer is flushed here and checked: commit() alone would put a
    // file in place whose last write failed (a full disk, a size limit).
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        file.cancelWriting();
        throw FileWriteError(fileName_);
    }
    if (!file.commit())
        throw FileWriteError(fileName_);
}

bool ProfileFile::ReadRaw(std::string_view section, std::string_view key,
                          std::string_view& value) const {
    const auto s = sectionIndex_.find(FoldName(EncodeCp932(section)));
    if (s == sectionIndex_.end())
        return false;
    const Section& sec = sections_[s->second];
    const auto k = sec.keys.find(FoldName(EncodeCp932(key)));
    if (k == sec.keys.end())
        return false;
    const Line& line = sec.lines[k->second];
    value = std::string_view(line.text).substr(line.valuePos);
    return true;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
    std::string_view value;
    if (!ReadRaw(section, key, value))
        return std::string(def);
    // The value is a C text: it ends at a NUL byte.
    value = value.substr(0, value.find('\0'));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    value = value.substr(0, Cp932PrefixLength(value, kMaxValueBytes));
    return DecodeCp932(value);
}

std::int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t def) const {
    std::int32_t value;
    return ParseProfileInteger(ReadString(section, key, {}), value) ? value : def;
}

double ProfileFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    const std::string text = ReadString(section, key, {});
    long double value;
    double narrowed;
    if (text.empty() || !TryParseNumber(text, value) || !NarrowToDouble(value, narrowed))
        return def;
    return narrowed;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    std::string bytes = EncodeCp932(value);
    for (char& c : bytes)
        if (c == '\r' || c == '\n')
            c = ' ';

    const std::string sectionBytes = EncodeCp932(section);
    const auto [s, added] = sectionIndex_.try_emplace(FoldName(sectionBytes), sections_.size());
    if (added) {
        // A last line without a line break gets one before the new header.
        for (auto it = sections_.rbegin(); it != sections_.rend(); ++it)
            if (!it->lines.empty()) {
                if (it->lines.back().eol.empty())
                    it->lines.back().eol = kNewLine;
                break;
            }
        Section& created = sections_.emplace_back();
        created.lines.push_back(Line{"[" + sectionBytes + "]", std::string(kNewLine)});
    }
    Section& sec = sections_[s->second];

    const std::string keyBytes = EncodeCp932(key);
    const auto [k, missing] = sec.keys.try_emplace(FoldName(keyBytes), sec.lastKey + 1);
    if (!missing) {
        Line& line = sec.lines[k->second];
        line.text.replace(line.valuePos, std::string::npos, bytes);
        return;
    }
    // Only lines that are not keys follow the last key, so inserting after
    // it leaves every key's index valid.
    const std::size_t at = sec.lastKey + 1;
    if (sec.lines[sec.lastKey].eol.empty())
        sec.lines[sec.lastKey].eol = kNewLine;
    Line line{keyBytes + "=", std::string(kNewLine)};
    line.valuePos = line.text.size();
    line.text += bytes;
    sec.lines.insert(sec.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    sec.lastKey = at;
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key,
                               std::int32_t value) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    WriteString(section, key, std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

void ProfileFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    char text[kNumberTextCapacity];
    const int length = FormatNumber(static_cast<long double>(value), text);
    WriteString(section, key, std::string_view(text, static_cast<std::size_t>(length)));
}

}  // namespace zorvell
