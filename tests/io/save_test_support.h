#pragma once
// Helpers shared by the save tests: a small profile file saved with one key
// changed, and what a folder holds afterwards.

#include "io/data_file.h"
#include "io/profile_file.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace zorvell::test {

inline const std::string kOld = "[s]\r\nk=old\r\n; kept\r\n";
inline const std::string kNew = "[s]\r\nk=new\r\n; kept\r\n";

// Loads the file, writes k=new and saves it; the error's message, or "".
inline std::string SaveNew(const std::string& path) {
    ProfileFile file(QString::fromStdString(path));
    (void)file.Load();
    file.WriteString("s", "k", "new");
    try {
        file.Save();
        return {};
    } catch (const FileWriteError& e) {
        return e.what();
    }
}

// Two points at degree 1, as Save As would give a data file.
inline DataFileState TwoPointState() {
    DataFileState state;
    state.ParamCount = 2;
    state.XTexts = {"1", "2"};
    state.YTexts = {"3", "4"};
    state.CoefTexts = {"5", "6"};
    state.CoefCount = 2;
    return state;
}

// "<path> に書き込めません" and the cause on the next line.
inline std::string WriteRefusal(const std::string& path, const std::string& cause) {
    return path + " に書き込めません\n" + cause;
}

inline struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an inode flag (immutable, append-only) on a file or folder while it
// lives. Only root may (the capability to change these flags); set() says
// whether it took.
class InodeFlag {
public:
    InodeFlag(std::string path, int flag) : path_(std::move(path)), flag_(flag) { set_ = Change(true); }
    ~InodeFlag() {
        if (set_) Change(false);
    }
    InodeFlag(const InodeFlag&) = delete;
    InodeFlag& operator=(const InodeFlag&) = delete;
    bool set() const { return set_; }

private:
    bool Change(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | flag_ : flags & ~flag_;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) ::close(fd);
        return done;
    }
    std::string path_;
    int flag_;
    bool set_ = false;
};

}  // namespace zorvell::test
