#pragma once
// One fuzz target, built two ways: as a libFuzzer executable by `make fuzz`
// (clang, -fsanitize=fuzzer,address,undefined), and into the regression test
// of `make test`, which runs every target on its seed corpus and on every
// input a fuzzer ever found (tests/data/fuzz/<target>/).
//
//   ZORVELL_FUZZ_TARGET(cp932_round_trip) { ... FUZZ_CHECK(x == y); ... }
//
// A failed FUZZ_CHECK aborts under libFuzzer (a crash it saves) and fails the
// regression test.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorvell::fuzz {

[[noreturn]] void Failure(const char* check, const char* file, int line);

using Target = void (*)(std::string_view input);
bool Register(const char* name, Target target);

}  // namespace zorvell::fuzz

#define FUZZ_CHECK(condition)                                                       \
    do {                                                                            \
        if (!(condition)) ::zorvell::fuzz::Failure(#condition, __FILE__, __LINE__); \
    } while (false)

#ifdef ZORVELL_LIBFUZZER
#define ZORVELL_FUZZ_TARGET(name)                                                       \
    static void name(std::string_view input);                                           \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        name(std::string_view(reinterpret_cast<const char*>(data), size));              \
        return 0;                                                                       \
    }                                                                                   \
    static void name(std::string_view input)
#else
#define ZORVELL_FUZZ_TARGET(name)                                                                  \
    static void name(std::string_view input);                                                      \
    [[maybe_unused]] static const bool name##_registered = ::zorvell::fuzz::Register(#name, name); \
    static void name(std::string_view input)
#endif
