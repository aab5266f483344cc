// A save keeps what the file is: a file or folder without write permission
// stops it (for root too), and mode, owner, group, hard links and symbolic
// links survive it. A file rewritten in place has its new content waiting
// whole beside it until it holds all of it, also when the save is cut off.

#include "io/data_file.h"
#include "io/file_save.h"
#include "io/profile_file.h"
#include "io_test_support.h"
#include "save_test_support.h"
#include "write_fault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zorvell {
namespace {

using test::FileSizeLimit;
using test::kNew;
using test::kOld;
using test::NamesIn;
using test::ReadBytes;
using test::SaveNew;
using test::StatOf;
using test::TempFolder;
using test::WriteBytes;
using test::WriteFault;
using test::WriteRefusal;

TEST(FileSave, FileWithoutWritePermissionIsRefusedForRootToo) {
    for (const mode_t mode : {0444, 0400, 0555, 0000}) {
        SCOPED_TRACE(mode);
        TempFolder folder;
        const std::string path = folder.Path("data.csv");
        WriteBytes(path, kOld);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_EQ(SaveNew(path), WriteRefusal(path, "書き込む権限がありません"));
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(ReadBytes(path), kOld);
        EXPECT_EQ(NamesIn(folder.Root()), std::vector<std::string>{"data.csv"});
    }
}

TEST(FileSave, FolderWithoutWritePermissionIsRefusedForRootToo) {
    TempFolder folder;
    const std::string sub = folder.Path("locked");
    std::filesystem::create_directory(sub);
    WriteBytes(sub + "/data.csv", kOld);
    ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
    EXPECT_EQ(SaveNew(sub + "/data.csv"), WriteRefusal(sub + "/data.csv", "書き込む権限がありません"));
    EXPECT_EQ(SaveNew(sub + "/new.csv"), WriteRefusal(sub + "/new.csv", "書き込む権限がありません"));
    ASSERT_EQ(::chmod(sub.c_str(), 0755), 0);
    EXPECT_EQ(ReadBytes(sub + "/data.csv"), kOld);
    EXPECT_EQ(NamesIn(sub), std::vector<std::string>{"data.csv"});
}

TEST(FileSave, ModeIsKept) {
    for (const mode_t mode : {0600, 0640, 0604, 0664, 0666, 0200, 0622}) {
        SCOPED_TRACE(mode);
        TempFolder folder;
        const std::string path = folder.Path("data.csv");
        WriteBytes(path, kOld);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const bool readable = ::access(path.c_str(), R_OK) == 0;
        ASSERT_EQ(SaveNew(path), "");
        ASSERT_EQ(::chmod(path.c_str(), mode | 0400), 0);
        // Unreadable to us, the old content was not loaded: the save wrote
        // only its own key.
        EXPECT_EQ(ReadBytes(path), readable ? kNew : "[s]\r\nk=new\r\n");
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode | 0400);
    }
}

// Root gives the file to another user and group; anybody else to a group of
// its own (the file's owner can only be oneself then).
TEST(FileSave, OwnerAndGroupAreKept) {
    TempFolder folder;
    const std::string path = folder.Path("data.csv");
    WriteBytes(path, kOld);
    uid_t owner = ::getuid();
    gid_t group = ::getgid();
    if (::geteuid() == 0) {
        owner = 4242;
        group = 4343;
    } else {
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        for (int i = 0; i < count; ++i)
            if (groups[i] != group) {
                group = groups[i];
                break;
            }
    }
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    ASSERT_EQ(SaveNew(path), "");
    EXPECT_EQ(ReadBytes(path), kNew);
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
}

// A user who may write somebody else's file cannot give a new file that
// owner: the file is updated in place and stays the owner's. Only root can
// set up a file of another user, so only root runs this; it saves as
// "nobody" in a child process.
TEST(FileSave, AnotherUsersFileStaysTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to set up";
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.Root().c_str(), 0777), 0);
    const std::string path = folder.Path("data.csv");
    WriteBytes(path, kOld);
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool nobody = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(nobody && SaveNew(path).empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(path), kNew);
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_uid, 4242u);
    EXPECT_EQ(info.st_gid, 4343u);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_EQ(NamesIn(folder.Root()), std::vector<std::string>{"data.csv"});
}

TEST(FileSave, EveryHardLinkSeesTheNewContent) {
    TempFolder folder;
    const std::string path = folder.Path("data.csv");
    const std::string other = folder.Path("other name.csv");
    WriteBytes(path, kOld);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const ino_t inode = StatOf(path).st_ino;

    ASSERT_EQ(SaveNew(path), "");
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(ReadBytes(other), kNew);
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_ino, inode);
    EXPECT_EQ(info.st_nlink, 2u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(NamesIn(folder.Root()), (std::vector<std::string>{"data.csv", "other name.csv"}));

    // Shorter content leaves nothing of the longer one behind.
    ProfileFile file(QString::fromStdString(other));
    file.Assign("[s]\r\n");
    file.Save();
    EXPECT_EQ(ReadBytes(path), "[s]\r\n");
}

