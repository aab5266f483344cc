#pragma once
// Helpers shared by the io tests: raw file bytes, hex byte strings and
// code-page-932 files built from UTF-8 lines.

#include "io/cp932.h"

#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace zorvell::test {

inline std::string FixturePath(std::string_view name) {
    return std::string(ZORVELL_TEST_DATA) + "/io/" + std::string(name);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// "87 82" -> the two bytes.
inline std::string Hex(std::string_view text) {
    std::string bytes;
    std::istringstream in{std::string(text)};
    unsigned value;
    while (in >> std::hex >> value)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

// The bytes as "87 82", for readable failures.
inline std::string ToHex(std::string_view bytes) {
    std::string text;
    char cell[4];
    for (unsigned char b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        text += cell;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

// UTF-8 lines as a code-page-932 file with CR LF line ends.
inline std::string Cp932Lines(std::initializer_list<std::string_view> lines) {
    std::string bytes;
    for (std::string_view line : lines) {
        bytes += EncodeCp932(line);
        bytes += "\r\n";
    }
    return bytes;
}

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    std::string Path(std::string_view name) const {
        return dir_.path().toStdString() + "/" + std::string(name);
    }
    QString QPath(std::string_view name) const { return QString::fromStdString(Path(name)); }
    std::string Root() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};

// Lets no file grow beyond `bytes` while it lives; writes past it fail with
// EFBIG instead of a signal. Holds for root as for everybody else.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// Whether permission bits keep us from writing the path: they stop every
// user but root.
inline bool PermissionsStopUs(const std::string& path) {
    return access(path.c_str(), W_OK) != 0;
}

}  // namespace zorvell::test
