// A save leaves nothing of its own beside the file: the new file it writes
// there is named "NAME.zorvell-tmp-XXXXXX", a refused save removes it, and
// one that a save cut off left behind goes with the next save to that file.
// Only the save companion of an interrupted update in place stays, by design.

#include "io/file_save.h"
#include "io_test_support.h"
#include "save_test_support.h"
#include "write_fault.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <regex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zorvell {
namespace {

using test::InodeFlag;
using test::kNew;
using test::kOld;
using test::NamesIn;
using test::ReadBytes;
using test::SaveNew;
using test::TempFolder;
using test::WriteBytes;
using test::WriteFault;
using test::WriteRefusal;

bool IsOurTemporaryName(const std::string& name, const std::string& file) {
    return std::regex_match(name,
                            std::regex(std::regex_replace(file, std::regex(R"([.])"), R"(\.)") +
                                       R"(\.zorvell-tmp-[A-Za-z0-9]{6})"));
}

TEST(FileSaveLitter, TheFileBesideHasOneRecognisableName) {
    TempFolder folder;
    const std::string path = folder.Path("data.csv");
    WriteBytes(path, kOld);
    std::vector<std::string> seen;  // what the folder holds while the new content is written
    WriteFault watch(WriteFault::NamePrefix{path + "."}, SIZE_MAX, WriteFault::Kind::Fail);
    watch.OnWrite([&] { seen = NamesIn(folder.Root()); });
    ASSERT_EQ(SaveNew(path), "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "data.csv");
    EXPECT_TRUE(IsOurTemporaryName(seen[1], "data.csv")) << seen[1];
    EXPECT_EQ(std::string(kSaveTemporaryInfix), ".zorvell-tmp-");
    EXPECT_EQ(NamesIn(folder.Root()), std::vector<std::string>{"data.csv"});
}

// The disk refuses the new content (by replacing, and by the update in place
// of a file with two names, whose companion is not complete yet): nothing
// is left, also after a second refusal.
TEST(FileSaveLitter, RefusedSaveLeavesNothingBeside) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "two names" : "one name");
        TempFolder folder;
        const std::string path = folder.Path("data.csv");
        WriteBytes(path, kOld);
        if (linked) ASSERT_EQ(::link(path.c_str(), folder.Path("other.csv").c_str()), 0);
        const std::vector<std::string> before = NamesIn(folder.Root());
        {
            const WriteFault full(WriteFault::NamePrefix{path + "."}, 3, WriteFault::Kind::Fail, 1 << 30,
                                  ENOSPC);
            EXPECT_EQ(SaveNew(path), WriteRefusal(path, "ディスクに空きがありません"));
            EXPECT_EQ(SaveNew(path), WriteRefusal(path, "ディスクに空きがありません"));
        }
        EXPECT_EQ(ReadBytes(path), kOld);
        EXPECT_EQ(NamesIn(folder.Root()), before);
    }
}

// A folder that takes new files but lets none go (append-only), and a file
// nobody may change (immutable): the save is refused before anything is
// written there. Only root may set these flags, so only root runs this.
TEST(FileSaveLitter, AppendOnlyFolderAndImmutableFileAreRefusedBeforeWriting) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root sets the append-only and immutable flags";
    TempFolder folder;
    const std::string sub = folder.Path("place");
    std::filesystem::create_directory(sub);
    const std::string path = sub + "/data.csv";
    WriteBytes(path, kOld);
    {
        const InodeFlag appendOnly(sub, FS_APPEND_FL);
        ASSERT_TRUE(appendOnly.set()) << "the file system of " << sub << " takes no append-only flag";
        for (const std::string& target : {path, path, sub + "/new.csv"})
            EXPECT_EQ(SaveNew(target), WriteRefusal(target, "書き込む権限がありません"));
        EXPECT_EQ(NamesIn(sub), std::vector<std::string>{"data.csv"});
    }
    {
        const InodeFlag immutable(path, FS_IMMUTABLE_FL);
        ASSERT_TRUE(immutable.set());
        EXPECT_EQ(SaveNew(path), WriteRefusal(path, "書き込む権限がありません"));
        EXPECT_EQ(NamesIn(sub), std::vector<std::string>{"data.csv"});
    }
    EXPECT_EQ(ReadBytes(path), kOld);
}

