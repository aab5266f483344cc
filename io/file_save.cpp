#include "io/file_save.h"

#include "io/descriptor.h"
#include "io/regular_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zorvell {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// The random ending of a new file's name: this many of these letters.
constexpr std::size_t kRandomLetterCount = 6;
constexpr char kRandomLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The access control list as the kernel keeps it, and the attributes of
// users: what a file carries besides its mode that a new file does not get
// by itself. Other attributes (security labels) the system gives itself.
constexpr char kAccessAclAttribute[] = "system.posix_acl_access";
constexpr std::string_view kUserAttributePrefix = "user.";

// Records the first reason a save stops; always false, for `return Fail(...)`.
bool Fail(SaveOutcome& out, SaveFailure failure, int error) {
    if (out) {
        out.failure = failure;
        out.error = error;
    }
    return false;
}
bool Fail(SaveOutcome& out, int error) { return Fail(out, SaveFailureOf(error), error); }

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
bool MayWrite(const std::string& path, const struct stat& info, int accessMode, SaveOutcome& out) {
    if (::access(path.c_str(), accessMode) != 0)
        return Fail(out, errno);  // the bits, or a read-only file system
    if (::geteuid() == 0 && (info.st_mode & kAnyWriteBit) == 0)
        return Fail(out, SaveFailure::NoPermission, EACCES);
    return true;
}

// An immutable or append-only file or folder lets no name in it be replaced
// or removed, for root too, whatever its mode bits say; an append-only folder
// takes a new file but never lets it go again. Found before anything is
// written, so that no file is left behind. A file system without these
// flags, or a file we may not open to ask, has none that stop us here.
bool MayChangeEntry(const std::string& path, int openFlags, SaveOutcome& out) {
    const Descriptor fd(::open(path.c_str(), openFlags | O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int flags = 0;
    if (fd.get() < 0 || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return true;
    if ((flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0) return Fail(out, SaveFailure::NoPermission, EPERM);
    return true;
}

// Whether the target may be written or created, and why not.
bool CheckWritable(const std::string& target, SaveOutcome& out) {
    struct stat info;
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return Fail(out, SaveFailure::NotRegularFile, 0);
        return MayWrite(target, info, W_OK, out);
    }
    if (errno != ENOENT) return Fail(out, errno);
    const std::string folder = FolderOf(target);
    if (::stat(folder.c_str(), &info) != 0) return Fail(out, errno);
    if (!S_ISDIR(info.st_mode)) return Fail(out, ENOTDIR);
    return MayWrite(folder, info, W_OK | X_OK, out);
}

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // a write that takes nothing and says nothing
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// What the name of every new file beside `target` starts with: the target's
// path and the infix, the name shortened where the whole would not fit into
// a folder entry. The same for every save to that file, so that one can find
// what another left.
std::string TemporaryStem(const std::string& target) {
    constexpr std::size_t kEnding = sizeof kSaveTemporaryInfix - 1 + kRandomLetterCount;
    const std::size_t slash = target.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = target;
    if (stem.size() - nameStart + kEnding > NAME_MAX) stem.resize(nameStart + (NAME_MAX - kEnding));
    return stem + kSaveTemporaryInfix;
}

// Whether a name in the folder is one of ours beside the file: the stem's
// name part and exactly the random ending.
bool IsTemporaryName(std::string_view name, std::string_view stemName) {
    if (name.size() != stemName.size() + kRandomLetterCount || !name.starts_with(stemName)) return false;
    return name.substr(stemName.size()).find_first_not_of(kRandomLetters) == std::string_view::npos;
}

// A new file beside `target`, named by TemporaryStem with a random ending,
// created with `mode` less the user's umask; removed again unless renamed.
// Made with the system calls themselves: the name is bytes as the caller has
// them, which a toolkit file name could not carry (a name that is no UTF-8).
// The file stays locked while it is ours, so that another save to the same
// file tells it from one that a save cut off left behind.
class FileBeside {
public:
    FileBeside(const std::string& target, mode_t mode, SaveOutcome& out) {
        static std::atomic<std::uint64_t> counter{0};
        const std::string stem = TemporaryStem(target);
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            std::uint64_t seed =
                static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            seed ^= (static_cast<std::uint64_t>(::getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
            std::string name = stem;
            for (std::size_t i = 0; i < kRandomLetterCount; ++i, seed /= 62)
                name += kRandomLetters[seed % 62];
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                Fail(out, errno);
                return;
            }
            // Another save's clean-up may have taken it for a leftover in the
            // moment before the lock; then the name is gone and a new one is tried.
            struct stat info;
            (void)::flock(fd, LOCK_EX);
            if (::fstat(fd, &info) != 0 || info.st_nlink == 0) {
                ::close(fd);
                continue;
            }
            fd_ = fd;
            path_ = std::move(name);
        }
        if (fd_ < 0) Fail(out, SaveFailure::OtherError, EEXIST);
    }
    ~FileBeside() {
        if (!kept_ && !path_.empty()) ::unlink(path_.c_str());
        if (fd_ >= 0) ::close(fd_);
    }
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    int get() const noexcept { return fd_; }
    // Puts the file in the place of `target` in one step. The file is still
    // open and locked meanwhile; its content reached the disk before (the
    // callers sync it), so closing it afterwards has nothing left to report.
    bool RenameTo(const std::string& target, SaveOutcome& out) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return Fail(out, errno);
        kept_ = true;
        ::close(fd_);
        fd_ = -1;
        return true;
    }

private:
    int fd_ = -1;
    std::string path_;
    bool kept_ = false;
};

// Removes what saves to `target` that were cut off left beside it: files of
// our name pattern that no running save holds locked. Anything else under a
// similar name (a folder, a link, a name of another length) is not ours.
void RemoveLeftovers(const std::string& target) {
    const std::string stem = TemporaryStem(target);
    const std::string folder = FolderOf(stem);
    const std::string stemName = NameOf(stem);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name, stemName)) continue;
        const std::string path = folder + "/" + entry->d_name;
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::open(path.c_str(), O_RDONLY | kFlags);
        if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | kFlags);
        const Descriptor leftover(fd);
        struct stat opened;
        struct stat named;
        if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::lstat(path.c_str(), &named) != 0 ||
            named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
            continue;
        ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Makes the folder's entries durable: a name just given by rename() reaches
