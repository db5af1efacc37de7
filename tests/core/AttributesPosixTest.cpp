// A replaced page keeps its access control list and extended attributes, and
// grants no one more than before: not the group a wider ACL mask would have
// let write, not a user the folder's default ACL names. Where they cannot be
// carried over, the page is written in place and keeps its own.
#include "core/FileError.h"
#include "core/page/PageWriter.h"

#include "ChildProcess.h"
#include "Kept.h"
#include "SystemCallSeam.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

namespace fs = std::filesystem;

constexpr const char *kAcl = "system.posix_acl_access";
constexpr const char *kNote = "user.quolma-note";

std::optional<std::string> attribute(const fs::path &file, const char *name)
{
    char value[1024];
    const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
    if (size < 0)
        return std::nullopt;
    return std::string(value, static_cast<std::size_t>(size));
}

bool setfacl(const std::string &arguments, const fs::path &file)
{
    return std::system(("setfacl " + arguments + " " + file.string() + " >/dev/null 2>&1").c_str()) == 0;
}

struct AttributeCase {
    const char *name;
    const char *pageAcl;   // setfacl arguments for the earlier page, or nullptr
    const char *folderAcl; // setfacl arguments for the folder, or nullptr
    bool attributesRefused;
    bool writtenInPlace;
};

void PrintTo(const AttributeCase &c, std::ostream *os)
{
    *os << c.name;
}

class AttributeTest : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeTest, NewPageGrantsWhatTheEarlierOneDid)
{
    const AttributeCase &c = GetParam();
    TempDir dir;
    const fs::path page = dir / "page.html";
    writeBytes(page, "earlier");
    ASSERT_EQ(::chmod(page.c_str(), 0600), 0);
    if (::setxattr(page.c_str(), kNote, "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    if ((c.pageAcl && !setfacl(c.pageAcl, page)) || (c.folderAcl && !setfacl(c.folderAcl, dir.path())))
        GTEST_SKIP() << "no setfacl (acl) or no ACLs on this file system";
    struct stat before {};
    ASSERT_EQ(::stat(page.c_str(), &before), 0);
    const std::optional<std::string> aclBefore = attribute(page, kAcl);

    Entry entry;
    entry.body = kept("new");
    const std::string report = inChild([&] {
        seam::arm(c.attributesRefused ? std::vector<seam::Fault>{{seam::Call::SetAttribute, EPERM}}
                                      : std::vector<seam::Fault>{});
        WritePage(page, WordList({entry}, nullptr), TagSettings{});
        return std::string("ok");
    });
    EXPECT_EQ(report, "ok");
    struct stat after {};
    ASSERT_EQ(::stat(page.c_str(), &after), 0);
    EXPECT_EQ(readBytes(page),
              PageHtml(std::span<const Entry>(&entry, 1), TagSettings{}, TextEncoding::ShiftJis));
    EXPECT_EQ(after.st_ino == before.st_ino, c.writtenInPlace);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(attribute(page, kAcl), aclBefore);
    EXPECT_EQ(attribute(page, kNote), std::optional<std::string>("kept"));
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, AttributeTest,
    testing::Values(
        // The group may read only, under a mask that would let it write: the
        // mode shows 0660, and without the ACL the group could write.
        AttributeCase{"AclWithWiderMaskKept", "-m g::r,m::rw,u:nobody:r", nullptr, false, false},
        AttributeCase{"UserAttributesKept", nullptr, nullptr, false, false},
        AttributeCase{"FolderDefaultAclNotAdded", nullptr, "-d -m u:nobody:rw", false, false},
        AttributeCase{"NotCarriedSoWrittenInPlace", "-m g::r,m::rw,u:nobody:r", nullptr, true, true}),
    [](const testing::TestParamInfo<AttributeCase> &info) { return info.param.name; });

} // namespace
