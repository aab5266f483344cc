// A file replaced by a save keeps what it carries besides its mode: its
// access control list and its user attributes, and no permission grows by
// the save (with a list, the group bits of the mode are its mask, not the
// owning group's rights). Where the new file cannot be given them, the file
// is updated in place instead. Runs where a file system keeps both, for root
// as for anybody (see AttributeFolder).

#include "io/file_save.h"
#include "attribute_folder.h"
#include "call_fault.h"
#include "io_test_support.h"
#include "save_test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace zorvell {
namespace {

using test::AclBytes;
using test::AclEntry;
using test::AttributeFolder;
using test::AttributeOf;
using test::CallFault;
using test::kAccessAcl;
using test::kDefaultAcl;
using test::kNew;
using test::kOld;
using test::NamesIn;
using test::ReadBytes;
using test::SaveNew;
using test::SetAttribute;
using test::StatOf;
using test::WriteBytes;

// Three user attributes, one with a zero byte and one empty.
const std::vector<std::pair<const char*, std::string>> kUserAttributes = {
    {"user.origin", std::string("measured\0by hand", 16)},
    {"user.empty", ""},
    {"user.xdg.comment", "天秤 3 号"},
};

struct Carried {
    std::string acl;
    mode_t mode;
};

// What a file carries, one list per case: a named user who may write while
// the owning group may only read (the group bits show the mask, rw-), a named
// group, and a mask narrower than the owning group's entry.
const struct {
    const char* what;
    std::string acl;
    mode_t mode;  // as the kernel makes it from the list
} kLists[] = {
    {"a named user who may write",
     AclBytes({{ACL_USER_OBJ, 6}, {ACL_USER, 6, 4242}, {ACL_GROUP_OBJ, 4}, {ACL_MASK, 6}, {ACL_OTHER, 0}}),
     0660},
    {"a named group",
     AclBytes({{ACL_USER_OBJ, 6}, {ACL_GROUP_OBJ, 4}, {ACL_GROUP, 6, 4343}, {ACL_MASK, 6}, {ACL_OTHER, 4}}),
     0664},
    {"a narrow mask",
     AclBytes({{ACL_USER_OBJ, 6}, {ACL_USER, 7, 4242}, {ACL_GROUP_OBJ, 6}, {ACL_MASK, 4}, {ACL_OTHER, 0}}),
     0640},
};

// data.csv holding kOld with the list and the user attributes.
std::string FileCarrying(const AttributeFolder& folder, const std::string& acl, mode_t mode) {
    const std::string path = folder.Path("data.csv");
    WriteBytes(path, kOld);
    EXPECT_TRUE(SetAttribute(path, kAccessAcl, acl));
    for (const auto& [name, value] : kUserAttributes) EXPECT_TRUE(SetAttribute(path, name, value)) << name;
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
    return path;
}

void ExpectCarries(const std::string& path, const std::string& acl, mode_t mode) {
    EXPECT_EQ(AttributeOf(path, kAccessAcl), acl);
    for (const auto& [name, value] : kUserAttributes) EXPECT_EQ(AttributeOf(path, name), value) << name;
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
}

TEST(FileSaveAttributes, ListAndUserAttributesSurviveTheReplace) {
    for (const auto& list : kLists) {
        SCOPED_TRACE(list.what);
        const AttributeFolder folder;
        ASSERT_TRUE(folder.ok()) << "no file system here keeps lists and user attributes: tried "
                                 << folder.where();
        const std::string path = FileCarrying(folder, list.acl, list.mode);
        const ino_t inode = StatOf(path).st_ino;

        ASSERT_EQ(SaveNew(path), "");
        EXPECT_EQ(ReadBytes(path), kNew);
        EXPECT_NE(StatOf(path).st_ino, inode);  // replaced, not rewritten
        ExpectCarries(path, list.acl, list.mode);
        EXPECT_EQ(NamesIn(folder.Root()), std::vector<std::string>{"data.csv"});
    }
}

// The folder's default list would give a new file rights the old one never
// had: a file without a list is replaced by one without a list.
TEST(FileSaveAttributes, FileWithoutAListGetsNoneFromTheFolder) {
    const AttributeFolder folder;
    ASSERT_TRUE(folder.ok()) << "tried " << folder.where();
    const std::string path = folder.Path("data.csv");
    WriteBytes(path, kOld);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(SetAttribute(
        folder.Root(), kDefaultAcl,
        AclBytes(
            {{ACL_USER_OBJ, 7}, {ACL_USER, 7, 4242}, {ACL_GROUP_OBJ, 7}, {ACL_MASK, 7}, {ACL_OTHER, 5}})));
    ASSERT_EQ(SaveNew(path), "");
    EXPECT_EQ(ReadBytes(path), kNew);
    EXPECT_EQ(AttributeOf(path, kAccessAcl), std::nullopt);
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
}

// A file system that takes no attribute on the new file (or refuses the
// list): the file keeps its identity, and so all it carries, by being
// rewritten in place; nothing is left beside it.
TEST(FileSaveAttributes, NewFileThatCannotCarryThemLeavesTheFileInPlace) {
    const struct {
        const char* refused;
        int error;
    } cases[] = {
        {"user.", ENOTSUP},
        {"user.", EPERM},
        {"system.posix_acl_access", EOPNOTSUPP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        const AttributeFolder folder;
        ASSERT_TRUE(folder.ok()) << "tried " << folder.where();
        const std::string path = FileCarrying(folder, kLists[0].acl, kLists[0].mode);
        const ino_t inode = StatOf(path).st_ino;
        {
            const CallFault refuse(CallFault::Call::SetAttribute, c.refused, c.error);
            ASSERT_EQ(SaveNew(path), "");
            EXPECT_GE(refuse.hits(), 1);
        }
        EXPECT_EQ(ReadBytes(path), kNew);
        EXPECT_EQ(StatOf(path).st_ino, inode);
        ExpectCarries(path, kLists[0].acl, kLists[0].mode);
        EXPECT_EQ(NamesIn(folder.Root()), std::vector<std::string>{"data.csv"});
    }
}

}  // namespace
}  // namespace zorvell
