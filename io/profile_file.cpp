#include "io/profile_file.h"

#include "core/number_text.h"
#include "io/cp932.h"
#include "io/file_save.h"
#include "io/narrow.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace zorvell {
namespace {

constexpr std::string_view kNewLine = "\r\n";

// The blanks the file format drops around names and values. The number and
// integer parsers have their own, narrower blank (IsNumberBlank).
bool IsProfileBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsProfileBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsProfileBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Latin capitals made small; every other byte as it is.
char FoldByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The lookup form of a code-page-932 name: Latin capitals made small, the
// bytes of double-byte characters left alone (their second byte may look
// like a Latin letter).
std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (std::size_t pos = 0; pos < folded.size();) {
        const std::size_t n = Cp932CharLength(folded, pos);
        if (n == 1) folded[pos] = FoldByte(folded[pos]);
        pos += n;
    }
    return folded;
}

// Position of the "]" that closes a header whose "[" is at `open`, or npos.
// Walks by characters: "]" can be the second byte of a double-byte character.
std::size_t FindHeaderEnd(std::string_view line, std::size_t open) {
    for (std::size_t pos = open + 1; pos < line.size();) {
        const std::size_t n = Cp932CharLength(line, pos);
        if (n == 1 && line[pos] == ']') return pos;
        pos += n;
    }
    return std::string_view::npos;
}

// FNV-1a over the lookup form of a name, its 64 bits mixed down to 32.
std::uint32_t FoldedHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t n = Cp932CharLength(name, pos);
        for (std::size_t i = 0; i < n; ++i) {
            const char c = n == 1 ? FoldByte(name[pos]) : name[pos + i];
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        pos += n;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return static_cast<std::uint32_t>(hash);
}

// Whether a name as it stands in the file has the given lookup form.
bool FoldedEquals(std::string_view name, std::string_view folded) {
    if (name.size() != folded.size()) return false;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t n = Cp932CharLength(name, pos);
        if (n == 1) {
            if (FoldByte(name[pos]) != folded[pos]) return false;
        } else if (name[pos] != folded[pos] || name[pos + 1] != folded[pos + 1]) {
            return false;
        }
        pos += n;
    }
    return true;
}

// Whether two names as they stand in the file are found as one.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t pos = 0; pos < a.size();) {
        const std::size_t n = Cp932CharLength(a, pos);
        if (n == 1) {
            if (FoldByte(a[pos]) != FoldByte(b[pos])) return false;
        } else if (a[pos] != b[pos] || a[pos + 1] != b[pos + 1]) {
            return false;
        }
        pos += n;
    }
    return true;
}

// One line of the bytes: [start, end) is its text, next the start of the
// line after its line break ("\r\n", "\n" or "\r"; none at the end).
struct LineSpan {
    std::size_t start;
    std::size_t end;
    std::size_t next;
    std::string_view Text(std::string_view bytes) const { return bytes.substr(start, end - start); }
};

LineSpan LineAt(std::string_view bytes, std::size_t start) {
    // CR and LF never occur inside a double-byte character.
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    std::size_t next = end;
    if (next < bytes.size())
        next += bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n' ? 2 : 1;
    return LineSpan{start, end, next};
}

enum class LineKind { Other, Header, Key };

// What a line is: a header "[name]" (blanks before it allowed), a key line
// "name=value" with a name that is not empty, or anything else (kept, never
// read; a "[" without "]" too).
struct LineRole {
    LineKind kind = LineKind::Other;
    std::string_view name;  // trimmed
};

LineRole RoleOf(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && IsProfileBlank(text[start])) ++start;
    if (start < text.size() && text[start] == '[') {
        const std::size_t close = FindHeaderEnd(text, start);
        if (close == std::string_view::npos) return {};
        return {LineKind::Header, Trim(text.substr(start + 1, close - start - 1))};
    }
    const std::size_t equals = text.find('=');  // "=" is never a second byte
    if (equals == std::string_view::npos) return {};
    const std::string_view key = Trim(text.substr(start, equals - start));
    if (key.empty()) return {};
    return {LineKind::Key, key};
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

