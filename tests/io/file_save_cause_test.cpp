// A save that fails says why under the file's name: a full disk, a size
// limit, a read-only file system, a permission refused (the mode bits, an
// immutable file), a folder that does not exist, a name that is no regular
// file. Each fault holds for root too: a full disk and a read-only file
// system are made at the system-call boundary, the others for real. Nothing
// is left beside the file either way.

#include "io/data_file.h"
#include "io/file_save.h"
#include "call_fault.h"
#include "io_test_support.h"
#include "save_test_support.h"
#include "write_fault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace zorvell {
namespace {

using test::CallFault;
using test::FileSizeLimit;
using test::kOld;
using test::NamesIn;
using test::ReadBytes;
using test::SaveNew;
using test::TempFolder;
using test::WriteBytes;
using test::WriteFault;
using test::WriteRefusal;

// The expected texts are spelled out here instead of being taken from SaveFailureText, so a change
// of wording there fails the test.
constexpr char kDiskFull[] = "ディスクに空きがありません";
constexpr char kTooLarge[] = "ファイルの大きさが上限を超えます";
constexpr char kReadOnlyFileSystem[] = "読み取り専用のファイルシステムにあります";
constexpr char kNoPermission[] = "書き込む権限がありません";
constexpr char kFolderMissing[] = "保存先のフォルダーがありません";
constexpr char kNotRegular[] = "通常のファイルではありません (フォルダー、FIFO、デバイスなど)";

// A folder holding data.csv (kOld) and the place a case saves to.
struct Place {
    // Must stay declared before file, whose initializer calls folder.Path: members are initialized
    // in the order of their declaration.
    TempFolder folder;
    std::string file = folder.Path("data.csv");
    Place() { WriteBytes(file, kOld); }
};

struct Case {
    const char* what;
    // Sets the fault up and returns what keeps it in force, and the path to save.
    std::function<std::shared_ptr<void>(Place&, std::string& path)> fault;
    // Only the reason; WriteRefusal puts it together with the path to make the whole expected
    // message.
    const char* cause;
};

// The prefix "data.csv." matches what a save writes beside the file, but not data.csv itself. Four
// bytes get through before the writes fail with the given error, so the save already has a partly
// written file to clean up. The count of 1 << 30 failures keeps the fault in force for the whole
// case.
std::shared_ptr<void> NewFilesFail(Place& place, int error) {
    return std::make_shared<WriteFault>(WriteFault::NamePrefix{place.file + "."}, 4, WriteFault::Kind::Fail,
                                        1 << 30, error);
}

// The list is built once, on the first call. The lambdas capture nothing and work only on the
// Place they are handed, so a case can run again in a fresh folder.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"the disk is full", [](Place& p, std::string&) { return NewFilesFail(p, ENOSPC); }, kDiskFull},
        {"the quota is used up", [](Place& p, std::string&) { return NewFilesFail(p, EDQUOT); }, kDiskFull},
        {"the size limit", [](Place&, std::string&) { return std::make_shared<FileSizeLimit>(8); },
         kTooLarge},
        {"a read-only file system",
         [](Place& p, std::string&) {
             return std::make_shared<CallFault>(CallFault::Call::Access, p.file, EROFS);
         },
         kReadOnlyFileSystem},
        {"a new file on a read-only file system",
         [](Place& p, std::string& path) {
             // No such file exists yet, so the fault is set on the folder: that is where
             // permission to create the file is asked for.
             path = p.folder.Path("new.csv");
             return std::make_shared<CallFault>(CallFault::Call::Access, p.folder.Root(), EROFS);
         },
         kReadOnlyFileSystem},
        {"no permission",
         [](Place& p, std::string&) {
             return std::make_shared<CallFault>(CallFault::Call::Access, p.file, EACCES);
         },
         kNoPermission},
        {"an immutable file as the kernel reports it",
         [](Place& p, std::string&) {
             // EPERM, unlike the EACCES of the case above, but both lead to the same cause.
             return std::make_shared<CallFault>(CallFault::Call::Access, p.file, EPERM);
         },
         kNoPermission},
        {"no write bit, for root too",
         [](Place& p, std::string&) {
             EXPECT_EQ(::chmod(p.file.c_str(), 0444), 0);
             // Nothing has to be kept in force, as the fault lies in the file system itself. The
             // nullptr becomes an empty shared_ptr, whose reset later does nothing.
             return nullptr;
         },
         kNoPermission},
        {"a folder that does not exist",
         [](Place& p, std::string& path) {
             path = p.folder.Path("gone/data.csv");
             return nullptr;
         },
         kFolderMissing},
        {"a file where the folder should be",
         [](Place& p, std::string& path) {
             // data.csv is a regular file, so the lookup ends with ENOTDIR, not ENOENT; both are
             // told as a missing folder.
             path = p.file + "/data.csv";
             return nullptr;
         },
         kFolderMissing},
        {"a FIFO",
         [](Place& p, std::string& path) {
             path = p.folder.Path("fifo");
             EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0);
             return nullptr;
         },
         kNotRegular},
        {"a device",
         [](Place&, std::string& path) {
             path = "/dev/null";
             return nullptr;
         },
         kNotRegular},
        {"a folder",
         [](Place& p, std::string& path) {
             path = p.folder.Path("sub");
             std::filesystem::create_directory(path);
             return nullptr;
         },
         kNotRegular},
        {"a disk error", [](Place& p, std::string&) { return NewFilesFail(p, EIO); },
         "予期しないエラーが起きました (EIO)"},
    };
    return cases;
}

