#pragma once
// A folder for the tests of what a file carries besides its content and mode:
// its access control list and its user attributes ("user.*"). Not every file
// system keeps both (a tmpfs of an older kernel takes no user attribute), so
// the folder is made where a probe file takes both: in the temporary folder,
// else in the folder the test runs in (the build folder), else, for root, on
// an ext4 image made and loop-mounted for the test. ok() says whether any of
// them did; where() says which, for the failure message when none did.

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zorvell::test {

inline constexpr char kAccessAcl[] = "system.posix_acl_access";
inline constexpr char kDefaultAcl[] = "system.posix_acl_default";

struct AclEntry {
    std::uint16_t tag;  // ACL_USER_OBJ, ACL_USER, ACL_GROUP_OBJ, ACL_GROUP, ACL_MASK, ACL_OTHER
    std::uint16_t perm;  // 4 read, 2 write, 1 execute
    std::uint32_t id = ACL_UNDEFINED_ID;  // the user or group of ACL_USER and ACL_GROUP
};

// The list as the kernel takes it in the attribute: a version, then the
// entries in order of tag and id, little-endian.
inline std::string AclBytes(std::initializer_list<AclEntry> entries) {
    std::string bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(POSIX_ACL_XATTR_VERSION, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return bytes;
}

// The value of the path's attribute; none when it has none of that name.
inline std::optional<std::string> AttributeOf(const std::string& path, const char* name) {
    const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (n < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(n));
    return value;
}

inline bool SetAttribute(const std::string& path, const char* name, std::string_view value) {
    return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

class AttributeFolder {
public:
    AttributeFolder() {
        if (TryTemporary(QDir::tempPath().toStdString(), "the temporary folder")) return;
        if (TryTemporary(std::filesystem::current_path().string(), "the folder the test runs in")) return;
        if (::geteuid() == 0) TryImage();
    }
    ~AttributeFolder() {
        if (!mountPoint_.empty()) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    AttributeFolder(const AttributeFolder&) = delete;
    AttributeFolder& operator=(const AttributeFolder&) = delete;

    bool ok() const { return !root_.empty(); }
    const std::string& where() const { return where_; }
    std::string Root() const { return root_; }
    std::string Path(std::string_view name) const { return root_ + "/" + std::string(name); }

private:
    // Whether a file in `folder` takes a user attribute and a list.
    static bool Probe(const std::string& folder) {
        const std::string probe = folder + "/probe";
        {
            std::FILE* f = std::fopen(probe.c_str(), "w");
            if (f == nullptr) return false;
            std::fclose(f);
        }
        const bool both = SetAttribute(probe, "user.probe", "1") &&
            SetAttribute(probe, kAccessAcl,
                         AclBytes({{ACL_USER_OBJ, 6},
                                   {ACL_USER, 6, 4242},
                                   {ACL_GROUP_OBJ, 4},
                                   {ACL_MASK, 6},
                                   {ACL_OTHER, 4}}));
        std::remove(probe.c_str());
        return both;
    }

    bool TryTemporary(const std::string& base, const char* what) {
        where_ += std::string(where_.empty() ? "" : ", ") + what + " (" + base + ")";
        auto dir =
            std::make_unique<QTemporaryDir>(QString::fromStdString(base + "/zorvell-attributes-XXXXXX"));
        if (!dir->isValid() || !Probe(dir->path().toStdString())) return false;
        root_ = dir->path().toStdString();
        dir_ = std::move(dir);
        return true;
    }

    // An ext4 file system of its own, 8 MiB in a file, mounted by loop.
    void TryImage() {
        where_ += ", an ext4 image";
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid()) return;
        const std::string image = dir->path().toStdString() + "/ext4.img";
        const std::string mountPoint = dir->path().toStdString() + "/mnt";
        std::filesystem::create_directory(mountPoint);
        const std::string commands = "truncate -s 8M '" + image + "' && mkfs.ext4 -q -F '" + image +
            "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + mountPoint + "' 2>/dev/null";
        if (std::system(commands.c_str()) != 0) return;
        if (!Probe(mountPoint)) {
            ::umount2(mountPoint.c_str(), MNT_DETACH);
            return;
        }
        mountPoint_ = mountPoint;
        // Beside lost+found, a folder holding only what the test puts there.
        if (std::filesystem::create_directory(mountPoint + "/files")) root_ = mountPoint + "/files";
        dir_ = std::move(dir);
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::string root_;
    std::string mountPoint_;
    std::string where_;
};

}  // namespace zorvell::test
