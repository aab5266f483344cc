#include "io/file_save.h"

#include "io/descriptor.h"
#include "io/regular_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvell {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path finally names: symbolic links followed one by one, also
// when the last one points to nothing yet. Empty for a loop.
std::string FollowLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return {};
        target.resize(static_cast<std::size_t>(n));
        path = target.starts_with('/') ? target : FolderOf(path) + "/" + target;
    }
    return {};
}

// Root passes every permission check, so for root the bits are read here:
// without any write bit a file or folder is read-only for everybody.
bool MayWrite(const std::string& path, const struct stat& info, int accessMode) {
    if (::access(path.c_str(), accessMode) != 0) return false;  // the bits, or a read-only file system
    return ::geteuid() != 0 || (info.st_mode & kAnyWriteBit) != 0;
}

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside `target`, named after it with a random ending, created
// with `mode` less the user's umask; removed again unless kept. Made with the
// system calls themselves: the name is bytes as the caller has them, which a
// toolkit file name could not carry (a name that is no UTF-8).
class FileBeside {
public:
    FileBeside(const std::string& target, mode_t mode) {
        static std::atomic<std::uint64_t> counter{0};
        constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            std::uint64_t seed =
                static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            seed ^= (static_cast<std::uint64_t>(::getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
            std::string name = target + ".";
            for (int i = 0; i < 6; ++i, seed /= 62) name += kLetters[seed % 62];
            fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd_ >= 0)
                path_ = std::move(name);
            else if (errno != EEXIST)
                break;
        }
    }
    ~FileBeside() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_ && !path_.empty()) ::unlink(path_.c_str());
    }
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    int get() const noexcept { return fd_; }
    // Puts the file in the place of `target` in one step.
    bool RenameTo(const std::string& target) {
        if (::close(fd_) != 0) {
            fd_ = -1;
            return false;
        }
        fd_ = -1;
        if (::rename(path_.c_str(), target.c_str()) != 0) return false;
        kept_ = true;
        return true;
    }

private:
    int fd_ = -1;
    std::string path_;
    bool kept_ = false;
};

// Makes the folder's entries durable: a name just given by rename() reaches
// the disk before anything that depends on it.
bool SyncFolder(const std::string& folder) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

// A file with several names cannot be replaced without the other names
// keeping the old content, so its content is rewritten where it is. The new
// content goes to the save companion first, written under a random name and
// renamed, so that the companion is complete whenever it exists: a full disk
// stops the save there, before the file changes, and a save cut off while
// the file is rewritten leaves the whole new content under a name Open
// looks for. The room for it is claimed before the first byte is changed.
// Should writing fail after all, the old content is put back; the companion
// stays all the same, as nothing proves that putting back reached the disk.
bool UpdateInPlace(const std::string& target, const struct stat& before, std::string_view bytes,
                   std::string* keptIn) {
    const std::string companion = target + kSaveCompanionSuffix;
    {
        FileBeside beside(target, S_IRUSR | S_IWUSR);
        if (beside.get() < 0 || !WriteAll(beside.get(), bytes) || ::fsync(beside.get()) != 0 ||
            !beside.RenameTo(companion))
            return false;
    }
    if (keptIn != nullptr) *keptIn = companion;
    if (!SyncFolder(FolderOf(target))) return false;

    const FileContent old = ReadRegularFile(target);
    if (old.status != FileStatus::Loaded) return false;
    const Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return false;
    struct stat opened;
    if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino)
        return false;
    const auto oldSize = static_cast<off_t>(old.bytes.size());
    if (bytes.size() > old.bytes.size() &&
        ::fallocate(fd.get(), 0, 0, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP) {
        (void)::ftruncate(fd.get(), oldSize);
        return false;
    }
    if (WriteAll(fd.get(), bytes) && ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 &&
        ::fsync(fd.get()) == 0) {
        // The file holds the new content: the companion has done its work.
        ::unlink(companion.c_str());
        if (keptIn != nullptr) keptIn->clear();
        return true;
    }
    (void)WriteAll(fd.get(), old.bytes);
    (void)::ftruncate(fd.get(), oldSize);
    (void)::fsync(fd.get());
    return false;
}

