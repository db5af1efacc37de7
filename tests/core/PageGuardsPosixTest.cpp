// What guards an earlier page while a new one is written over it: the
// file-size limit, the room on the disk, the page's owner, group and mode,
// folders other users may write in, and a lock someone holds on the page.
// Staged in child processes; the cases that give files away need root.
#include "core/FileError.h"
#include "core/page/PageWriter.h"

#include "ChildProcess.h"
#include "Kept.h"
#include "ReasonNames.h"
#include "SystemCallSeam.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using seam::Call;

const std::string kEarlier(40000, 'e');
constexpr gid_t kOtherGroup = 4242; // no user's own group
constexpr uid_t kDaemon = 1;

#define SKIP_UNLESS_ROOT()                                                                                   \
    if (::geteuid() != 0)                                                                                    \
    GTEST_SKIP() << "staging other users' files needs root"

Entry bodyOf(std::size_t size)
{
    Entry entry;
    entry.body = kept(std::string(size, 'n'));
    return entry;
}

std::string pageOf(const Entry &entry)
{
    return PageHtml(std::span<const Entry>(&entry, 1), TagSettings{}, TextEncoding::ShiftJis);
}

// What a name holds now, in the words the tables use.
std::string stateOf(const fs::path &file, const Entry &entry)
{
    const std::string bytes = readBytes(file);
    return bytes == kEarlier ? "earlier" : bytes == pageOf(entry) ? "new" : "mixed";
}

struct stat statOf(const fs::path &file)
{
    struct stat status {};
    ::stat(file.c_str(), &status);
    return status;
}

class PageGuardTest : public testing::Test {
  protected:
    void SetUp() override
    {
        fs::create_directory(folder());
        writeBytes(page(), kEarlier);
    }
    fs::path folder() const { return dir_ / "pages"; }
    fs::path page() const { return folder() / "page.html"; }
    fs::path otherName() const { return folder() / "copy.html"; }

    // Writes `entry` as the page in a child after `before`: what it met.
    std::string write(const Entry &entry, const std::function<void()> &before = {})
    {
        return inChild([&] {
            if (before)
                before();
            WritePage(page(), WordList({entry}, nullptr), TagSettings{});
            return std::string("ok");
        });
    }

    TempDir dir_;
};

struct LimitCase {
    const char *name;
    bool secondName; // written in place; otherwise replaced
};

class FileSizeLimitTest : public PageGuardTest, public testing::WithParamInterface<LimitCase> {};