// Killed while the new content is written beside the file (by replacing, or
// into the companion of a file with two names): the next save removes what
// the killed one left.
TEST(FileSaveLitter, SaveAfterAKilledOneRemovesItsLeftover) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "two names" : "one name");
        TempFolder folder;
        const std::string path = folder.Path("data.csv");
        WriteBytes(path, kOld);
        if (linked) ASSERT_EQ(::link(path.c_str(), folder.Path("other.csv").c_str()), 0);
        const std::vector<std::string> before = NamesIn(folder.Root());

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const WriteFault kill(WriteFault::NamePrefix{path + "."}, 5, WriteFault::Kind::Kill);
            (void)SaveNew(path);
            ::_exit(0);  // not reached: the fault ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        std::vector<std::string> left = NamesIn(folder.Root());
        ASSERT_EQ(left.size(), before.size() + 1);
        const auto leftover = std::find_if(
            left.begin(), left.end(), [](const std::string& n) { return IsOurTemporaryName(n, "data.csv"); });
        ASSERT_NE(leftover, left.end());
        EXPECT_EQ(ReadBytes(folder.Path(*leftover)), kNew.substr(0, 5));
        EXPECT_EQ(ReadBytes(path), kOld);

        ASSERT_EQ(SaveNew(path), "");
        EXPECT_EQ(ReadBytes(path), kNew);
        EXPECT_EQ(NamesIn(folder.Root()), before);
    }
}

// Only files of our pattern for this file that no running save holds go:
// one that a save in progress has locked stays, and so does anything that
// merely looks alike, or belongs to another file.
TEST(FileSaveLitter, ClearsOnlyItsOwnLeftovers) {
    TempFolder folder;
    const std::string path = folder.Path("data.csv");
    WriteBytes(path, kOld);
    const std::vector<std::string> alike = {
        "data.csv.zorvell-tmp-abc",  // too short an ending
        "data.csv.zorvell-tmp-abcdefg",  // too long
        "data.csv.zorvell-tmp-abc-ef",  // a letter that is not ours
        "other.csv.zorvell-tmp-abcdef",  // another file's
        "data.csv.abcdef",  // a name the user may well have chosen
        "data.csv.zorvell-save",  // the companion, which Open offers
    };
    for (const std::string& name : alike) WriteBytes(folder.Path(name), "keep");
    std::filesystem::create_directory(folder.Path("data.csv.zorvell-tmp-Folder"));
    std::filesystem::create_symlink("data.csv", folder.Path("data.csv.zorvell-tmp-Link01"));
    WriteBytes(folder.Path("data.csv.zorvell-tmp-Left01"), "left by a killed save");
    WriteBytes(folder.Path("data.csv.zorvell-tmp-Busy01"), "being written");
    const int busy = ::open(folder.Path("data.csv.zorvell-tmp-Busy01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    ASSERT_EQ(SaveNew(path), "");
    std::vector<std::string> expected = alike;
    expected.push_back("data.csv");
    expected.push_back("data.csv.zorvell-tmp-Busy01");
    expected.push_back("data.csv.zorvell-tmp-Folder");
    expected.push_back("data.csv.zorvell-tmp-Link01");
    std::sort(expected.begin(), expected.end());
    // The complete save removed the companion, which it supersedes.
    expected.erase(std::find(expected.begin(), expected.end(), "data.csv.zorvell-save"));
    EXPECT_EQ(NamesIn(folder.Root()), expected);
    for (const std::string& name : alike)
        if (name != "data.csv.zorvell-save") EXPECT_EQ(ReadBytes(folder.Path(name)), "keep") << name;

    // Once its save has ended, the locked one is a leftover like any other.
    ::close(busy);
    ASSERT_EQ(SaveNew(path), "");
    expected.erase(std::find(expected.begin(), expected.end(), "data.csv.zorvell-tmp-Busy01"));
    EXPECT_EQ(NamesIn(folder.Root()), expected);
}

// A name as long as a folder entry may be leaves no room for the ending: the
// file beside takes a shortened name, the same for every save, so that its
// leftover is found too.
TEST(FileSaveLitter, LongestNameSavesAndClearsItsLeftover) {
    TempFolder folder;
    const std::string name = std::string(251, 'a') + ".csv";
    const std::string path = folder.Path(name);
    ASSERT_EQ(SaveNew(path), "");
    const std::string leftover = std::string(255 - 19, 'a') + ".zorvell-tmp-Left01";
    ASSERT_EQ(leftover.size(), 255u);
    WriteBytes(folder.Path(leftover), "left by a killed save");
    ASSERT_EQ(SaveNew(path), "");
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=new\r\n");
    EXPECT_EQ(NamesIn(folder.Root()), std::vector<std::string>{name});
}

}  // namespace
}  // namespace zorvell