TEST(FileSave, LinkedFileThatCannotTakeTheNewContentStaysWhole) {
    TempFolder folder;
    const std::string path = folder.Path("data.csv");
    const std::string other = folder.Path("other.csv");
    WriteBytes(path, kOld);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    ProfileFile file(QString::fromStdString(path));
    ASSERT_EQ(file.Load(), ProfileFile::LoadStatus::Loaded);
    file.WriteString("s", "k", std::string(4096, 'n'));
    {
        const FileSizeLimit limit(1024);
        EXPECT_THROW(file.Save(), FileWriteError);
    }
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(ReadBytes(other), kOld);
    EXPECT_EQ(NamesIn(folder.Root()), (std::vector<std::string>{"data.csv", "other.csv"}));
}

TEST(FileSave, SymbolicLinksStayAndTheirTargetGetsTheContent) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("real"));
    const std::string target = folder.Path("real/data.csv");
    WriteBytes(target, kOld);
    ASSERT_EQ(::chmod(target.c_str(), 0660), 0);
    // A relative link, and a link to that link.
    std::filesystem::create_symlink("real/data.csv", folder.Path("link.csv"));
    std::filesystem::create_symlink(folder.Path("link.csv"), folder.Path("link2.csv"));

    ASSERT_EQ(SaveNew(folder.Path("link2.csv")), "");
    EXPECT_EQ(ReadBytes(target), kNew);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.csv")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link2.csv")));
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0660u);
    EXPECT_EQ(NamesIn(folder.Path("real")), std::vector<std::string>{"data.csv"});
}

TEST(FileSave, DanglingLinkCreatesTheFileItPointsTo) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("real"));
    std::filesystem::create_symlink("real/new.csv", folder.Path("link.csv"));

    ASSERT_EQ(SaveNew(folder.Path("link.csv")), "");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.csv")));
    EXPECT_EQ(ReadBytes(folder.Path("real/new.csv")), "[s]\r\nk=new\r\n");
    // A link into a folder that does not exist cannot be saved through.
    std::filesystem::create_symlink("missing/new.csv", folder.Path("nowhere.csv"));
    EXPECT_EQ(SaveNew(folder.Path("nowhere.csv")),
              WriteRefusal(folder.Path("nowhere.csv"), "保存先のフォルダーがありません"));
    // Nor can a loop of links.
    std::filesystem::create_symlink("loop2.csv", folder.Path("loop1.csv"));
    std::filesystem::create_symlink("loop1.csv", folder.Path("loop2.csv"));
    EXPECT_EQ(SaveNew(folder.Path("loop1.csv")),
              WriteRefusal(folder.Path("loop1.csv"), "シンボリックリンクが循環しています"));
}

// The data file goes through the same save.
TEST(FileSave, DataFileOverAReadOnlyOrLinkedFile) {
    TempFolder folder;
    const std::string path = folder.Path("data.csv");
    const std::string other = folder.Path("other.csv");
    const std::string old = ReadBytes(test::FixturePath("eight_points.csv"));
    WriteBytes(path, old);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);

    const DataFileState state = test::TwoPointState();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_THROW(WriteDataFile(QString::fromStdString(path), state), FileWriteError);
    EXPECT_EQ(ReadBytes(other), old);

    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    WriteDataFile(QString::fromStdString(path), state);
    EXPECT_EQ(ReadDataFile(QString::fromStdString(other)).XTexts, (std::vector<std::string>{"1", "2"}));
}

// The content both names see when the first nine bytes of kNew went over kOld.
const std::string kCutOff = "[s]\r\nk=ned\r\n; kept\r\n";

// A file with two names, holding kOld.
struct LinkedFile {
    TempFolder folder;
    std::string path = folder.Path("data.csv");
    std::string other = folder.Path("other.csv");
    std::string companion = path + kSaveCompanionSuffix;
    LinkedFile() {
        WriteBytes(path, kOld);
        EXPECT_EQ(::link(path.c_str(), other.c_str()), 0);
    }
};

TEST(FileSaveCompanion, HoldsTheNewContentWhileTheFileIsRewrittenAndGoesAfter) {
    const LinkedFile file;
    EXPECT_EQ(SaveCompanionPath(file.path), file.folder.Path("data.csv.zorvell-save"));
    WriteFault watch(file.path, SIZE_MAX, WriteFault::Kind::Fail);
    std::vector<std::string> seen;  // the companion's content at each write to the file
    watch.OnWrite([&] { seen.push_back(ReadBytes(file.companion)); });

    ASSERT_EQ(SaveNew(file.path), "");
    ASSERT_GE(watch.writes(), 1);
    EXPECT_EQ(seen, std::vector<std::string>(static_cast<std::size_t>(watch.writes()), kNew));
    EXPECT_EQ(ReadBytes(file.path), kNew);
    EXPECT_EQ(ReadBytes(file.other), kNew);
    EXPECT_EQ(FindInterruptedSave(file.path), std::nullopt);
    EXPECT_EQ(NamesIn(file.folder.Root()), (std::vector<std::string>{"data.csv", "other.csv"}));
}

