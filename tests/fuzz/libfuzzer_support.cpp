// The libFuzzer side of fuzz_target.h: a failed check is a crash that
// libFuzzer reports and saves.

#include "fuzz_target.h"

#include <cstdio>
#include <cstdlib>

namespace zorvell::fuzz {

void Failure(const char* check, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, check);
    std::abort();
}

bool Register(const char*, Target) { return true; }

}  // namespace zorvell::fuzz
