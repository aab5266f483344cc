#include "write_fault.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace zorvell::test {
namespace {

// One fault at a time, set and cleared by the test's own thread; the writes
// of other files never look past `armed`.
struct Fault {
    bool armed = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::size_t left = 0;
    WriteFault::Kind kind = WriteFault::Kind::Fail;
    std::string prefix;  // when set, the files whose path starts with it
    int failures = 0;
    int error = EIO;
    int writes = 0;
    std::function<void()> look;
};

Fault& TheFault() {
    static Fault fault;
    return fault;
}

ssize_t RealPwrite(int fd, const void* buf, std::size_t n, off_t offset) {
    return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, buf, n, offset));
}

bool IsFaultedFile(int fd) {
    const Fault& f = TheFault();
    if (!f.armed) return false;
    if (!f.prefix.empty()) {
        char path[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), path, sizeof path);
        return n > 0 && std::string_view(path, static_cast<std::size_t>(n)).starts_with(f.prefix);
    }
    struct stat info;
    return ::fstat(fd, &info) == 0 && info.st_dev == f.dev && info.st_ino == f.ino;
}

ssize_t FaultedPwrite(int fd, const void* buf, std::size_t n, off_t offset) {
    if (!IsFaultedFile(fd)) return RealPwrite(fd, buf, n, offset);
    Fault& f = TheFault();
    ++f.writes;
    if (f.look) f.look();
    if (n <= f.left) {
        f.left -= n;
        return RealPwrite(fd, buf, n, offset);
    }
    // The part up to the limit still goes in, as a disk that fills up or a
    // process killed halfway leaves it.
    const std::size_t part = f.left;
    f.left = 0;
    if (part > 0 && RealPwrite(fd, buf, part, offset) != static_cast<ssize_t>(part)) return -1;
    if (f.kind == WriteFault::Kind::Kill) ::kill(::getpid(), SIGKILL);
    if (f.failures <= 0) return RealPwrite(fd, buf, n, offset);
    if (part > 0) return static_cast<ssize_t>(part);  // the next write is the one that fails
    --f.failures;
    errno = f.error;
    return -1;
}

}  // namespace

WriteFault::WriteFault(const std::string& path, std::size_t bytes, Kind kind, int failures, int error) {
    Fault& f = TheFault();
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return;  // nothing to fault: the test's own checks fail
    f = Fault{};
    f.dev = info.st_dev;
    f.ino = info.st_ino;
    f.left = bytes;
    f.kind = kind;
    f.failures = failures;
    f.error = error;
    f.armed = true;
}

WriteFault::WriteFault(NamePrefix files, std::size_t bytes, Kind kind, int failures, int error) {
    Fault& f = TheFault();
    f = Fault{};
    f.prefix = std::move(files.prefix);
    f.left = bytes;
    f.kind = kind;
    f.failures = failures;
    f.error = error;
    f.armed = !f.prefix.empty();
}

WriteFault::~WriteFault() { TheFault() = Fault{}; }

void WriteFault::OnWrite(std::function<void()> look) { TheFault().look = std::move(look); }

int WriteFault::writes() const { return TheFault().writes; }

}  // namespace zorvell::test

// The program's writes come here first: the executable's own definition is
// the one its libraries' calls reach.
extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
    return zorvell::test::FaultedPwrite(fd, buf, n, offset);
}
extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
    return zorvell::test::FaultedPwrite(fd, buf, n, offset);
}