FileWriteError::FileWriteError(const FilePath& fileName)
    : std::runtime_error(fileName.Shown() + " に書き込めません"), fileName_(fileName) {}

namespace {

std::string WriteErrorText(const FilePath& fileName, const SaveOutcome& outcome) {
    std::string text = fileName.Shown() + " に書き込めません";
    if (const std::string cause = SaveFailureText(outcome); !cause.empty()) text += "\n" + cause;
    if (!outcome.keptIn.empty())
        text += "\n保存する内容は " + FilePath::FromBytes(outcome.keptIn).Shown() + " に残っています";
    return text;
}

}  // namespace

FileWriteError::FileWriteError(const FilePath& fileName, const SaveOutcome& outcome)
    : std::runtime_error(WriteErrorText(fileName, outcome)), fileName_(fileName) {}

bool ParseProfileInteger(std::string_view text, std::int32_t& value) noexcept {
    std::size_t pos = 0;
    while (pos < text.size() && IsNumberBlank(text[pos])) ++pos;
    text.remove_prefix(pos);

    std::size_t hexStart = 0;
    if (text.starts_with("0x") || text.starts_with("0X"))
        hexStart = 2;
    else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        hexStart = 1;
    if (hexStart != 0) {
        const std::string_view digits = text.substr(hexStart);
        if (digits.empty() || digits.size() > 8) return false;
        std::uint32_t bits = 0;
        for (char c : digits) {
            std::uint32_t d;
            if (!HexDigit(c, d)) return false;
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
    if (text.empty()) return false;
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit) return false;
    }
    if (negative) magnitude = -magnitude;
    if (magnitude >= kLimit) return false;
    value = static_cast<std::int32_t>(magnitude);
    return true;
}

ProfileFile::ProfileFile(FilePath fileName) : fileName_(std::move(fileName)) {}

ProfileFile::LoadStatus ProfileFile::Load() {
    FileContent content = ReadRegularFile(fileName_.bytes());
    Reset(content.status == FileStatus::Loaded ? std::move(content.bytes) : std::string());
    content.bytes = {};
    lastLoad_ = std::move(content);
    return lastLoad_.status;
}

std::string ProfileFile::LoadRefusal() const { return FileRefusal(lastLoad_, fileName_.bytes()); }

void ProfileFile::Assign(std::string_view bytes) { Reset(std::string(bytes)); }

void ProfileFile::Reset(std::string bytes) {
    bytes_ = std::move(bytes);
    sections_.clear();
    addedSections_.clear();
    newValues_.clear();
}

ProfileFile::Section* ProfileFile::FindSection(const std::string& folded) const {
    auto it = sections_.find(folded);
    if (it == sections_.end()) {
        Section section;
        const std::string_view bytes = bytes_;
        std::size_t pos = 0;
        // The first header with the name; the lines before any header are
        // never found.
        while (pos < bytes.size()) {
            const LineSpan line = LineAt(bytes, pos);
            pos = line.next;
            const LineRole role = RoleOf(line.Text(bytes));
            if (role.kind == LineKind::Header && FoldedEquals(role.name, folded)) {
                section.inFile = true;
                break;
            }
        }
        if (section.inFile) IndexKeys(section, pos);
        it = sections_.emplace(folded, std::move(section)).first;
    }
    Section& section = it->second;
    return section.inFile || section.created ? &section : nullptr;
}

