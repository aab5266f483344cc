#pragma once
// A file's name as the file system takes it: bytes, not text. A name typed
// on the command line may hold bytes that are no UTF-8 (a name written in
// code page 932, "\x82\xA0.csv"); toolkit text would turn them into
// replacement characters for good, so such a name is kept as its bytes all
// the way to open(2). Only for the user is it turned into text, each byte
// that is no character shown as "\xNN".

#include <QString>

#include <optional>
#include <string>

namespace zorvell {

class FilePath {
public:
    FilePath() = default;
    // A name the toolkit gives (a file dialog, a drop, the recent list),
    // encoded as the file system takes it.
    FilePath(const QString& name);  // NOLINT: every toolkit name is a path
    // A name as the command line or the file system gives it.
    static FilePath FromBytes(std::string bytes);

    const std::string& bytes() const noexcept { return bytes_; }
    bool empty() const noexcept { return bytes_.empty(); }
    // The name as messages show it (VisibleText of the bytes).
    std::string Shown() const;
    // The name as toolkit text; none when the bytes do not survive the
    // round trip (then the toolkit cannot open the file by this name).
    std::optional<QString> ToQString() const;

    friend bool operator==(const FilePath&, const FilePath&) = default;

private:
    std::string bytes_;
};

}  // namespace zorvell
