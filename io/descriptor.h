#pragma once
// An open POSIX file descriptor owned by one scope.

#include <unistd.h>

namespace zorvell {

// Holds the result of open(): a descriptor, closed when this goes out of
// scope, or a negative value after a failed open, which is left alone. What
// close() says is not looked at; the callers that need a write to have
// reached the disk call fsync() themselves first. Not copied, so a
// descriptor is closed once.
class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    // Negative when the open failed.
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

}  // namespace zorvell
