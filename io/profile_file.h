#pragma once
// A private-profile (INI) file: "[section]" lines followed by key=value lines,
// in code page 932, with the lookup and update rules of Windows private
// profiles.
//
// The file's bytes are held once, as read, and never copied line by line: a
// section is looked up by scanning for its header the first time it is
// asked for, and only then are its keys indexed (a position and a hash per
// key line). Writes are kept beside the bytes (new values by position, new
// keys per section, new sections in order) and merged into them by Bytes().
// So memory stays near the file's size whatever it holds, and opening or
// saving a file with thousands of keys is linear in its size. Lookups fill
// these caches, so even reading changes internal state: one object must not
// be used from two threads at once.
//
// Names and values cross this interface as UTF-8 and are stored in code page
// 932. Section and key names match without regard to the case of Latin
// letters; when a section or key occurs twice, the first one counts, for
// reading and writing alike.

#include "io/file_path.h"
#include "io/file_save.h"
#include "io/regular_file.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorvell {

// Raised when a file cannot be written: "<file name> に書き込めません" (UTF-8,
// the name as FilePath::Shown gives it), then on the next line the cause the
// save met (a full disk, a read-only file system, no permission ...). When
// the new content waits in the file's save companion, a last line names it.
class FileWriteError : public std::runtime_error {
public:
    // Without a cause: what was to be written could not be made.
    explicit FileWriteError(const FilePath& fileName);
    FileWriteError(const FilePath& fileName, const SaveOutcome& outcome);
    const FilePath& fileName() const noexcept { return fileName_; }

private:
    FilePath fileName_;
};

class ProfileFile {
public:
    // Only this many bytes of a value are read.
    static constexpr std::size_t kMaxValueBytes = 2047;

    using LoadStatus = FileStatus;

    // An empty profile for the file; the disk is not touched.
    explicit ProfileFile(FilePath fileName);

    const FilePath& FileName() const noexcept { return fileName_; }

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

    // Writes the content to the file (SaveFileContent): the old file stays
    // whole until the new content is complete, and keeps its mode, owner,
    // group and links. Throws FileWriteError when the file cannot be written,
    // a file or folder without write permission included; it names the save
    // companion when the new content was left there.
    void Save() const;

    // Whether the section is there (in the file or written).
    bool HasSection(std::string_view section) const;

    // The line of the content (from 1) on which ReadString finds the key;
    // 0 when the key is missing or only written. For messages about a value.
    int KeyLineNumber(std::string_view section, std::string_view key) const;

    // The value after the first "=", without the blanks (spaces and tabs)
    // around it and then without a matching pair of surrounding quotation
    // marks, cut to kMaxValueBytes without splitting a character; `def` when
    // the section or key is missing. A present key with an empty value gives
    // the empty text. Files edited by hand rely on the blanks being dropped
    // ("ﾊﾟﾗﾒｰﾀ数=8 ", "X軸ﾀｲﾄﾙ = 入力 x"); blanks inside quotes stay.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal with optional sign, or "$", "x", "X", "0x", "0X" and one to eight
    // hexadecimal digits taken as the 32 bits; leading blanks (as a number
    // has them, IsNumberBlank) skipped, nothing after the digits. Anything
    // else gives `def`. ReadString has trimmed the value before.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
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
    // A key line of the file: the hash of its folded name and where it
    // starts. Eight bytes, as a file can hold millions of key lines.
    struct KeyLine {
        std::uint32_t hash;
        std::uint32_t start;
        bool operator<(const KeyLine& o) const noexcept {
            return hash != o.hash ? hash < o.hash : start < o.start;
        }
    };
    // A key the writes added to a section; the name as written (code page 932).
    struct AddedKey {
        std::string name;
        std::string value;
    };
    struct Section {
        bool inFile = false;  // found by its header
        bool created = false;  // not in the file, added by a write
        std::size_t anchor = 0;  // in the file: where added keys go, after its last key line
        std::vector<KeyLine> keys;  // the first line of each key name, sorted
        std::string name;  // added: the name as written
        std::vector<AddedKey> added;
        std::unordered_map<std::string, std::size_t> addedIndex;  // folded name -> added
    };

    void Reset(std::string bytes);
    // The section by the lookup form of its code-page-932 name, found and indexed on first use;
    // nullptr when neither the file nor a write has it.
    Section* FindSection(const std::string& folded) const;
    // Fills the key index and the anchor of a section whose lines start at pos.
    void IndexKeys(Section& section, std::size_t pos) const;
    Section& SectionForWrite(std::string_view sectionBytes);
    // The file's key line for the name, or npos.
    std::size_t FindKeyLine(const Section& section, const std::string& folded, std::uint32_t hash) const;
    // The value's code-page-932 bytes as read; false for a missing key.
    bool ReadRaw(std::string_view section, std::string_view key, std::string_view& value) const;

    FilePath fileName_;
    FileContent lastLoad_;  // status and size of the last Load, without the bytes
    std::string bytes_;  // the content as loaded or assigned; never changed
    // Sections looked up or written, by folded name (lookups of missing ones too).
    mutable std::unordered_map<std::string, Section> sections_;
    std::vector<std::string> addedSections_;  // folded names, in the order of their first write
    std::unordered_map<std::size_t, std::string> newValues_;  // key line start -> written value
};

// The integer rule of ReadInteger on a text; false when the text is not one.
bool ParseProfileInteger(std::string_view text, std::int32_t& value) noexcept;

}  // namespace zorvell
