// The page's way to the disk, watched and broken one system call at a time:
// the order that makes a replace survive a power cut, every error branch, and
// a process killed in mid-write.
#include "core/FileError.h"
#include "core/page/PageWriter.h"

#include "ChildProcess.h"
#include "LoadedWords.h"
#include "ReasonNames.h"
#include "SystemCallSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using seam::Call;

// Differs from any generated page, so the bytes on disk tell whether the old page or the new one
// is there.
const std::string kEarlier = "the user's earlier page";

// A full table: more slices than one gather write may take.
class SafeWriteTest : public testing::Test {
  protected:
    // The page as built in memory from the same words and settings the tests give to WritePage.
    std::string newPage() const { return PageHtml(words_, TagSettings{}); }
    fs::path page() const { return dir_ / "page.html"; }

    // Declared before words_ because members are initialised in this order and loadWords uses the
    // folder.
    TempDir dir_;
    WordList words_ = loadWords(dir_, kMaxEntries);
};

// Index of the first log line that begins with prefix, or -1 if there is none. Matching at the
// start of the line keeps "lock" from finding "unlock", and lets "create unnamed" find a line that
// goes on with a mode. Callers must rule out -1 themselves, as it compares as earlier than every
// real index.
std::ptrdiff_t firstIndex(const std::vector<std::string> &log, const std::string &prefix)
{
    const auto found = std::find_if(log.begin(), log.end(),
                                    [&](const std::string &line) { return line.starts_with(prefix); });
    return found == log.end() ? -1 : found - log.begin();
}

// Like firstIndex, but from the end. The reverse position is turned back into a forward one: in a
// log of five lines, a match at index 3 is one step from rbegin, rend - found is 4, and taking 1
// off gives 3.
std::ptrdiff_t lastIndex(const std::vector<std::string> &log, const std::string &prefix)
{
    const auto found = std::find_if(log.rbegin(), log.rend(),
                                    [&](const std::string &line) { return line.starts_with(prefix); });
    return found == log.rend() ? -1 : log.rend() - found - 1;
}

// A child hands its result back as one string, so the log is packed with a newline after every
// line, the last included. The loops that unpack it rely on that closing newline.
std::string joined(const std::vector<std::string> &log)
{
    std::string text;
    for (const std::string &line : log)
        text += line + "\n";
    return text;
}

