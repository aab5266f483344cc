// Which files are read: only regular files, never beyond the size limit, and
// nothing that could block on opening or stream without end.

#include "io/regular_file.h"
#include "io/data_file.h"
#include "io_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvell {
namespace {

using test::TempFolder;
using test::WriteBytes;

// A file of `size` zero bytes that takes no room on disk.
void MakeSparseFile(const std::string& path, off_t size) {
    // O_TRUNC empties a file that is already there, so the size set below starts from nothing.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A fatal check returns from this function only and needs it to return void; the test that
    // called it runs on.
    ASSERT_GE(fd, 0);
    // Growing a file this way writes no data, and the added range reads as zeros, so a file just
    // over 32 MiB is made at once.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

TEST(RegularFile, OnlyRegularFilesAreReadAndNoneBeyondTheLimit) {
    TempFolder folder;
    WriteBytes(folder.Path("plain.csv"), "[s]\r\nk=v\r\n");
    WriteBytes(folder.Path("empty.csv"), "");
    // Opening a FIFO for reading normally waits for a writer. As none comes, a reader that opened
    // it the plain way would hang the test.
    ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0644), 0);  // nobody writes to it
    // A link is judged by what it leads to: this one loads, the one to a device is refused, and
    // the dangling one counts as missing.
    std::filesystem::create_symlink(folder.Path("plain.csv"), folder.Path("link.csv"));
    std::filesystem::create_symlink("/dev/zero", folder.Path("zero.csv"));
    std::filesystem::create_symlink(folder.Path("gone.csv"), folder.Path("dangling.csv"));
    // The pair pins the limit as inclusive: with 4096 allowed, 4096 bytes load and 4097 do not.
    MakeSparseFile(folder.Path("at_limit.csv"), 4096);
    MakeSparseFile(folder.Path("over_limit.csv"), 4097);