void ProfileFile::IndexKeys(Section& section, std::size_t pos) const {
    const std::string_view bytes = bytes_;
    // Its lines run to the next header, whatever that header's name. They
    // are walked twice, to count and then to fill: the index takes exactly
    // the room it needs, even for a section of millions of key lines.
    std::size_t count = 0;
    for (std::size_t at = pos; at < bytes.size();) {
        const LineSpan line = LineAt(bytes, at);
        const LineRole role = RoleOf(line.Text(bytes));
        if (role.kind == LineKind::Header) break;
        count += role.kind == LineKind::Key;
        at = line.next;
    }
    std::vector<KeyLine>& keys = section.keys;
    keys.reserve(count);
    section.anchor = pos;
    while (keys.size() < count) {
        const LineSpan line = LineAt(bytes, pos);
        const LineRole role = RoleOf(line.Text(bytes));
        if (role.kind == LineKind::Key) {
            keys.push_back(KeyLine{FoldedHash(role.name), static_cast<std::uint32_t>(line.start)});
            section.anchor = line.next;
        }
        pos = line.next;
    }
    std::sort(keys.begin(), keys.end());
    // Only the first line of a name is ever found: drop the others. Lines of
    // one hash are in file order, so the first kept of a name is its first.
    const auto nameAt = [&](std::uint32_t start) { return RoleOf(LineAt(bytes, start).Text(bytes)).name; };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t runEnd = i;
        while (runEnd < keys.size() && keys[runEnd].hash == keys[i].hash) ++runEnd;
        const std::size_t runKept = kept;
        for (std::size_t j = i; j < runEnd; ++j) {
            const std::string_view name = nameAt(keys[j].start);
            bool seen = false;
            for (std::size_t k = runKept; k < kept && !seen; ++k)
                seen = SameName(nameAt(keys[k].start), name);
            if (!seen) keys[kept++] = keys[j];
        }
        i = runEnd;
    }
    keys.resize(kept);
    keys.shrink_to_fit();
}

ProfileFile::Section& ProfileFile::SectionForWrite(std::string_view sectionBytes) {
    std::string folded = FoldName(sectionBytes);
    if (Section* found = FindSection(folded)) return *found;
    Section& section = sections_[folded];
    section.created = true;
    section.name = std::string(sectionBytes);
    addedSections_.push_back(std::move(folded));
    return section;
}

std::size_t ProfileFile::FindKeyLine(const Section& section, const std::string& folded,
                                     std::uint32_t hash) const {
    const std::string_view bytes = bytes_;
    // Equal hashes sit together in the order of the file, so the first
    // match is the first line with the name.
    for (auto it = std::lower_bound(section.keys.begin(), section.keys.end(), KeyLine{hash, 0});
         it != section.keys.end() && it->hash == hash; ++it) {
        const LineSpan line = LineAt(bytes, it->start);
        if (FoldedEquals(RoleOf(line.Text(bytes)).name, folded)) return it->start;
    }
    return std::string::npos;
}

std::string ProfileFile::Bytes() const {
    // Where the writes go into the file's bytes: new values replace the
    // value of their line, added keys follow the last key of their section.
    struct Edit {
        std::size_t at;
        std::size_t end;
        const std::string* value;  // a new value, or nullptr for added keys
        const Section* section;
    };
    const std::string_view bytes = bytes_;
    std::vector<Edit> edits;
    edits.reserve(newValues_.size());
    for (const auto& [start, value] : newValues_) {
        const std::size_t equals = bytes.find('=', start);
        edits.push_back(Edit{equals + 1, LineAt(bytes, start).end, &value, nullptr});
    }
    for (const auto& [name, section] : sections_)
        if (section.inFile && !section.added.empty())
            edits.push_back(Edit{section.anchor, section.anchor, nullptr, &section});
    // At one position a new value (which ends a last line) comes before added keys.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.at != b.at ? a.at < b.at : a.value != nullptr && b.value == nullptr;
    });

    std::string out;
    out.reserve(bytes.size() + 64 * edits.size());
    const auto lineBreakBeforeNewLine = [&out] {
        if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += kNewLine;
    };
    const auto appendAdded = [&](const Section& section) {
        lineBreakBeforeNewLine();
        for (const AddedKey& key : section.added) {
            out += key.name;
            out += '=';
            out += key.value;
            out += kNewLine;
        }
    };
    std::size_t pos = 0;
    for (const Edit& edit : edits) {
        out.append(bytes.substr(pos, edit.at - pos));
        if (edit.value != nullptr) {
            out += *edit.value;
            pos = edit.end;
        } else {
            appendAdded(*edit.section);
            pos = edit.at;
        }
    }
    out.append(bytes.substr(pos));
    for (const std::string& folded : addedSections_) {
        const Section& section = sections_.at(folded);
        lineBreakBeforeNewLine();
        out += '[';
        out += section.name;
        out += ']';
        out += kNewLine;
        appendAdded(section);
    }
    return out;
}