// Under `ulimit -f` smaller than the new page the write is refused before the
// earlier page is touched, and the program goes on to say so.
TEST_P(FileSizeLimitTest, RefusesBeforeTouchingTheEarlierPage)
{
    if (GetParam().secondName)
        fs::create_hard_link(page(), otherName());
    const Entry entry = bodyOf(200000);
    const std::string report = write(entry, [] {
        const rlimit limit{60000, 60000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(report, ReasonName(Reason::TooLarge));
    EXPECT_EQ(stateOf(page(), entry), "earlier");
    EXPECT_EQ(fs::file_size(page()), kEarlier.size());
    EXPECT_EQ(dir_.countEntries(), 1u);
    std::size_t names = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(folder()))
        ++names;
    EXPECT_EQ(names, GetParam().secondName ? 2u : 1u) << "no work file left behind";
}

INSTANTIATE_TEST_SUITE_P(Ways, FileSizeLimitTest,
                         testing::Values(LimitCase{"InPlace", true}, LimitCase{"Replaced", false}),
                         [](const auto &info) { return std::string(info.param.name); });

struct RoomCase {
    const char *name;
    std::vector<seam::Fault> faults;
    bool onlyReservedBlocksFree; // the disk's free blocks are all kept back for root
    const char *reason;
};

void PrintTo(const RoomCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReservedRoomTest : public PageGuardTest, public testing::WithParamInterface<RoomCase> {};

// Written in place by root: only the room an ordinary user may use counts,
// and whatever a refused or failed write reserved is given back.
TEST_P(ReservedRoomTest, GivesBackWhatWasReserved)
{
    SKIP_UNLESS_ROOT();
    const RoomCase &c = GetParam();
    fs::create_hard_link(page(), otherName());
    const auto blocksBefore = statOf(page()).st_blocks;
    const Entry entry = bodyOf(400000);
    const std::string report = write(entry, [&] {
        seam::arm(c.faults);
        if (c.onlyReservedBlocksFree)
            seam::reportDisk(1u << 20, 0);
    });
    EXPECT_EQ(report, c.reason);
    if (c.faults.empty() || c.faults.front().call == Call::Reserve) {
        EXPECT_EQ(stateOf(page(), entry), "earlier");
    }
    EXPECT_EQ(fs::file_size(page()), kEarlier.size());
    EXPECT_LE(statOf(page()).st_blocks * 512, blocksBefore * 512 + 16384) << "reserved blocks kept";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReservedRoomTest,
    testing::Values(RoomCase{"BlocksKeptBackForRootDoNotCount", {}, true, ReasonName(Reason::DiskFull)},
                    RoomCase{"ReserveFailingPartWay",
                             {{.call = Call::Reserve, .error = ENOSPC, .reserveSome = 300000}},
                             false,
                             ReasonName(Reason::DiskFull)},
                    RoomCase{"WriteFailingAfterTheReserve",
                             {{.call = Call::Writev, .error = EIO}},
                             false,
                             ReasonName(Reason::WriteFailed)}),
    [](const auto &info) { return std::string(info.param.name); });

struct OwnerCase {
    const char *name;
    uid_t folderOwner;
    uid_t pageOwner; // the writer too
    mode_t pageMode;
};

void PrintTo(const OwnerCase &c, std::ostream *os)
{
    *os << c.name;
}

class SetGroupFolderTest : public PageGuardTest, public testing::WithParamInterface<OwnerCase> {};

// A folder with the set-group-ID bit gives its group to every new file; the
// page written again keeps its own owner, group and mode all the same.
TEST_P(SetGroupFolderTest, KeepsThePagesOwnerGroupAndMode)
{
    SKIP_UNLESS_ROOT();
    const OwnerCase &c = GetParam();
    ASSERT_EQ(::chown(folder().c_str(), c.folderOwner, kOtherGroup), 0);
    ASSERT_EQ(::chmod(folder().c_str(), 02775), 0);
    ASSERT_EQ(::chown(page().c_str(), c.pageOwner, c.pageOwner == 0 ? 0 : kNobody), 0);
    ASSERT_EQ(::chmod(page().c_str(), c.pageMode), 0);
    const ino_t before = statOf(page()).st_ino;
    const Entry entry = bodyOf(1000);
    const std::string report = write(entry, [&] {
        if (c.pageOwner != 0)
            if (std::string skip = dropPrivileges(); !skip.empty())
                throw std::runtime_error(skip);
    });
    ASSERT_EQ(report, "ok");
    const struct stat after = statOf(page());
    EXPECT_NE(after.st_ino, before) << "replaced, as the folder lets the writer";
    EXPECT_EQ(after.st_uid, c.pageOwner);
    EXPECT_EQ(after.st_gid, c.pageOwner == 0 ? 0 : kNobody);
    EXPECT_EQ(after.st_mode & 07777, c.pageMode);
    EXPECT_EQ(stateOf(page(), entry), "new");
}

INSTANTIATE_TEST_SUITE_P(Pages, SetGroupFolderTest,
                         testing::Values(OwnerCase{"RootsPrivatePage", 0, 0, 0640},
                                         OwnerCase{"UsersOwnPage", kNobody, kNobody, 0644}),
                         [](const auto &info) { return std::string(info.param.name); });

struct SharedCase {
    const char *name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t pageOwner;
    bool secondName;
    const char *reason;    // nullptr: written
    const char *pageAfter; // "earlier" or "new"
    const char *otherAfter;
};

void PrintTo(const SharedCase &c, std::ostream *os)
{
    *os << c.name;
}

class GroupWritableFolderTest : public PageGuardTest, public testing::WithParamInterface<SharedCase> {};

// Any folder a user other than its owner may write in, its group or anyone,
// sticky or not: a page with other names there is replaced, never written
// through, and another user's page is refused; root writing.
TEST_P(GroupWritableFolderTest, TreatsTheFolderAsShared)
{
    SKIP_UNLESS_ROOT();
    const SharedCase &c = GetParam();
    if (c.secondName)
        fs::create_hard_link(page(), otherName());
    ASSERT_EQ(::chown(page().c_str(), c.pageOwner, c.pageOwner), 0);
    ASSERT_EQ(::chown(folder().c_str(), c.folderOwner, kOtherGroup), 0);
    ASSERT_EQ(::chmod(folder().c_str(), c.folderMode), 0);
    const Entry entry = bodyOf(1000);
    EXPECT_EQ(write(entry), c.reason ? c.reason : "ok");
    EXPECT_EQ(stateOf(page(), entry), c.pageAfter);
    if (c.secondName) {
        EXPECT_EQ(stateOf(otherName(), entry), c.otherAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, GroupWritableFolderTest,
    testing::Values(SharedCase{"HardLinkInGroupFolder", 02775, 0, 0, true, nullptr, "new", "earlier"},
                    SharedCase{"HardLinkInStickyGroupFolder", 01775, 0, 0, true, nullptr, "new", "earlier"},
                    SharedCase{"HardLinkInPrivateFolder", 0755, 0, 0, true, nullptr, "new", "new"},
                    SharedCase{"OthersPageInStickyGroupFolder", 01775, kDaemon, kNobody, false,
                               ReasonName(Reason::OthersFileInGroupFolder), "earlier", ""},
                    SharedCase{"OthersPageInGroupFolder", 0775, kDaemon, kNobody, false,
                               ReasonName(Reason::OthersFileInGroupFolder), "earlier", ""},
                    SharedCase{"OthersPageInWorldWritableFolder", 0777, kDaemon, kNobody, false,
                               ReasonName(Reason::OthersFileInSharedFolder), "earlier", ""}),
    [](const auto &info) { return std::string(info.param.name); });

class LockedPageTest : public PageGuardTest, public testing::WithParamInterface<LimitCase> {};

// Anyone who may read the page may lock it: whichever way the page is
// written, the writer waits a few seconds, then says another program is
// using it and leaves it as it was.
TEST_P(LockedPageTest, WaitsThenRefuses)
{
    if (GetParam().secondName)
        fs::create_hard_link(page(), otherName());
    const int reader = ::open(page().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    const Entry entry = bodyOf(1000);
    const std::string report = write(entry);
    ::close(reader);
    EXPECT_EQ(report, ReasonName(Reason::PageInUse));
    EXPECT_EQ(stateOf(page(), entry), "earlier");
}

INSTANTIATE_TEST_SUITE_P(Ways, LockedPageTest,
                         testing::Values(LimitCase{"InPlace", true}, LimitCase{"Replaced", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
