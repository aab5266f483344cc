#pragma once
// A private-profile (INI) file: "[section]" lines followed by key=value lines,
// in code page 932, with the lookup and update rules of Windows private
// profiles.
//
// The whole file is held in memory: Load reads it once, reads and writes work
// on the parsed lines, and Save replaces the file in one step. Opening or
// saving a file with thousands of keys is linear in its size.
//
// Names and values cross this interface as UTF-8 and are stored in code page
// 932. Section and key names match without regard to the case of Latin
// letters; when a section or key occurs twice, the first one counts, for
// reading and writing alike.

#include "io/regular_file.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorvell {

// Raised when a file cannot be written: "<file name> に書き込めません" (UTF-8).
class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const QString& fileName);
    const QString& fileName() const noexcept { return fileName_; }

private:
    QString fileName_;
};

class ProfileFile {
public:
    // Only this many bytes of a value are read.
    static constexpr std::size_t kMaxValueBytes = 2047;

    using LoadStatus = FileStatus;

    // An empty profile for the file; the disk is not touched.
    explicit ProfileFile(QString fileName);

    const QString& FileName() const noexcept { return fileName_; }

    // Replaces the content with the file's bytes. A file that is not loaded
    // (missing, not a regular file, too large, unreadable) leaves the profile
    // empty; LoadRefusal() then says why.
    LoadStatus Load();
    // What the user is told about the last Load that did not load the file.
    std::string LoadRefusal() const;

    // Replaces the content with the given bytes, as if read from the file.
    void Assign(std::string_view bytes);

    // The content as it would be saved: untouched lines keep their bytes.
    std::string Bytes() const;

    // Writes the content to the file in one step: the old file stays whole
    // until the new one is complete, and keeps its permissions. Throws
    // FileWriteError when the file cannot be written.
    void Save() const;

    // The value after the first "=", without a matching pair of surrounding
    // quotation marks, cut to kMaxValueBytes without splitting a character;
    // `def` when the section or key is missing. A present key with an empty
    // value gives the empty text.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // Decimal with optional sign, or "$", "x", "X", "0x", "0X" and one to eight
    // hexadecimal digits taken as the 32 bits; leading blanks skipped, nothing
    // after the digits. Anything else gives `def`.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t def) const;
    // The number parser of the program; `def` for an empty value, a text that
    // is not a number, or one beyond the range of a double.
    double ReadFloat(std::string_view section, std::string_view key, double def) const;

    // Replaces the key's value in place, or adds the key after the last key of
    // its section, or adds the section at the end of the file. Never removes a
    // line. Line breaks inside the value become blanks, so the value stays on
    // its line.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    // The program's number text of the double.
    void WriteFloat(std::string_view section, std::string_view key, double value);

private:
    struct Line {
        std::string text;  // without its line break
        std::string eol;   // "\r\n", "\n", "\r", or "" for a last line without one
        std::size_t valuePos = std::string::npos;  // after the "=" of a key line
    };
    struct Section {
        std::vector<Line> lines;  // lines[0] is the header, except in the preamble
        std::unordered_map<std::string, std::size_t> keys;  // folded name -> first line
        std::size_t lastKey = 0;  // line after which a new key goes
    };

    void Parse(std::string_view bytes);
    void AddLine(std::string_view text, std::string_view eol);
    // The value's code-page-932 bytes as read; false for a missing key.
    bool ReadRaw(std::string_view section, std::string_view key, std::string_view& value) const;

    QString fileName_;
    FileContent lastLoad_;  // status and size of the last Load, without the bytes
    // sections_[0] holds the lines before the first header; it is never found by name.
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> first
};

// The integer rule of ReadInteger on a text; false when the text is not one.
bool ParseProfileInteger(std::string_view text, std::int32_t& value) noexcept;

}  // namespace zorvell
