// Every fuzz target on its seed corpus and on every input a fuzzer found
// (tests/data/fuzz/<target>/, one file an input), under `make test`.

#include "fuzz_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorvell::fuzz {
namespace {

// A type of its own, so the corpus test catches failed checks only; another exception from a
// target leaves the loop and ends that target's test.
class CheckFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::map<std::string, Target>& Targets() {
    // Built on first use, because targets register during static initialization, whose order
    // across source files is not fixed.
    static std::map<std::string, Target> targets;
    return targets;
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const auto& [name, target] : Targets()) names.push_back(name);
    return names;
}

class FuzzRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, EveryInputOfTheCorpusPasses) {
    const std::filesystem::path corpus = std::filesystem::path(ZORVELL_TEST_DATA) / "fuzz" / GetParam();
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    const Target target = Targets().at(GetParam());
    std::size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // Binary mode and stream buffer iterators keep every byte, blanks and line ends included.
        const std::string input(std::istreambuf_iterator<char>(in), {});
        // Caught per input, so one failing file does not keep the rest from running.
        try {
            target(input);
        } catch (const CheckFailed& e) {
            ADD_FAILURE() << e.what();
        }
        ++inputs;
    }
    EXPECT_GT(inputs, 0u) << "an empty corpus checks nothing";
}

// GoogleTest evaluates the generator when it is initialized in main, after the static
// registrations, so TargetNames sees them all.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(TargetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace

void Failure(const char* check, const char* file, int line) {
    // Throwing leaves the target at the failed check and meets the [[noreturn]] promise.
    throw CheckFailed(std::string(file) + ":" + std::to_string(line) + ": " + check);
}

bool Register(const char* name, Target target) {
    // emplace keeps the first target if a name is registered twice.
    Targets().emplace(name, target);
    return true;
}

}  // namespace zorvell::fuzz
