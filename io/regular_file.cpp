/*
 * Turns a path or an open descriptor into a FileContent, reporting file errors as a status, and
 * words the messages a user sees for them. Both readers first judge kind and size from stat data,
 * then pass the descriptor to one shared read loop. That loop counts bytes against the limit
 * itself, because a reported size can be stale, or absent for a pipe. Bytes are filled in only
 * with the Loaded status.
 */
#include "io/regular_file.h"

#include "core/visible_text.h"
#include "io/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvell {
namespace {

// Reads until the end or until more than maxBytes have arrived.
FileContent ReadAll(int fd, std::size_t maxBytes, std::size_t expected) {
    FileContent content;
    std::string& bytes = content.bytes;
    // One byte more than the limit tells a file at the limit from a larger one.
    const std::size_t cap = maxBytes + 1;
    // The spare byte beyond the expected size lets the end be seen without growing: 10000 expected
    // bytes get a buffer of 10001, and the read after them has room to return 0. The 4096 floor
    // serves streams, which come with an expected size of 0.
    bytes.resize(std::min(cap, std::max<std::size_t>(expected + 1, 4096)));
    std::size_t used = 0;
    for (;;) {
        // A full buffer must grow or end the loop, since a read of zero bytes would return 0 and
        // pass for the end of the file. With a limit of 10000 and nothing expected, the sizes run
        // 4096, 8192, 10001.
        if (used == bytes.size()) {
            if (used == cap) break;
            bytes.resize(std::min(cap, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            content.status = FileStatus::Unreadable;
            return content;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    // Here used is exactly maxBytes + 1, a lower bound and not the real size, so sizeKnown stays
    // false.
    if (used > maxBytes) {
        bytes.clear();
        bytes.shrink_to_fit();
        content.status = FileStatus::TooLarge;
        content.size = used;
        return content;
    }
    bytes.resize(used);
    content.status = FileStatus::Loaded;
    content.size = used;
    content.sizeKnown = true;
    return content;
}

FileContent WithStatus(FileStatus status, std::uint64_t size = 0, bool known = false) {
    FileContent content;
    content.status = status;
    content.size = size;
    content.sizeKnown = known;
    return content;
}

}  // namespace

FileContent ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    // Looked at before opening: opening a FIFO waits for a writer, and
    // opening a device can have effects of its own.
    struct stat before;
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
    if (::stat(path.c_str(), &before) != 0)
        return WithStatus(errno == ENOENT || errno == ENOTDIR ? FileStatus::Missing : FileStatus::Unreadable);
    if (!S_ISREG(before.st_mode)) return WithStatus(FileStatus::NotRegular);
    if (static_cast<std::uint64_t>(before.st_size) > maxBytes)
        return WithStatus(FileStatus::TooLarge, static_cast<std::uint64_t>(before.st_size), true);

    // O_NONBLOCK in case the name was swapped for a FIFO meanwhile; the
    // descriptor is checked again below.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return WithStatus(errno == ENOENT ? FileStatus::Missing : FileStatus::Unreadable);
    struct stat opened;
    if (::fstat(fd.get(), &opened) != 0) return WithStatus(FileStatus::Unreadable);
    if (!S_ISREG(opened.st_mode)) return WithStatus(FileStatus::NotRegular);
    if (static_cast<std::uint64_t>(opened.st_size) > maxBytes)
        return WithStatus(FileStatus::TooLarge, static_cast<std::uint64_t>(opened.st_size), true);
    // The size is only a hint for the first buffer; a file that shrinks or grows within the limit
    // still loads with the bytes actually read.
    FileContent content = ReadAll(fd.get(), maxBytes, static_cast<std::size_t>(opened.st_size));
    if (content.status == FileStatus::TooLarge) {
        // It grew while being read; report what it holds now if we can tell.
        struct stat now;
        // If the file has shrunk back under the limit, the count from ReadAll stays and the
        // message names no size.
        if (::fstat(fd.get(), &now) == 0 && static_cast<std::uint64_t>(now.st_size) > maxBytes) {
            content.size = static_cast<std::uint64_t>(now.st_size);
            content.sizeKnown = true;
        }
    }
    return content;
}

FileContent ReadDescriptor(int fd, std::size_t maxBytes) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return WithStatus(FileStatus::Unreadable);
    // Refused here because read would fail on a folder and yield Unreadable, which has a different
    // message.
    if (S_ISDIR(info.st_mode)) return WithStatus(FileStatus::NotRegular);
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return WithStatus(FileStatus::TooLarge, static_cast<std::uint64_t>(info.st_size), true);
    return ReadAll(fd, maxBytes, S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0);
}

std::string FileRefusal(const FileContent& content, std::string_view name, std::size_t maxBytes) {
    std::string text = VisibleText(name);
    switch (content.status) {
    case FileStatus::Loaded: return {};
    case FileStatus::NotRegular: return text + " はデータファイルとして開けません";
    case FileStatus::TooLarge:
        if (content.sizeKnown)
            return text + " は " + std::to_string(content.size) + " バイトあり、上限の " +
                std::to_string(maxBytes) + " バイトを超えています";
        return text + " は上限の " + std::to_string(maxBytes) + " バイトを超えています";
    case FileStatus::Missing:
    case FileStatus::Unreadable: break;
    }
    return text + " を開けません";
}

std::string NamedMessage(std::string_view name, int line, std::string_view reason) {
    std::string text;
    if (!name.empty()) text = VisibleText(name) + ": ";
    if (line > 0) text += std::to_string(line) + " 行目: ";
    text += reason;
    return text;
}

}  // namespace zorvell
