// The page written in place and the links followed to it, staged as they
// happen on a shared machine: a full disk, writers at the same time, links
// planted by other users. Each case runs in child processes, as an ordinary
// user where that matters; the cases need root to stage and skip without it.
#include "core/FileError.h"
#include "core/page/PageWriter.h"

#include "ChildProcess.h"
#include "Kept.h"
#include "PrivateDisk.h"
#include "ReasonNames.h"
#include "SystemCallSeam.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A page of one entry whose body is `size` copies of `fill`.
Entry bodyOf(std::size_t size, char fill)
{
    Entry entry;
    entry.body = kept(std::string(size, fill));
    return entry;
}

std::string pageOf(const Entry &entry)
{
    return PageHtml(std::span<const Entry>(&entry, 1), TagSettings{}, TextEncoding::ShiftJis);
}

std::size_t namesIn(const fs::path &folder)
{
    std::size_t names = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(folder))
        ++names;
    return names;
}

#define SKIP_UNLESS_ROOT()                                                                                   \
    if (::geteuid() != 0)                                                                                    \
    GTEST_SKIP() << "staging other users' files needs root"

struct FullDiskCase {
    const char *name;
    bool roomCanBeReserved; // otherwise the free space is checked instead
    std::size_t newBody;
    const char *reason; // nullptr: the page is written
};

void PrintTo(const FullDiskCase &c, std::ostream *os)
{
    *os << c.name;
}

class FullDiskInPlaceTest : public testing::TestWithParam<FullDiskCase> {};

// A page the user owns in a folder where they may make no new file, on a
// disk of 64 KiB that holds a 40 KB page: the new page is written in place,
// and a page the disk cannot hold fails before the earlier one is touched.
TEST_P(FullDiskInPlaceTest, FailsBeforeTouchingTheEarlierPage)
{
    SKIP_UNLESS_ROOT();
    const FullDiskCase &c = GetParam();
    TempDir dir;
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    const std::string earlier(40000, 'e');
    const Entry entry = bodyOf(c.newBody, 'n');
    const std::string report = inChild([&] {
        if (!mountPrivateDisk(disk, "size=64k,mode=0755"))
            return std::string("skip: cannot mount a file system here");
        const fs::path page = disk / "page.html";
        writeBytes(page, earlier);
        if (::chown(page.c_str(), kNobody, kNobody) != 0 || ::chmod(disk.c_str(), 0555) != 0)
            return std::string("skip: cannot give the page away");
        if (std::string skip = dropPrivileges(); !skip.empty())
            return skip;
        if (!c.roomCanBeReserved)
            seam::arm({{seam::Call::Reserve, EOPNOTSUPP}});
        std::string outcome = "ok";
        try {
            WritePage(page, WordList({entry}, nullptr), TagSettings{});
        } catch (const FileError &e) {
            outcome = ReasonName(e.reason());
        }
        const std::string after = readBytes(page);
        return outcome + "|" +
               (after == earlier         ? "earlier"
                : after == pageOf(entry) ? "new"
                                         : "mixed") +
               "|" + std::to_string(namesIn(disk));
    });
    if (report.starts_with("skip: "))
        GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, std::string(c.reason ? c.reason : "ok") + (c.reason ? "|earlier|1" : "|new|1"));
}

INSTANTIATE_TEST_SUITE_P(
    Disks, FullDiskInPlaceTest,
    testing::Values(FullDiskCase{"RoomReserved", true, 200000, ReasonName(Reason::DiskFull)},
                    FullDiskCase{"FreeSpaceChecked", false, 200000, ReasonName(Reason::DiskFull)},
                    FullDiskCase{"ShorterPageCutsTheEarlierOne", true, 8000, nullptr}),
    [](const testing::TestParamInfo<FullDiskCase> &info) { return info.param.name; });

// Ten users' writers on one page at once, each in place: the page that stays
// is one of theirs, whole, never the start of one and the end of another.
TEST(ConcurrentInPlaceWriters, LeaveOneWholePage)
{
    SKIP_UNLESS_ROOT();
    constexpr int kWriters = 10;
    constexpr int kRounds = 5;
    TempDir dir;
    const fs::path folder = dir / "pages";
    const fs::path page = folder / "page.html";
    fs::create_directory(folder);
    std::vector<Entry> entries;
    std::vector<std::string> pages;
    for (int w = 0; w < kWriters; ++w) {
        // Sizes apart, so that a shorter page cut over a longer one shows.
        entries.push_back(bodyOf(60000 + static_cast<std::size_t>(w) * 23000, static_cast<char>('a' + w)));
        pages.push_back(pageOf(entries.back()));
    }
    writeBytes(page, "earlier page");
    ASSERT_EQ(::chown(page.c_str(), kNobody, kNobody), 0);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    for (int round = 0; round < kRounds; ++round) {
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> writers;
        for (int w = 0; w < kWriters; ++w) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(start[1]);
                char byte;
                [[maybe_unused]] auto n = ::read(start[0], &byte, 1); // all start together
                if (!dropPrivileges().empty())
                    ::_exit(3);
                try {
                    WritePage(page, WordList({entries[static_cast<std::size_t>(w)]}, nullptr), TagSettings{});
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            writers.push_back(child);
        }
        ::close(start[0]);
        ::close(start[1]);
        for (pid_t writer : writers) {
            int status = 0;
            ::waitpid(writer, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 3)
                GTEST_SKIP() << "cannot become an ordinary user";
            EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
        }
        const std::string after = readBytes(page);
        EXPECT_NE(std::find(pages.begin(), pages.end(), after), pages.end())
            << "round " << round << ": a mixed page of " << after.size() << " bytes starting "
            << after.substr(0, 200);
    }
    EXPECT_EQ(namesIn(folder), 1u);
}