    struct Case {
        std::string path;
        FileStatus status;
        std::size_t bytes;  // loaded size, or the size reported when too large
    };
    // The 10 bytes of plain.csv are "[s]", "k=v" and two CR LF. A path that goes on below a
    // regular file counts as missing, like a name that does not exist.
    const Case cases[] = {
        {folder.Path("plain.csv"), FileStatus::Loaded, 10},
        {folder.Path("empty.csv"), FileStatus::Loaded, 0},
        {folder.Path("link.csv"), FileStatus::Loaded, 10},
        {folder.Path("at_limit.csv"), FileStatus::Loaded, 4096},
        {folder.Path("over_limit.csv"), FileStatus::TooLarge, 4097},
        {folder.Path("missing.csv"), FileStatus::Missing, 0},
        {folder.Path("dangling.csv"), FileStatus::Missing, 0},
        {folder.Path("plain.csv") + "/x", FileStatus::Missing, 0},
        {folder.Path("fifo"), FileStatus::NotRegular, 0},
        {folder.Path("zero.csv"), FileStatus::NotRegular, 0},
        {folder.Root(), FileStatus::NotRegular, 0},
        {"/dev/zero", FileStatus::NotRegular, 0},
        {"/dev/urandom", FileStatus::NotRegular, 0},
        {"/dev/null", FileStatus::NotRegular, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FileContent content = ReadRegularFile(c.path, 4096);
        EXPECT_EQ(content.status, c.status);
        if (c.status == FileStatus::Loaded)
            EXPECT_EQ(content.bytes.size(), c.bytes);
        else
            EXPECT_TRUE(content.bytes.empty());
        // A regular file has its size on record, so the exact figure can be reported.
        if (c.status == FileStatus::TooLarge) {
            EXPECT_EQ(content.size, c.bytes);
            EXPECT_TRUE(content.sizeKnown);
        }
    }
}

TEST(RegularFile, StreamIsReadUpToTheLimit) {
    struct Case {
        const char* path;
        FileStatus status;
    };
    // ReadDescriptor takes what is already open and does not ask for a regular file, so /dev/null
    // loads as empty here, while ReadRegularFile refuses it.
    for (const Case& c : {Case{"/dev/null", FileStatus::Loaded}, Case{"/dev/zero", FileStatus::TooLarge},
                          Case{"/dev/urandom", FileStatus::TooLarge}}) {
        SCOPED_TRACE(c.path);
        const int fd = ::open(c.path, O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // /dev/zero and /dev/urandom never end, so the read must stop by itself once it is past 1
        // MiB.
        const FileContent content = ReadDescriptor(fd, 1 << 20);
        ::close(fd);
        EXPECT_EQ(content.status, c.status);
        // Holds in all three cases: /dev/null has no bytes to give, and what was read of a stream
        // that is too large is not handed out.
        EXPECT_TRUE(content.bytes.empty());
        if (c.status == FileStatus::TooLarge) {
            // The stream was left before any end, so size only tells that the limit was passed and
            // is no total.
            EXPECT_FALSE(content.sizeKnown);
            EXPECT_GT(content.size, 1u << 20);
        }
    }
}

TEST(RegularFile, RefusalNamesTheFileAndWhy) {
    // One object serves all cases, so the loop sets each of the three fields every time.
    FileContent content;
    struct Case {
        FileStatus status;
        std::uint64_t size;
        bool known;
        const char* message;
    };
    // A known size is named next to the limit, an unknown one is left out. Missing and unreadable
    // files share one message, and a loaded file gives the empty text.
    const Case cases[] = {
        {FileStatus::Loaded, 0, true, ""},
        {FileStatus::Missing, 0, false, "a.csv を開けません"},
        {FileStatus::Unreadable, 0, false, "a.csv を開けません"},
        {FileStatus::NotRegular, 0, false, "a.csv はデータファイルとして開けません"},
        {FileStatus::TooLarge, 40000000, true,
         "a.csv は 40000000 バイトあり、上限の 33554432 バイトを超えています"},
        {FileStatus::TooLarge, 33554433, false, "a.csv は上限の 33554432 バイトを超えています"},
    };
    for (const Case& c : cases) {
        content.status = c.status;
        content.size = c.size;
        content.sizeKnown = c.known;
        EXPECT_EQ(FileRefusal(content, "a.csv"), c.message);
    }
}

// Opening a data file goes through the same door: refused with the reason,
// and a save onto such a file refuses to write.
TEST(RegularFile, DataFileOpenAndSaveRefuseWhatIsNotARegularFile) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.Path("fifo.csv").c_str(), 0644), 0);
    // One byte over the limit, the smallest size that must be refused.
    MakeSparseFile(folder.Path("huge.csv"), static_cast<off_t>(kMaxFileBytes) + 1);

    struct Case {
        std::string path;
        std::string refusal;
    };
    const Case cases[] = {
        {folder.Path("fifo.csv"), folder.Path("fifo.csv") + " はデータファイルとして開けません"},
        {"/dev/zero", "/dev/zero はデータファイルとして開けません"},
        {folder.Root(), folder.Root() + " はデータファイルとして開けません"},
        {folder.Path("huge.csv"),
         folder.Path("huge.csv") + " は 33554433 バイトあり、上限の " + "33554432 バイトを超えています"},
        {folder.Path("missing.csv"), folder.Path("missing.csv") + " を開けません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            (void)ReadDataFile(QString::fromStdString(c.path));
            ADD_FAILURE() << "read";
        } catch (const DataFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.refusal);
        }
    }

    DataFileState state;
    // The two x and two y texts below match this count.
    state.ParamCount = 2;
    state.XTexts = state.YTexts = {"0", "1"};
    state.CoefTexts = {"0"};
    for (const std::string& path : {folder.Path("fifo.csv"), folder.Path("huge.csv")}) {
        SCOPED_TRACE(path);
        // The save reports a FileWriteError, not the DataFileError that reading the same path
        // raises.
        EXPECT_THROW(WriteDataFile(QString::fromStdString(path), state), FileWriteError);
    }
    struct stat info;
    // lstat looks at the path itself without following links. A save that put a regular file in
    // its place would fail the next check.
    ASSERT_EQ(::lstat(folder.Path("fifo.csv").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // The size is unchanged, so the refused save neither cut nor replaced the file.
    EXPECT_EQ(std::filesystem::file_size(folder.Path("huge.csv")), kMaxFileBytes + 1);
}

}  // namespace
}  // namespace zorvell
