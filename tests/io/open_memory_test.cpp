// Opening a file takes memory in proportion to its size with a small
// constant, whatever it holds: the bytes are kept once and lines are not
// copied. Measured by counting the bytes this test program has allocated
// (heap_accounting.h).

#include "io/data_file.h"
#include "io/profile_file.h"
#include "heap_accounting.h"
#include "io_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zorvell {
namespace {

std::string Repeat(std::string_view line, std::size_t totalBytes) {
    std::string bytes;
    bytes.reserve(totalBytes + line.size());
    while (bytes.size() < totalBytes) bytes += line;
    return bytes;
}

// Lines "0=", "1=", … "ff=" … (or "[0]", "[1]" … with brackets) after the header.
std::string Numbered(std::string_view header, std::size_t totalBytes, bool brackets) {
    std::string bytes(header);
    for (unsigned i = 0; bytes.size() < totalBytes; ++i) {
        char line[16];
        const int n = std::snprintf(line, sizeof line, brackets ? "[%x]\n" : "%x=\n", i);
        bytes.append(line, static_cast<std::size_t>(n));
    }
    return bytes;
}

TEST(OpenMemory, AnyContentTakesLittleMoreThanItsSize) {
    constexpr std::size_t kSize = 4 << 20;
    const std::string basic = EncodeCp932("[基本情報]\r\n");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty lines (LF)", std::string(kSize, '\n')},
        {"empty lines (CR LF)", Repeat("\r\n", kSize)},
        {"headers", Repeat("[a]\n", kSize)},
        {"distinct headers", Numbered("", kSize, true)},
        {"one key repeated", basic + Repeat("a=\n", kSize)},
        {"distinct keys", Numbered(basic, kSize, false)},
        {"one long line", basic + "k=" + std::string(kSize, 'v')},
        {"equals signs", Repeat("=", kSize)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t peak = PeakHeapBytesOf([&] {
            ProfileFile file(QStringLiteral("memory.csv"));
            file.Assign(c.bytes);
            try {
                (void)ReadDataFile(file);
            } catch (const DataFileError&) {
            }
            // A save of the opened file takes one more copy of it.
            (void)file.Bytes();
        });
        // The bytes once, one copy while saving, and an index of eight
        // bytes per key line of a section that is read.
        EXPECT_LE(peak, 4 * c.bytes.size() + (1 << 20)) << peak / c.bytes.size() << " per byte";
    }
}

}  // namespace
}  // namespace zorvell
