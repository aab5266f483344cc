// A descriptor opened for a read or a save is closed when its scope ends,
// and a failed open closes nothing: the process keeps the descriptors it had.

#include "io/descriptor.h"
#include "io_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>

namespace zorvell {
namespace {

using test::TempFolder;

// The descriptors the process has open, without the one that lists them.
std::set<int> OpenDescriptors() {
    std::set<int> open;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return open;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = std::atoi(entry->d_name);
        if (fd != ::dirfd(dir)) open.insert(fd);
    }
    ::closedir(dir);
    return open;
}

TEST(FileDescriptor, ClosesWhatItHoldsAndNothingElse) {
    TempFolder folder;
    struct Case {
        std::string path;
        int flags;
        bool opens;
    };
    const Case cases[] = {
        {"/dev/null", O_RDONLY | O_CLOEXEC, true},
        {"/dev/null", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, true},
        {folder.Path("missing.csv"), O_RDONLY | O_CLOEXEC, false},
        {folder.Path("missing.csv") + "/x", O_WRONLY | O_CLOEXEC, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::set<int> before = OpenDescriptors();
        int held = -1;
        {
            const Descriptor fd(::open(c.path.c_str(), c.flags));
            held = fd.get();
            EXPECT_EQ(held >= 0, c.opens);
            if (c.opens) {
                EXPECT_NE(::fcntl(held, F_GETFD), -1);  // still open while it is held
                EXPECT_EQ(before.count(held), 0u);
            }
        }
        EXPECT_EQ(OpenDescriptors(), before);
        if (c.opens) EXPECT_EQ(::fcntl(held, F_GETFD), -1);
    }
}

}  // namespace
}  // namespace zorvell
