#pragma once
// Helpers shared by the io tests: raw file bytes, hex byte strings and
// code-page-932 files built from UTF-8 lines.

#include "core/number_text.h"
#include "core/working_state.h"
#include "io/cp932.h"

#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zorvell::test {

// A0 ... A20 as the result table shows the state's last fit.
inline std::vector<std::string> CoefficientTextsOf(const WorkingState& state) {
    std::vector<std::string> texts;
    for (long double c : state.Points.Coef) texts.push_back(FormatNumber(c));
    return texts;
}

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
    while (in >> std::hex >> value) bytes.push_back(static_cast<char>(value));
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
    if (!text.empty()) text.pop_back();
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

// Makes a file or a folder read-only while it lives, for root too. Permission
// bits stop every user but root, so root gets a read-only bind mount of the
// path onto itself instead: writes there fail as on a read-only disk. Each
// test mounts its own temporary path, so parallel runs do not meet.
class ReadOnlyPath {
public:
    explicit ReadOnlyPath(std::string path) : path_(std::move(path)) {
        if (geteuid() == 0) {
            mounted_ = mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
            if (mounted_) mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
        } else {
            old_ = std::filesystem::status(path_).permissions();
            std::filesystem::permissions(path_,
                                         std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        }
    }
    ~ReadOnlyPath() {
        if (mounted_)
            umount2(path_.c_str(), MNT_DETACH);
        else if (geteuid() != 0)
            std::filesystem::permissions(path_, old_);
    }
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    // Whether writing there is refused now; a test asserts it before relying on it.
    bool Holds() const { return access(path_.c_str(), W_OK) != 0; }

private:
    std::string path_;
    bool mounted_ = false;
    std::filesystem::perms old_ = std::filesystem::perms::none;
};

}  // namespace zorvell::test