TEST(FileSaveCause, EachFailureNamesItsCauseAndLeavesTheFolderAsItWas) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        Place place;
        // Starts as data.csv; a case that saves elsewhere changes it through the reference.
        std::string path = place.file;
        std::shared_ptr<void> fault = c.fault(place, path);
        // Taken after the fault is set up, because some cases create a FIFO or a folder of their
        // own, which must count as being there before the save.
        const std::vector<std::string> before = NamesIn(place.folder.Root());
        const std::string message = SaveNew(path);
        // Lifts the fault before the checks, so that they run without the size limit or the
        // failing calls.
        fault.reset();
        EXPECT_EQ(message, WriteRefusal(path, c.cause));
        // One case took the write bit away; this gives the file an ordinary mode again, whichever
        // case ran.
        ASSERT_EQ(::chmod(place.file.c_str(), 0644), 0);
        // Holds also for the cases that save to another path: data.csv must not be touched by
        // them.
        EXPECT_EQ(ReadBytes(place.file), kOld);
        EXPECT_EQ(NamesIn(place.folder.Root()), before);
    }
}

// The data file is loaded before it is written: a name that is no regular
// file stops it there, with the same cause.
TEST(FileSaveCause, DataFileOverANameThatIsNoRegularFile) {
    TempFolder folder;
    const std::string fifo = folder.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const DataFileState state = test::TwoPointState();
    for (const std::string& path : {fifo, std::string("/dev/null"), folder.Root()}) {
        SCOPED_TRACE(path);
        try {
            WriteDataFile(QString::fromStdString(path), state);
            ADD_FAILURE() << "saved";
        } catch (const FileWriteError& e) {
            // The message names the path as it was given, with the cause a direct save reports.
            EXPECT_EQ(std::string(e.what()), WriteRefusal(path, kNotRegular));
        }
    }
    EXPECT_EQ(NamesIn(folder.Root()), std::vector<std::string>{"fifo"});
}

// Several numbers may share one cause, such as ENOSPC and EDQUOT. EIO and ENAMETOOLONG stand for
// those without a cause of their own.
TEST(FileSaveCause, EveryErrorNumberOfTheSystemFindsItsCause) {
    const struct {
        int error;
        SaveFailure failure;
    } cases[] = {
        {0, SaveFailure::None},
        {ENOSPC, SaveFailure::DiskFull},
        {EDQUOT, SaveFailure::DiskFull},
        {EFBIG, SaveFailure::FileTooLarge},
        {EROFS, SaveFailure::ReadOnlyFileSystem},
        {EACCES, SaveFailure::NoPermission},
        {EPERM, SaveFailure::NoPermission},
        {ENOENT, SaveFailure::FolderMissing},
        {ENOTDIR, SaveFailure::FolderMissing},
        {EISDIR, SaveFailure::NotRegularFile},
        {ENXIO, SaveFailure::NotRegularFile},
        {ELOOP, SaveFailure::LinkLoop},
        {EIO, SaveFailure::OtherError},
        {ENAMETOOLONG, SaveFailure::OtherError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(SaveFailureOf(c.error), c.failure);
    }
    // Only OtherError needs the number: its text adds the symbolic name in parentheses, and leaves
    // the parentheses out when the number is 0.
    SaveOutcome unknown;
    unknown.failure = SaveFailure::OtherError;
    unknown.error = ENAMETOOLONG;
    EXPECT_EQ(SaveFailureText(unknown), "予期しないエラーが起きました (ENAMETOOLONG)");
    unknown.error = 0;
    EXPECT_EQ(SaveFailureText(unknown), "予期しないエラーが起きました");
    EXPECT_EQ(SaveFailureText(SaveOutcome{}), "");
}

}  // namespace
}  // namespace zorvell