// After a complete save by renaming, a companion an earlier in-place update
// left holds content the file has superseded; Open would otherwise offer it
// again and again. Only a regular file under that name is ours to remove.
void RemoveSupersededCompanion(const std::string& target) {
    const std::string companion = target + kSaveCompanionSuffix;
    struct stat info;
    if (::lstat(companion.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(companion.c_str());
}

// The usual save: the new content in a new file beside the old one, given
// the old one's owner, group and mode, then renamed over it. False with
// `keepInPlace` set when the owner cannot be given to the new file (a user
// who may write a file of somebody else's): then it must be updated in place.
bool Replace(const std::string& target, const struct stat* before, std::string_view bytes,
             bool& keepInPlace) {
    // A new file gets the mode any new file of the user gets.
    FileBeside file(target, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    const int fd = file.get();
    if (fd < 0) return false;
    if (before != nullptr) {
        struct stat fresh;
        if (::fstat(fd, &fresh) != 0) return false;
        // The owner first: a change of owner clears the set-user-ID bit.
        if ((fresh.st_uid != before->st_uid || fresh.st_gid != before->st_gid) &&
            ::fchown(fd, before->st_uid, before->st_gid) != 0) {
            keepInPlace = true;
            return false;
        }
        if (::fchmod(fd, before->st_mode & 07777) != 0) return false;
    }
    // Every byte on the disk before the name changes: a full disk or a size
    // limit stops the save here, with the old file untouched.
    if (!WriteAll(fd, bytes) || ::fdatasync(fd) != 0) return false;
    return file.RenameTo(target);
}

}  // namespace

bool MayWriteFile(const std::string& path) {
    const std::string target = FollowLinks(path);
    if (target.empty()) return false;
    struct stat info;
    if (::stat(target.c_str(), &info) == 0) return S_ISREG(info.st_mode) && MayWrite(target, info, W_OK);
    if (errno != ENOENT) return false;
    const std::string folder = FolderOf(target);
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && MayWrite(folder, info, W_OK | X_OK);
}

std::string SaveCompanionPath(const std::string& path) {
    const std::string target = FollowLinks(path);
    return (target.empty() ? path : target) + kSaveCompanionSuffix;
}

std::optional<std::string> FindInterruptedSave(const std::string& path) {
    std::string companion = SaveCompanionPath(path);
    struct stat info;
    if (::lstat(companion.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return companion;
}

bool CompleteInterruptedSave(const std::string& path) {
    const std::optional<std::string> companion = FindInterruptedSave(path);
    if (!companion) return false;
    const FileContent saved = ReadRegularFile(*companion);
    if (saved.status != FileStatus::Loaded || !SaveFileContent(path, saved.bytes)) return false;
    ::unlink(companion->c_str());  // an update in place has removed it already
    return true;
}

bool SaveFileContent(const std::string& path, std::string_view bytes, std::string* keptIn) {
    if (keptIn != nullptr) keptIn->clear();
    const std::string target = FollowLinks(path);
    // The folder takes the new content beside the file in either way of saving.
    if (target.empty() || !MayWriteFile(target)) return false;
    const std::string folder = FolderOf(target);
    struct stat folderInfo;
    if (::stat(folder.c_str(), &folderInfo) != 0 || !MayWrite(folder, folderInfo, W_OK | X_OK)) return false;

    struct stat before;
    if (::stat(target.c_str(), &before) != 0) {
        bool unused = false;
        return errno == ENOENT && Replace(target, nullptr, bytes, unused);
    }
    if (before.st_nlink > 1) return UpdateInPlace(target, before, bytes, keptIn);
    bool keepInPlace = false;
    if (Replace(target, &before, bytes, keepInPlace)) {
        RemoveSupersededCompanion(target);
        return true;
    }
    return keepInPlace && UpdateInPlace(target, before, bytes, keptIn);
}

}  // namespace zorvell