TEST(FileSaveCompanion, StaysWithTheNewContentWhenTheUpdateFails) {
    struct Case {
        const char* what;
        int failures;  // the failing writes: the new content's, then putting the old back
        const std::string& fileAfter;
    };
    const Case cases[] = {
        {"the old content is put back", 1, kOld},
        {"putting it back fails too", 1 << 30, kCutOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LinkedFile file;
        {
            const WriteFault fault(file.path, 9, WriteFault::Kind::Fail, c.failures);
            EXPECT_EQ(SaveNew(file.path),
                      WriteRefusal(file.path, "予期しないエラーが起きました (EIO)") + "\n保存する内容は " +
                          file.companion + " に残っています");
        }
        EXPECT_EQ(ReadBytes(file.path), c.fileAfter);
        EXPECT_EQ(ReadBytes(file.other), c.fileAfter);
        EXPECT_EQ(ReadBytes(file.companion), kNew);
        EXPECT_EQ(FindInterruptedSave(file.path), file.companion);

        // The next complete save does what the failed one left undone.
        ASSERT_EQ(SaveNew(file.path), "");
        EXPECT_EQ(ReadBytes(file.other), kNew);
        EXPECT_EQ(NamesIn(file.folder.Root()), (std::vector<std::string>{"data.csv", "other.csv"}));
    }
}

TEST(FileSaveCompanion, SaveKilledWhileTheFileIsRewrittenLeavesTheWholeNewContent) {
    const LinkedFile file;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const WriteFault kill(file.path, 9, WriteFault::Kind::Kill);
        (void)SaveNew(file.path);
        ::_exit(0);  // not reached: the fault ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    // Neither the old content nor the new: the companion is the whole of it.
    EXPECT_EQ(ReadBytes(file.path), kCutOff);
    EXPECT_EQ(ReadBytes(file.companion), kNew);
    EXPECT_EQ(FindInterruptedSave(file.path), file.companion);
    EXPECT_EQ(NamesIn(file.folder.Root()),
              (std::vector<std::string>{"data.csv", "data.csv.zorvell-save", "other.csv"}));

    // Completing the save gives both names the new content and ends the companion.
    ASSERT_TRUE(CompleteInterruptedSave(file.path));
    EXPECT_EQ(ReadBytes(file.path), kNew);
    EXPECT_EQ(ReadBytes(file.other), kNew);
    EXPECT_EQ(NamesIn(file.folder.Root()), (std::vector<std::string>{"data.csv", "other.csv"}));
    EXPECT_FALSE(CompleteInterruptedSave(file.path));  // nothing left to complete
}

TEST(FileSaveCompanion, IsFoundBesideTheFileALinkNames) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path("real"));
    const std::string target = folder.Path("real/data.csv");
    WriteBytes(target, kOld);
    std::filesystem::create_symlink("real/data.csv", folder.Path("link.csv"));
    EXPECT_EQ(FindInterruptedSave(folder.Path("link.csv")), std::nullopt);

    WriteBytes(target + kSaveCompanionSuffix, kNew);
    EXPECT_EQ(FindInterruptedSave(folder.Path("link.csv")), target + kSaveCompanionSuffix);
    EXPECT_EQ(FindInterruptedSave(target), target + kSaveCompanionSuffix);
    // Only a regular file counts: a folder of that name is no saved content.
    std::filesystem::remove(target + kSaveCompanionSuffix);
    std::filesystem::create_directory(target + kSaveCompanionSuffix);
    EXPECT_EQ(FindInterruptedSave(target), std::nullopt);
}

TEST(FileSaveCompanion, SaveByRenamingMakesNoneAndRemovesOneItSupersedes) {
    TempFolder folder;
    const std::string path = folder.Path("data.csv");
    WriteBytes(path, kOld);
    ASSERT_EQ(SaveNew(path), "");
    EXPECT_EQ(NamesIn(folder.Root()), std::vector<std::string>{"data.csv"});

    // Left by an update in place before the file's other name went away.
    WriteBytes(path + kSaveCompanionSuffix, "[s]\r\nk=older\r\n");
    ASSERT_EQ(SaveNew(path), "");
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(NamesIn(folder.Root()), std::vector<std::string>{"data.csv"});
}

}  // namespace
}  // namespace zorvell