// Anyone who may read the page may lock it (flock -s) and keep it locked: the
// writer waits a few seconds, then says another program is using the page
// and leaves it as it was.
TEST(PageLockedByAReader, GivesUpWithTheEarlierPageWhole)
{
    SKIP_UNLESS_ROOT();
    TempDir dir;
    const fs::path folder = dir / "pages";
    const fs::path page = folder / "page.html";
    fs::create_directory(folder);
    writeBytes(page, "earlier page");
    ASSERT_EQ(::chown(page.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0); // in place: no new file here for the user
    const int reader = ::open(page.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    const Entry entry = bodyOf(1000, 'n');
    const std::string reason = inChild([&] {
        if (std::string skip = dropPrivileges(); !skip.empty())
            return skip;
        WritePage(page, WordList({entry}, nullptr), TagSettings{});
        return std::string("ok");
    });
    ::close(reader);
    if (reason.starts_with("skip: "))
        GTEST_SKIP() << reason.substr(6);
    EXPECT_EQ(reason, ReasonName(Reason::PageInUse));
    EXPECT_EQ(readBytes(page), "earlier page");
    EXPECT_EQ(namesIn(folder), 1u);
}

struct LinkOwnerCase {
    const char *name;
    mode_t folderMode;
    uid_t folderOwner;
    std::vector<uid_t> linkOwners; // a chain: the page in the common folder, then link1.html...
    bool writerIsNobody;
    const char *reason; // nullptr: the link is followed and the file written
};

void PrintTo(const LinkOwnerCase &c, std::ostream *os)
{
    *os << c.name;
}

class SharedFolderLinkTest : public testing::TestWithParam<LinkOwnerCase> {};

// In a sticky folder anyone may write in (such as /tmp), a link is followed
// only if it is the writer's or the folder owner's, as Linux's
// protected-symlinks rule has it; here with the system's own rule in
// whatever state the machine has it, since the writer follows links itself.
TEST_P(SharedFolderLinkTest, FollowsOnlyTrustedLinks)
{
    SKIP_UNLESS_ROOT();
    const LinkOwnerCase &c = GetParam();
    TempDir dir;
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    const fs::path target = dir / "target.html";
    writeBytes(target, "root's file");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    std::vector<fs::path> links;
    for (std::size_t k = 0; k < c.linkOwners.size(); ++k)
        links.push_back(shared / (k == 0 ? std::string("page.html") : "link" + std::to_string(k) + ".html"));
    for (std::size_t k = 0; k < links.size(); ++k) {
        fs::create_symlink(k + 1 < links.size() ? links[k + 1] : target, links[k]);
        ASSERT_EQ(::lchown(links[k].c_str(), c.linkOwners[k], c.linkOwners[k]), 0);
    }
    const Entry entry = bodyOf(10, 'n');

    const std::string reason = inChild([&] {
        if (c.writerIsNobody)
            if (std::string skip = dropPrivileges(); !skip.empty())
                return skip;
        WritePage(links.front(), WordList({entry}, nullptr), TagSettings{});
        return std::string("ok");
    });
    if (reason.starts_with("skip: "))
        GTEST_SKIP() << reason.substr(6);
    EXPECT_EQ(reason, c.reason ? c.reason : "ok");
    EXPECT_EQ(readBytes(target), c.reason ? "root's file" : pageOf(entry));
    for (const fs::path &link : links)
        EXPECT_TRUE(fs::is_symlink(link)) << link << " stays a link";
    EXPECT_EQ(namesIn(shared), links.size()) << "nothing made in the shared folder";
}

constexpr uid_t kRoot = 0;

INSTANTIATE_TEST_SUITE_P(
    Links, SharedFolderLinkTest,
    testing::Values(
        LinkOwnerCase{
            "OthersLinkInSharedFolder", 01777, kRoot, {kNobody}, false, ReasonName(Reason::UntrustedLink)},
        LinkOwnerCase{"OthersLinkFurtherAlongTheChain",
                      01777,
                      kRoot,
                      {kRoot, kNobody},
                      false,
                      ReasonName(Reason::UntrustedLink)},
        LinkOwnerCase{"OwnLinkInSharedFolder", 01777, kRoot, {kRoot}, false, nullptr},
        LinkOwnerCase{"FolderOwnersLink", 01777, kNobody, {kNobody}, false, nullptr},
        LinkOwnerCase{"OrdinaryUsersOwnLink", 01777, kRoot, {kNobody}, true, nullptr},
        LinkOwnerCase{"OthersLinkInStickyFolderOnlyOwnerWrites", 01755, kRoot, {kNobody}, false, nullptr},
        LinkOwnerCase{"OthersLinkInFolderWithoutStickyBit", 0777, kRoot, {kNobody}, false, nullptr}),
    [](const testing::TestParamInfo<LinkOwnerCase> &info) { return info.param.name; });

} // namespace