// One state of the folder and file system, with the beginnings of the log lines expected for it.
struct OrderCase {
    const char *name;
    bool earlierPage;
    std::vector<seam::Fault> faults; // a file system that lacks something
    const char *creation;            // how the new file is made
    const char *naming;              // how it takes the page's name
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class DurableOrderTest : public SafeWriteTest, public testing::WithParamInterface<OrderCase> {};

// The new bytes reach the disk before the page's name points at them, and
// the folder reaches it after.
TEST_P(DurableOrderTest, SyncsTheFileBeforeNamingItAndTheFolderAfter)
{
    // Written by the parent before the child starts, so this write is not in the log that is
    // checked.
    if (GetParam().earlierPage)
        writeBytes(page(), kEarlier);
    // The calls are made and logged in the child, so the log has to be read there and returned as
    // text. The faults armed there do not touch the parent's own file access.
    const std::string report = inChild([&] {
        seam::arm(GetParam().faults);
        WritePage(page(), words_, TagSettings{});
        return joined(seam::log());
    });
    std::vector<std::string> log;
    // Unpacks the report: "a\nb\n" gives "a" from 0 to 1, then "b" from 2 to 3, and the search
    // from 4 finds nothing and ends the loop. Text without a newline, such as the bare name of an
    // error, gives no lines at all, and the check below then prints it.
    for (std::size_t from = 0, to; (to = report.find('\n', from)) != std::string::npos; from = to + 1)
        log.push_back(report.substr(from, to - from));
    ASSERT_FALSE(log.empty()) << report;

    const auto created = firstIndex(log, GetParam().creation);
    const auto synced = firstIndex(log, "sync file");
    // The last such line, because a naming call that is tried more than once takes effect at its
    // final try.
    const auto named = lastIndex(log, GetParam().naming);
    const auto folderSynced = firstIndex(log, "sync folder");
    // Exactly one sync of each kind, so the indexes found above are the only ones and the order
    // check cannot pick the wrong sync.
    EXPECT_EQ(std::count(log.begin(), log.end(), "sync file"), 1) << report;
    EXPECT_EQ(std::count(log.begin(), log.end(), "sync folder"), 1) << report;
    // All data must be handed over before the sync; bytes written after it could still be lost in
    // a power cut although the page already has its name.
    EXPECT_LT(lastIndex(log, "writev"), synced) << report;
    // Testing created for -1 is enough: each later index has to be greater than the one before, so
    // a missing line breaks the chain.
    EXPECT_TRUE(created >= 0 && created < synced && synced < named && named < folderSynced) << report;
    EXPECT_EQ(readBytes(page()), newPage());
    EXPECT_EQ(dir_.countEntries(), 2u) << "the word list and the page, nothing else";
}

// A new page can take its name by a link, but link() fails when the name exists, so replacing an
// earlier page ends in a rename. EOPNOTSUPP on the unnamed file plays a file system without such
// files: the work then starts under a temporary name, and the rename both sets the page's name and
// removes the temporary one.
INSTANTIATE_TEST_SUITE_P(Pages, DurableOrderTest,
                         testing::Values(OrderCase{"NewPage", false, {}, "create unnamed", "link"},
                                         OrderCase{"EarlierPage", true, {}, "create unnamed", "rename"},
                                         OrderCase{"NewPageWithoutUnnamedFiles",
                                                   false,
                                                   {{Call::CreateUnnamed, EOPNOTSUPP}},
                                                   "create named",
                                                   "rename"},
                                         OrderCase{"EarlierPageWithoutUnnamedFiles",
                                                   true,
                                                   {{Call::CreateUnnamed, EOPNOTSUPP}},
                                                   "create named",
                                                   "rename"}),
                         [](const testing::TestParamInfo<OrderCase> &info) { return info.param.name; });

// A full table goes out in gather writes that each stay within the system's
// limit, and the bytes are those of the page built in memory.
TEST_F(SafeWriteTest, GatherWritesStayWithinTheSystemLimit)
{
    // The child returns two numbers with a space between, the count of writev calls and the widest
    // one, for example "3 900".
    const std::string report = inChild([&] {
        seam::arm();
        WritePage(page(), words_, TagSettings{});
        const auto log = seam::log();
        return std::to_string(std::count(log.begin(), log.end(), "writev")) + " " +
               std::to_string(seam::largestGather());
    });
    int writes = 0, widest = 0;
    // An error in the child comes back as words, not numbers; the scan then reads fewer than two
    // values and the report is shown.
    ASSERT_EQ(std::sscanf(report.c_str(), "%d %d", &writes, &widest), 2) << report;
    EXPECT_GE(writes, 2) << "a full table has more slices than one gather write takes";
    // writev refuses a call with more than IOV_MAX slices, so a wider one would fail on a real
    // system.
    EXPECT_LE(widest, IOV_MAX);
    EXPECT_EQ(readBytes(page()), newPage());
}

// What must be found under the page's name after the write, whether it succeeded or not.
enum class PageAfter {
    Earlier,
    New,
    None,
    Partial, // the start of the new page, perhaps nothing
};

// One or more broken calls, the reason the user must be told and the state the page must be left
// in. The two are independent: a failure can be reported although the new page is in place.
struct FaultCase {
    const char *name;
    bool earlierPage;
    std::vector<seam::Fault> faults;
    const char *reason; // nullptr: the write succeeds
    PageAfter after;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriterFaultTest : public SafeWriteTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(WriterFaultTest, ReportsAndLeavesAWholePage)
{
    const FaultCase &c = GetParam();
    if (c.earlierPage)
        writeBytes(page(), kEarlier);
    // When WritePage throws, the text that comes back is compared with the name of the expected
    // reason; "ok" is returned only if it did not throw.
    const std::string report = inChild([&] {
        seam::arm(c.faults);
        WritePage(page(), words_, TagSettings{});
        return std::string("ok");
    });
    EXPECT_EQ(report, c.reason ? c.reason : "ok");
    switch (c.after) {
    case PageAfter::Earlier:
        EXPECT_EQ(readBytes(page()), kEarlier);
        break;
    case PageAfter::New:
        EXPECT_EQ(readBytes(page()), newPage());
        break;
    case PageAfter::None:
        EXPECT_FALSE(fs::exists(page()));
        break;
    case PageAfter::Partial:
        // Also true for an empty file, since every text starts with the empty one.
        EXPECT_TRUE(newPage().starts_with(readBytes(page())));
        break;
    }
    // The word list is one entry and the page, if there is one, the second. A temporary file left
    // by an error branch would add another.
    EXPECT_EQ(dir_.countEntries(), c.after == PageAfter::None ? 1u : 2u) << "no temporary file stays behind";
}

// The error code decides the way taken. EACCES on creation or EPERM on the rename means the folder
// will not have a new file, so an earlier page is written in place; with no earlier page there is
// nothing to write into, and NoAccess is reported. EIO, ENOSPC or EROFS at those steps end the
// write with the earlier page untouched. In place, an error in the lock or in reserving for lack
// of room comes before any byte changes and leaves the earlier page, while a later one can leave
// part of the new page or all of it.
INSTANTIATE_TEST_SUITE_P(
    Faults, WriterFaultTest,
    testing::Values(
        FaultCase{
            "WriteError", true, {{Call::Writev, EIO}}, ReasonName(Reason::WriteFailed), PageAfter::Earlier},
        FaultCase{"WriteErrorLater",
                  false,
                  {{Call::Writev, EIO, 1}},
                  ReasonName(Reason::WriteFailed),
                  PageAfter::None},
        FaultCase{
            "DiskFull", true, {{Call::Writev, ENOSPC}}, ReasonName(Reason::DiskFull), PageAfter::Earlier},
        FaultCase{
            "QuotaReached", true, {{Call::Writev, EDQUOT}}, ReasonName(Reason::DiskFull), PageAfter::Earlier},
        FaultCase{
            "FileTooLarge", false, {{Call::Writev, EFBIG}}, ReasonName(Reason::TooLarge), PageAfter::None},
        FaultCase{
            "SyncError", true, {{Call::SyncFile, EIO}}, ReasonName(Reason::WriteFailed), PageAfter::Earlier},
        FaultCase{"SyncErrorOnNewPage",
                  false,
                  {{Call::SyncFile, EIO}},
                  ReasonName(Reason::WriteFailed),
                  PageAfter::None},
        FaultCase{"CloseError",
                  true,
                  {{Call::CloseFile, EIO}},
                  ReasonName(Reason::WriteFailed),
                  PageAfter::Earlier},
        FaultCase{"CloseErrorOnNewPage",
                  false,
                  {{Call::CloseFile, EIO}},
                  ReasonName(Reason::WriteFailed),
                  PageAfter::None},
        FaultCase{
            "LinkDiskFull", false, {{Call::Link, ENOSPC}}, ReasonName(Reason::DiskFull), PageAfter::None},
        FaultCase{"LinkDiskFullOverEarlier",
                  true,
                  {{Call::Link, ENOSPC}},
                  ReasonName(Reason::DiskFull),
                  PageAfter::Earlier},
        FaultCase{
            "RenameError", true, {{Call::Rename, EIO}}, ReasonName(Reason::WriteFailed), PageAfter::Earlier},
        FaultCase{"CreateOnReadOnlyDisk",
                  false,
                  {{Call::CreateUnnamed, EROFS}},
                  ReasonName(Reason::ReadOnlyDisk),
                  PageAfter::None},
        FaultCase{"CreateDiskFull",
                  false,
                  {{Call::CreateUnnamed, ENOSPC}},
                  ReasonName(Reason::DiskFull),
                  PageAfter::None},
        // The replaced page is in place; whether the folder's change is on the
        // disk nobody can say, so the user hears of it.
        FaultCase{"FolderSyncError",
                  true,
                  {{Call::SyncFolder, EIO}},
                  ReasonName(Reason::WriteFailed),
                  PageAfter::New},
        FaultCase{"FolderCannotBeSynced", true, {{Call::SyncFolder, EINVAL}}, nullptr, PageAfter::New},
        // Ways round that end in a whole page.
        FaultCase{"ShortWrites", false, {{.call = Call::Writev, .writeSome = 7}}, nullptr, PageAfter::New},
        FaultCase{"WriteWouldBlock",
                  true,
                  {{.call = Call::Writev, .error = EAGAIN, .once = true}},
                  nullptr,
                  PageAfter::New},
        FaultCase{"InterruptedWrite",
                  true,
                  {{.call = Call::Writev, .error = EINTR, .once = true}},
                  nullptr,
                  PageAfter::New},
        FaultCase{"NoUnnamedFiles", true, {{Call::CreateUnnamed, EOPNOTSUPP}}, nullptr, PageAfter::New},
        FaultCase{"UnnamedFileCannotBeLinked", false, {{Call::Link, EACCES}}, nullptr, PageAfter::New},
        FaultCase{"FolderRefusesNewFile", true, {{Call::CreateUnnamed, EACCES}}, nullptr, PageAfter::New},
        FaultCase{"FolderRefusesRename", true, {{Call::Rename, EPERM}}, nullptr, PageAfter::New},
        FaultCase{"FolderRefusesNewFileForNewPage",
                  false,
                  {{Call::CreateUnnamed, EACCES}},
                  ReasonName(Reason::NoAccess),
                  PageAfter::None},
        // Written in place, the page can only be as whole as the write was;
        // a full disk shows before a byte of it changes.
        FaultCase{"InPlaceNoRoom",
                  true,
                  {{Call::CreateUnnamed, EACCES}, {Call::Reserve, ENOSPC}},
                  ReasonName(Reason::DiskFull),
                  PageAfter::Earlier},
        FaultCase{"InPlaceRoomCannotBeReserved",
                  true,
                  {{Call::CreateUnnamed, EACCES}, {Call::Reserve, EOPNOTSUPP}},
                  nullptr,
                  PageAfter::New},
        FaultCase{"InPlaceLockError",
                  true,
                  {{Call::CreateUnnamed, EACCES}, {Call::Lock, EIO}},
                  ReasonName(Reason::WriteFailed),
                  PageAfter::Earlier},
        FaultCase{"InPlaceWithoutLocks",
                  true,
                  {{Call::Rename, EPERM}, {Call::Lock, ENOLCK}},
                  nullptr,
                  PageAfter::New},
        FaultCase{"InPlaceTruncateError",
                  true,
                  {{Call::CreateUnnamed, EACCES}, {Call::Truncate, EIO}},
                  ReasonName(Reason::WriteFailed),
                  PageAfter::New},
        FaultCase{"InPlaceDiskFull",
                  true,
                  {{Call::CreateUnnamed, EACCES}, {Call::Writev, ENOSPC, 1}},
                  ReasonName(Reason::DiskFull),
                  PageAfter::Partial},
        FaultCase{"InPlaceSyncError",
                  true,
                  {{Call::Rename, EPERM}, {Call::SyncFile, EIO, 1}},
                  ReasonName(Reason::WriteFailed),
                  PageAfter::New}),
    [](const testing::TestParamInfo<FaultCase> &info) { return info.param.name; });

// The members have defaults, so a case names only what sets it apart; with no fault armed, the
// state of the page itself must lead to the write in place.
struct InPlaceCase {
    const char *name;
    std::vector<seam::Fault> faults{};
    bool secondName = false;   // the page has another hard link, "copy.html"
    bool ordinaryUser = false; // written by nobody over root's page, in a folder anyone may write in
};

void PrintTo(const InPlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class InPlaceOrderTest : public SafeWriteTest, public testing::WithParamInterface<InPlaceCase> {};

// Wherever a new file cannot take the page's place, the page is locked, room
// is reserved, and only then are its bytes written, cut to the new length and
// forced to the disk; no page is written twice.
TEST_P(InPlaceOrderTest, LocksAndReservesBeforeWritingAndCutsAfter)
{
    const InPlaceCase &c = GetParam();
    const std::string longer(200000, 'x'); // longer than the new page: the rest must go
    writeBytes(page(), longer);
    // Both names share one file. Renaming a new file over the page would part them: copy.html
    // would keep the old bytes.
    if (c.secondName)
        fs::create_hard_link(page(), dir_ / "copy.html");
    // The folder is opened so that another user may create files in it, and the page gets 0777
    // without the execute bits, which is 0666. Neither the folder nor the page then refuses the
    // write; what remains is that an ordinary user cannot give a new file to the page's owner.
    if (c.ordinaryUser) {
        fs::permissions(dir_.path(), fs::perms::all);
        fs::permissions(page(), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                   fs::perms::others_exec));
    }
    // Taken before the write, to compare the file's identity, owner and number of names
    // afterwards.
    struct stat before {};
    ASSERT_EQ(::stat(page().c_str(), &before), 0);
    const std::string report = inChild([&] {
        // Done in the child and before the write, so that the parent keeps its rights. A text from
        // dropPrivileges means the change of user did not happen, and it is returned as the report
        // instead of a log.
        if (c.ordinaryUser)
            if (std::string skip = dropPrivileges(); !skip.empty())
                return skip;
        seam::arm(c.faults);
        WritePage(page(), words_, TagSettings{});
        return joined(seam::log());
    });
    // The marker "skip: " is six characters long; what follows it is the explanation to show.
    if (report.starts_with("skip: "))
        GTEST_SKIP() << report.substr(6);
    std::vector<std::string> log;
    for (std::size_t from = 0, to; (to = report.find('\n', from)) != std::string::npos; from = to + 1)
        log.push_back(report.substr(from, to - from));
    ASSERT_FALSE(log.empty()) << report;

    const auto locked = firstIndex(log, "lock");
    const auto reserved = firstIndex(log, "reserve");
    const auto cut = firstIndex(log, "truncate");
    const auto synced = firstIndex(log, "sync file");
    const auto unlocked = firstIndex(log, "unlock");
    // Each step guards the next. The lock comes before any change, and reserving room lets a full
    // disk show while the old bytes are still whole. The cut follows the last write, the sync
    // follows the cut so that both the bytes and the new length are forced out, and the lock is
    // held until that is done.
    EXPECT_TRUE(locked >= 0 && locked < reserved && reserved < firstIndex(log, "writev") &&
                lastIndex(log, "writev") < cut && cut < synced && synced < unlocked)
        << report;
    EXPECT_EQ(std::count(log.begin(), log.end(), "writev"),
              std::count(log.begin() + locked, log.end(), "writev"))
        << "nothing written before the page was locked\n"
        << report;
    // The earlier content was longer, so a missing or wrong cut would leave a tail of x here.
    EXPECT_EQ(readBytes(page()), newPage());
    if (c.secondName) {
        EXPECT_EQ(readBytes(dir_ / "copy.html"), newPage()) << "the other name shows the new page too";
    }
    struct stat after {};
    ASSERT_EQ(::stat(page().c_str(), &after), 0);
    // A replace by rename would bring in a new file with another inode number.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written in place";
    EXPECT_EQ(after.st_uid, before.st_uid);
    // Two names stay two and one stays one: no link was lost or added on the way.
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(dir_.countEntries(), c.secondName ? 3u : 2u) << "no temporary file stays behind";
}

// Three separate grounds for writing in place: the folder refuses a new file, the page has a
// second name that a replace would cut off, or the new file could not be given the old page's
// owner. Only the first needs a fault.
INSTANTIATE_TEST_SUITE_P(Reasons, InPlaceOrderTest,
                         testing::Values(InPlaceCase{.name = "FolderRefusesNewFile",
                                                     .faults = {{Call::CreateUnnamed, EACCES}}},
                                         InPlaceCase{.name = "PageHasAnotherName", .secondName = true},
                                         InPlaceCase{.name = "OwnerCannotBeKept", .ordinaryUser = true}),
                         [](const testing::TestParamInfo<InPlaceCase> &info) { return info.param.name; });

struct KillCase {
    const char *name;
    bool earlierPage;
};

void PrintTo(const KillCase &c, std::ostream *os)
{
    *os << c.name;
}

class KilledWriterTest : public SafeWriteTest, public testing::WithParamInterface<KillCase> {};

// Killed between two gather writes, with part of the page written: the
// folder holds what it held before, and nothing more.
TEST_P(KilledWriterTest, LeavesNothingBehind)
{
    // With an earlier page the test also shows that its bytes survive; without one, that no entry
    // appears.
    if (GetParam().earlierPage)
        writeBytes(page(), kEarlier);
    const std::size_t before = dir_.countEntries();
    // SIGKILL cannot be caught, so none of the writer's own cleaning up runs. Whatever the folder
    // holds afterwards is there without the help of destructors or handlers.
    const std::optional<int> status = stopInChild(
        [this](int stopped) {
            // The first gather write passes and the child is stopped at the second. This needs the
            // fixture's full table, because a short page would go out in a single call and never
            // get there.
            seam::arm({{.call = Call::Writev, .passFirst = 1, .stopSignal = stopped}});
            WritePage(page(), words_, TagSettings{});
        },
        SIGKILL);
    ASSERT_TRUE(status.has_value()) << "the writer never reached its second gather write";
    // The child must have ended by the signal; a normal exit would mean the page was not
    // interrupted.
    EXPECT_TRUE(WIFSIGNALED(*status));
    // An unnamed file has no entry in the folder, and the system frees it when the process holding
    // it ends, so the count is as before.
    EXPECT_EQ(dir_.countEntries(), before);
    if (GetParam().earlierPage) {
        EXPECT_EQ(readBytes(page()), kEarlier);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, KilledWriterTest,
                         testing::Values(KillCase{"NewPage", false}, KillCase{"EarlierPage", true}),
                         [](const testing::TestParamInfo<KillCase> &info) { return info.param.name; });

// The permissions of an earlier page, if any, and those the written page must end up with. Modes
// are octal.
struct ModeCase {
    const char *name;
    int earlierMode; // -1: no earlier page
    bool earlierOwnedByNobody;
    mode_t expected;
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PageModeTest : public SafeWriteTest, public testing::WithParamInterface<ModeCase> {};

// The new file is made with the page's final mode (never wider, not even
// while it is written) and keeps the replaced page's owner and group.
TEST_P(PageModeTest, NewFileHasTheFinalModeFromTheStart)
{
    const ModeCase &c = GetParam();
    if (c.earlierMode >= 0) {
        writeBytes(page(), kEarlier);
        // Set by chmod because the mode a file gets at creation is narrowed by the parent's umask.
        ASSERT_EQ(::chmod(page().c_str(), static_cast<mode_t>(c.earlierMode)), 0);
        // Giving a file to another user normally takes root, so without that right the case is
        // skipped rather than failed.
        if (c.earlierOwnedByNobody && ::chown(page().c_str(), kNobody, kNobody) != 0)
            GTEST_SKIP() << "cannot give a file away here";
    }
    // The umask belongs to the whole process; setting it in the child leaves the parent and later
    // tests as they were.
    const std::string report = inChild([&] {
        ::umask(027);
        seam::arm();
        WritePage(page(), words_, TagSettings{});
        return joined(seam::log());
    });
    char requested[32];
    // Builds the log line to look for: an earlier mode of 0604 gives "create unnamed 0604", a new
    // page "create unnamed 0666". Seeing the mode in the creating call shows that the file did not
    // start wider and get narrowed later.
    std::snprintf(requested, sizeof requested, "create unnamed %04o",
                  static_cast<unsigned>(c.earlierMode >= 0 ? c.earlierMode : 0666));
    EXPECT_NE(report.find(requested), std::string::npos) << report;
    struct stat status {};
    ASSERT_EQ(::stat(page().c_str(), &status), 0);
    // The mask drops the file type and keeps the permissions with the set-user, set-group and
    // sticky bits, so an extra bit would show too.
    EXPECT_EQ(status.st_mode & 07777, c.expected);
    if (c.earlierOwnedByNobody) {
        EXPECT_EQ(status.st_uid, kNobody);
        EXPECT_EQ(status.st_gid, kNobody);
    }
    EXPECT_EQ(readBytes(page()), newPage());
}

// With the umask 027 a new page asks for 0666 and gets 0640. The umask alone would also turn 0604
// into 0600 and 0664 into 0640, so the two earlier modes show that a replaced page's mode is kept
// in full and not narrowed.
INSTANTIATE_TEST_SUITE_P(Modes, PageModeTest,
                         testing::Values(ModeCase{"NewPageTakesTheUmask", -1, false, 0640},
                                         ModeCase{"EarlierModeKept", 0604, false, 0604},
                                         ModeCase{"EarlierOwnerKept", 0664, true, 0664}),
                         [](const testing::TestParamInfo<ModeCase> &info) { return info.param.name; });

} // namespace
