#pragma once
// A system call that fails with a chosen error number, for the tests of what
// a save says about each cause: a read-only file system, a permission the
// kernel refuses, a file system that takes no attribute. Such a state is
// hard or impossible to make for real in every place a test runs (root passes
// permission checks; a read-only mount needs privileges a sandbox may lack),
// and the fault holds for root as for anybody.
//
// The test executable that uses it links call_fault.cpp, which stands in for
// the C library's access() and fsetxattr(); calls that do not match the fault
// go to the system unchanged.

#include <string>

namespace zorvell::test {

class CallFault {
public:
    enum class Call {
        Access,  // access() of the path `match`
        SetAttribute,  // fsetxattr() of an attribute whose name starts with `match`
    };

    CallFault(Call call, std::string match, int error);
    ~CallFault();
    CallFault(const CallFault&) = delete;
    CallFault& operator=(const CallFault&) = delete;

    // How many calls failed by the fault.
    int hits() const;
};

}  // namespace zorvell::test
