#pragma once
// A fault in the writes to one file, for the tests of an interrupted or failed
// save: the disk refuses the rest partway through, or the process ends there.
// Neither depends on permissions, so both hold for root as for anybody.
//
// The test executable that uses it links write_fault.cpp, which stands in for
// the C library's pwrite(): every write of the program goes through it, and
// only writes to the file the fault is set on are touched.

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>

namespace zorvell::test {

class WriteFault {
public:
    enum class Kind {
        Fail,  // the write that reaches the limit stops there; it and `failures` - 1 more writes fail with `error`
        Kill,  // the process ends by SIGKILL once the limit is written, as a crash or a kill would end it
    };

    // Writes to the file `path` names (the file itself: every hard link of
    // it) take `bytes` bytes in all, then the fault strikes. `failures` counts
    // the failing writes of Kind::Fail; after them writes work again.
    WriteFault(const std::string& path, std::size_t bytes, Kind kind, int failures = 1 << 30,
               int error = EIO);
    ~WriteFault();
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

    // The same for every file whose path starts with `prefix` (absolute, as
    // /proc shows an open file's path), also those created after the fault
    // is set: the new files a save writes beside its target.
    struct NamePrefix {
        std::string prefix;
    };
    WriteFault(NamePrefix files, std::size_t bytes, Kind kind, int failures = 1 << 30, int error = EIO);

    // Called before each write to the file, the fault's or not.
    void OnWrite(std::function<void()> look);
    // How many writes to the file were seen.
    int writes() const;
};

}  // namespace zorvell::test
