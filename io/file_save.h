#pragma once
// Saving the content of a file without losing what the file is.
//
// The content is written to a new file beside the old one and put in its
// place in one step, so a failed save leaves the old file whole. The file
// keeps its identity: its mode, owner and group, its access control list and
// its user attributes ("user.*"); a symbolic link stays a link and its target
// gets the content (a dangling link creates the file it points to); and a
// file with several hard links is updated in place, after the new content has
// been written safely beside it, so that every name sees the new content. So
// is a file whose list or attributes the new file cannot be given. While such
// a file is rewritten, the complete new content waits beside it under a fixed
// name (its save companion), so a save cut off halfway can still be completed
// by hand or by the next Open.
//
// The new file beside the old one is named "NAME.zorvell-tmp-XXXXXX". One
// left by a save that was cut off is removed by the next save to that file;
// a save that fails leaves none.

#include <optional>
#include <string>
#include <string_view>

namespace zorvell {

// Why a save did not happen, each told apart in the message the user sees.
enum class SaveFailure {
    None,
    DiskFull,  // ENOSPC, EDQUOT
    FileTooLarge,  // EFBIG: beyond the size a file may have here
    ReadOnlyFileSystem,  // EROFS
    NoPermission,  // EACCES, EPERM: the mode bits, an immutable or append-only file or folder
    FolderMissing,  // ENOENT, ENOTDIR: the folder the file would be in does not exist
    NotRegularFile,  // a folder, FIFO, device or socket under that name
    LinkLoop,  // ELOOP: symbolic links that point to each other
    OtherError,  // anything else; `error` says what
};

// How a save ended. True when the file holds the new content.
struct SaveOutcome {
    SaveFailure failure = SaveFailure::None;
    int error = 0;  // the system's error number behind the failure; 0 when our own check refused
    // When a failed update in place left the new content in the file's save
    // companion, its name; empty otherwise.
    std::string keptIn;

    explicit operator bool() const noexcept { return failure == SaveFailure::None; }
};

// The failure a system error number stands for.
SaveFailure SaveFailureOf(int error) noexcept;
// The outcome of a save that stopped at our own check rather than at an error
// of the system.
SaveOutcome FailedSave(SaveFailure failure);

// The cause, in the words the user reads under "<name> に書き込めません":
// "ディスクに空きがありません" and so on; empty for a save that succeeded.
std::string SaveFailureText(const SaveOutcome& outcome);

// Whether the path names a file that may be written, or a missing file that
// may be created. The mode bits decide for root too, who is not stopped by
// them: a file without any write bit is read-only for every user, like a
// file marked read-only. A read-only file system stops everybody.
bool MayWriteFile(const std::string& path);

// Replaces the content of the file at `path` (bytes as the file system takes
// them) with `bytes`. A file replaced by renaming is as it was when this
// fails; a file updated in place (several names, another user's, or one with
// attributes the new file could not be given) has its old content put back
// where that can be done, and its companion keeps the new content either way
// (the outcome names it). A complete save removes a companion left by an
// earlier one, which the file now supersedes.
SaveOutcome SaveFileContent(const std::string& path, std::string_view bytes);

// Ending of the save companion's name: "data.csv" waits as "data.csv.zorvell-save".
inline constexpr char kSaveCompanionSuffix[] = ".zorvell-save";

// What the name of the new file beside "data.csv" starts with:
// "data.csv.zorvell-tmp-", then six letters or digits. A name too long to
// take the ending loses bytes at its end first.
inline constexpr char kSaveTemporaryInfix[] = ".zorvell-tmp-";

// The save companion of the file the path finally names (symbolic links
// followed), where an in-place update keeps the new content until the file
// holds all of it.
std::string SaveCompanionPath(const std::string& path);

// The companion left beside the file by a save that did not finish, when
// there is one (a regular file under that name); none otherwise.
std::optional<std::string> FindInterruptedSave(const std::string& path);

// Finishes such a save: the companion's content becomes the file's, by the
// same safe save, and the companion goes. Fails when there is none, it cannot
// be read or the file cannot be written; the companion then stays.
SaveOutcome CompleteInterruptedSave(const std::string& path);

}  // namespace zorvell
