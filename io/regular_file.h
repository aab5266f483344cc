#pragma once
// Reading a whole file that the user named. Only a regular file is read: a
// FIFO, a device, a socket or a folder is refused before it is opened, so
// that nothing blocks on open and nothing streams without end (/dev/zero,
// /dev/urandom). No file is read beyond a size limit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvell {

// Largest file the program reads. A data file with 1000 points and 10 000
// title lines of 2047 bytes stays under 25 MB; anything beyond this is not
// a file of ours.
constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;

enum class FileStatus {
    Loaded,  // bytes hold the whole content
    Missing,  // no such file (a dangling symbolic link included)
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,  // beyond the limit; size says how large
    Unreadable,  // it exists but cannot be read
};

struct FileContent {
    FileStatus status = FileStatus::Unreadable;
    std::string bytes;
    // The size of the file; for a stream that went past the limit, the number
    // of bytes read before giving up (more than the limit).
    std::uint64_t size = 0;
    bool sizeKnown = false;  // false for a stream cut off at the limit
};

// The file at `path` (bytes as the file system takes them), following
// symbolic links. Never blocks on opening.
FileContent ReadRegularFile(const std::string& path, std::size_t maxBytes = kMaxFileBytes);

// Everything readable from an open descriptor (standard input), whatever kind
// of file it is, up to the limit.
FileContent ReadDescriptor(int fd, std::size_t maxBytes = kMaxFileBytes);

// What the user is told about a file that was not loaded, naming it:
// "<name> を開けません", "<name> はデータファイルとして開けません" or a
// message giving the size and the limit. `name` is the file's bytes (or a
// word such as "貼り付け"), shown as VisibleText shows them.
std::string FileRefusal(const FileContent& content, std::string_view name,
                        std::size_t maxBytes = kMaxFileBytes);

// What the user is told about the content of a file or a paste:
// "<name>: <line> 行目: <reason>", without the line when it is 0 and without
// the name when it is empty. The name is shown as VisibleText shows it.
std::string NamedMessage(std::string_view name, int line, std::string_view reason);

}  // namespace zorvell