void ProfileFile::Save() const {
    const SaveOutcome outcome = SaveFileContent(fileName_.bytes(), Bytes());
    if (!outcome) throw FileWriteError(fileName_, outcome);
}

bool ProfileFile::HasSection(std::string_view section) const {
    return FindSection(FoldName(EncodeCp932(section))) != nullptr;
}

int ProfileFile::KeyLineNumber(std::string_view section, std::string_view key) const {
    const Section* sec = FindSection(FoldName(EncodeCp932(section)));
    if (sec == nullptr || !sec->inFile) return 0;
    const std::string folded = FoldName(EncodeCp932(key));
    const std::size_t start = FindKeyLine(*sec, folded, FoldedHash(folded));
    if (start == std::string::npos) return 0;
    // Counted by the line breaks LineAt knows, only when a message needs it.
    const std::string_view bytes = bytes_;
    int line = 1;
    for (std::size_t pos = 0; pos < start; ++line) pos = LineAt(bytes, pos).next;
    return line;
}

bool ProfileFile::ReadRaw(std::string_view section, std::string_view key, std::string_view& value) const {
    const Section* sec = FindSection(FoldName(EncodeCp932(section)));
    if (sec == nullptr) return false;
    const std::string folded = FoldName(EncodeCp932(key));
    if (sec->inFile) {
        const std::size_t start = FindKeyLine(*sec, folded, FoldedHash(folded));
        if (start != std::string::npos) {
            if (const auto written = newValues_.find(start); written != newValues_.end()) {
                value = written->second;
            } else {
                const std::string_view bytes = bytes_;
                const std::size_t equals = bytes.find('=', start);
                value = bytes.substr(equals + 1, LineAt(bytes, start).end - equals - 1);
            }
            return true;
        }
    }
    if (const auto added = sec->addedIndex.find(folded); added != sec->addedIndex.end()) {
        value = sec->added[added->second].value;
        return true;
    }
    return false;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
    std::string_view value;
    if (!ReadRaw(section, key, value)) return std::string(def);
    // The value is a C text: it ends at a NUL byte.
    value = Trim(value.substr(0, value.find('\0')));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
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
    if (text.empty() || !TryParseNumber(text, value) || !NarrowToDouble(value, narrowed)) return def;
    return narrowed;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string bytes = EncodeCp932(value);
    for (char& c : bytes)
        if (c == '\r' || c == '\n') c = ' ';

    Section& sec = SectionForWrite(EncodeCp932(section));
    std::string keyBytes = EncodeCp932(key);
    std::string folded = FoldName(keyBytes);
    if (sec.inFile) {
        const std::size_t start = FindKeyLine(sec, folded, FoldedHash(folded));
        if (start != std::string::npos) {
            newValues_[start] = std::move(bytes);
            return;
        }
    }
    const auto [it, fresh] = sec.addedIndex.try_emplace(std::move(folded), sec.added.size());
    if (!fresh) {
        sec.added[it->second].value = std::move(bytes);
        return;
    }
    sec.added.push_back(AddedKey{std::move(keyBytes), std::move(bytes)});
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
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