// the disk before anything that depends on it.
bool SyncFolder(const std::string& folder, SaveOutcome& out) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0) return Fail(out, errno);
    return true;
}

// One attribute's value. False with errno set when it cannot be read
// (ENODATA: the file has none of that name).
bool ReadAttribute(const std::string& path, const char* name, std::string& value) {
    for (;;) {
        ssize_t n = ::getxattr(path.c_str(), name, nullptr, 0);
        if (n < 0) return false;
        value.resize(static_cast<std::size_t>(n));
        n = ::getxattr(path.c_str(), name, value.data(), value.size());
        if (n >= 0) {
            value.resize(static_cast<std::size_t>(n));
            return true;
        }
        if (errno != ERANGE) return false;  // it grew meanwhile: read it again
    }
}

// The names of the file's attributes, each ending in a zero byte. False when
// they cannot be listed; a file system without attributes has none.
bool ListAttributes(const std::string& path, std::string& names) {
    for (;;) {
        ssize_t n = ::listxattr(path.c_str(), nullptr, 0);
        if (n < 0) {
            names.clear();
            return errno == ENOTSUP;
        }
        names.resize(static_cast<std::size_t>(n));
        n = ::listxattr(path.c_str(), names.data(), names.size());
        if (n >= 0) {
            names.resize(static_cast<std::size_t>(n));
            return true;
        }
        if (errno != ERANGE) return false;
    }
}

