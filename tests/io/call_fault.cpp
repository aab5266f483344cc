#include "call_fault.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace zorvell::test {
namespace {

// One fault at a time, set and cleared by the test's own thread.
struct Fault {
    bool armed = false;
    CallFault::Call call = CallFault::Call::Access;
    std::string match;
    int error = 0;
    int hits = 0;
};

Fault& TheFault() {
    static Fault fault;
    return fault;
}

// Whether the call fails; errno is set when it does.
bool Strikes(CallFault::Call call, std::string_view subject, bool whole) {
    Fault& f = TheFault();
    if (!f.armed || f.call != call) return false;
    if (whole ? subject != f.match : !subject.starts_with(f.match)) return false;
    ++f.hits;
    errno = f.error;
    return true;
}

}  // namespace

CallFault::CallFault(Call call, std::string match, int error) {
    Fault& f = TheFault();
    f = Fault{};
    f.call = call;
    f.match = std::move(match);
    f.error = error;
    f.armed = true;
}

CallFault::~CallFault() { TheFault() = Fault{}; }

int CallFault::hits() const { return TheFault().hits; }

}  // namespace zorvell::test

using zorvell::test::CallFault;

// The program's calls come here first: the executable's own definition is the
// one its libraries' calls reach.
extern "C" int access(const char* path, int mode) {
    if (zorvell::test::Strikes(CallFault::Call::Access, path, true)) return -1;
    return static_cast<int>(::syscall(SYS_faccessat, AT_FDCWD, path, mode));
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    if (zorvell::test::Strikes(CallFault::Call::SetAttribute, name, false)) return -1;
    return static_cast<int>(::syscall(SYS_fsetxattr, fd, name, value, size, flags));
}