// Gives the new file `fd` the access control list and the user attributes of
// the file at `from`. A file without a list leaves the new one without any,
// also where the folder's default list gave it one: nobody may gain access by
// the save. False when the new file cannot carry them all.
bool CopyAttributes(const std::string& from, int fd) {
    std::string acl;
    if (ReadAttribute(from, kAccessAclAttribute, acl)) {
        if (::fsetxattr(fd, kAccessAclAttribute, acl.data(), acl.size(), 0) != 0) return false;
    } else if (errno != ENODATA && errno != ENOTSUP) {
        return false;
    } else if (::fremovexattr(fd, kAccessAclAttribute) != 0 && errno != ENODATA && errno != ENOTSUP) {
        return false;
    }

    std::string names;
    if (!ListAttributes(from, names)) return false;
    std::string value;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.c_str() + at;
        const std::size_t length = std::strlen(name);
        at += length + 1;
        if (!std::string_view(name, length).starts_with(kUserAttributePrefix)) continue;
        if (!ReadAttribute(from, name, value)) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return false;
        }
        if (::fsetxattr(fd, name, value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

// What reading the old content back failed on, as a save failure.
bool FailOnRead(SaveOutcome& out, FileStatus status) {
    switch (status) {
    case FileStatus::Missing: return Fail(out, ENOENT);
    case FileStatus::NotRegular: return Fail(out, SaveFailure::NotRegularFile, 0);
    case FileStatus::TooLarge: return Fail(out, SaveFailure::FileTooLarge, 0);
    case FileStatus::Loaded:
    case FileStatus::Unreadable: break;
    }
    return Fail(out, EACCES);
}

// A file with several names cannot be replaced without the other names
// keeping the old content, so its content is rewritten where it is. The new
// content goes to the save companion first, written under a temporary name
// and renamed, so that the companion is complete whenever it exists: a full
// disk stops the save there, before the file changes, and a save cut off
// while the file is rewritten leaves the whole new content under a name Open
// looks for. The room for it is claimed before the first byte is changed.
// Should writing fail after all, the old content is put back; the companion
// stays all the same, as nothing proves that putting back reached the disk.
bool UpdateInPlace(const std::string& target, const struct stat& before, std::string_view bytes,
                   SaveOutcome& out) {
    const std::string companion = target + kSaveCompanionSuffix;
    {
        FileBeside beside(target, S_IRUSR | S_IWUSR, out);
        if (beside.get() < 0) return false;
        if (!WriteAll(beside.get(), bytes) || ::fsync(beside.get()) != 0) return Fail(out, errno);
        if (!beside.RenameTo(companion, out)) return false;
    }
    out.keptIn = companion;
    if (!SyncFolder(FolderOf(target), out)) return false;

    const FileContent old = ReadRegularFile(target);
    if (old.status != FileStatus::Loaded) return FailOnRead(out, old.status);
    const Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return Fail(out, errno);
    struct stat opened;
    if (::fstat(fd.get(), &opened) != 0) return Fail(out, errno);
    if (!S_ISREG(opened.st_mode)) return Fail(out, SaveFailure::NotRegularFile, 0);
    if (opened.st_dev != before.st_dev || opened.st_ino != before.st_ino)
        return Fail(out, SaveFailure::OtherError, ESTALE);  // another file took its name meanwhile
    const auto oldSize = static_cast<off_t>(old.bytes.size());
    if (bytes.size() > old.bytes.size() &&
        ::fallocate(fd.get(), 0, 0, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP) {
        Fail(out, errno);
        (void)::ftruncate(fd.get(), oldSize);
        return false;
    }
    if (WriteAll(fd.get(), bytes) && ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 &&
        ::fsync(fd.get()) == 0) {
        // The file holds the new content: the companion has done its work.
        ::unlink(companion.c_str());
        out.keptIn.clear();
        return true;
    }
    Fail(out, errno);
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
// the old one's owner, group, access control list, user attributes and mode,
// then renamed over it. False with `keepInPlace` set when the new file cannot
// be given all of that (a user who may write a file of somebody else's, a file
// system that refuses an attribute): then the file must be updated in place.
bool Replace(const std::string& target, const struct stat* before, std::string_view bytes, bool& keepInPlace,
             SaveOutcome& out) {
    // A new file gets the mode any new file of the user gets; the one that
    // replaces a file is its owner's alone until it is given what the file
    // had, so that nobody opens it meanwhile who could not open the file.
    const mode_t mode =
        before != nullptr ? S_IRUSR | S_IWUSR : S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    FileBeside file(target, mode, out);
    const int fd = file.get();
    if (fd < 0) return false;
    if (before != nullptr) {
        struct stat fresh;
        if (::fstat(fd, &fresh) != 0) return Fail(out, errno);
        // The owner first: a change of owner clears the set-user-ID bit, and
        // only the owner may set the list.
        if ((fresh.st_uid != before->st_uid || fresh.st_gid != before->st_gid) &&
            ::fchown(fd, before->st_uid, before->st_gid) != 0) {
            keepInPlace = true;
            return false;
        }
        if (!CopyAttributes(target, fd)) {
            keepInPlace = true;
            return false;
        }
        // With a list, the group bits are its mask: the same as the file's.
        if (::fchmod(fd, before->st_mode & 07777) != 0) return Fail(out, errno);
    }
    // Every byte on the disk before the name changes: a full disk or a size
    // limit stops the save here, with the old file untouched.
    if (!WriteAll(fd, bytes) || ::fdatasync(fd) != 0) return Fail(out, errno);
    return file.RenameTo(target, out);
}

}  // namespace

SaveFailure SaveFailureOf(int error) noexcept {
    switch (error) {
    case 0: return SaveFailure::None;
    case ENOSPC:
    case EDQUOT: return SaveFailure::DiskFull;
    case EFBIG: return SaveFailure::FileTooLarge;
    case EROFS: return SaveFailure::ReadOnlyFileSystem;
    case EACCES:
    case EPERM: return SaveFailure::NoPermission;
    case ENOENT:
    case ENOTDIR: return SaveFailure::FolderMissing;
    case EISDIR:
    case ENXIO:
    case ENODEV: return SaveFailure::NotRegularFile;
    case ELOOP: return SaveFailure::LinkLoop;
    default: return SaveFailure::OtherError;
    }
}

SaveOutcome FailedSave(SaveFailure failure) {
    SaveOutcome outcome;
    outcome.failure = failure;
    return outcome;
}

std::string SaveFailureText(const SaveOutcome& outcome) {
    switch (outcome.failure) {
    case SaveFailure::None: return {};
    case SaveFailure::DiskFull: return "ディスクに空きがありません";
    case SaveFailure::FileTooLarge: return "ファイルの大きさが上限を超えます";
    case SaveFailure::ReadOnlyFileSystem: return "読み取り専用のファイルシステムにあります";
    case SaveFailure::NoPermission: return "書き込む権限がありません";
    case SaveFailure::FolderMissing: return "保存先のフォルダーがありません";
    case SaveFailure::NotRegularFile: return "通常のファイルではありません (フォルダー、FIFO、デバイスなど)";
    case SaveFailure::LinkLoop: return "シンボリックリンクが循環しています";
    case SaveFailure::OtherError: break;
    }
    const char* name = outcome.error != 0 ? ::strerrorname_np(outcome.error) : nullptr;
    if (name == nullptr) return "予期しないエラーが起きました";
    return std::string("予期しないエラーが起きました (") + name + ")";
}

bool MayWriteFile(const std::string& path) {
    const std::string target = FollowLinks(path);
    SaveOutcome out;
    return !target.empty() && CheckWritable(target, out);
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

SaveOutcome CompleteInterruptedSave(const std::string& path) {
    SaveOutcome out;
    const std::optional<std::string> companion = FindInterruptedSave(path);
    if (!companion) {
        Fail(out, SaveFailure::OtherError, ENOENT);
        return out;
    }
    const FileContent saved = ReadRegularFile(*companion);
    if (saved.status != FileStatus::Loaded) {
        FailOnRead(out, saved.status);
        return out;
    }
    out = SaveFileContent(path, saved.bytes);
    if (out) ::unlink(companion->c_str());  // an update in place has removed it already
    return out;
}

SaveOutcome SaveFileContent(const std::string& path, std::string_view bytes) {
    SaveOutcome out;
    const std::string target = FollowLinks(path);
    if (target.empty()) {
        Fail(out, ELOOP);
        return out;
    }
    // The folder takes the new content beside the file in either way of saving.
    const std::string folder = FolderOf(target);
    struct stat folderInfo;
    if (!CheckWritable(target, out)) return out;
    if (::stat(folder.c_str(), &folderInfo) != 0) {
        Fail(out, errno);
        return out;
    }
    if (!MayWrite(folder, folderInfo, W_OK | X_OK, out) || !MayChangeEntry(folder, O_DIRECTORY, out))
        return out;
    RemoveLeftovers(target);

    struct stat before;
    if (::stat(target.c_str(), &before) != 0) {
        bool unused = false;
        if (errno != ENOENT)
            Fail(out, errno);
        else
            Replace(target, nullptr, bytes, unused, out);
        return out;
    }
    if (!MayChangeEntry(target, 0, out)) return out;
    if (before.st_nlink > 1) {
        UpdateInPlace(target, before, bytes, out);
        return out;
    }
    bool keepInPlace = false;
    if (Replace(target, &before, bytes, keepInPlace, out)) {
        RemoveSupersededCompanion(target);
        return out;
    }
    if (keepInPlace) UpdateInPlace(target, before, bytes, out);
    return out;
}

}  // namespace zorvell
