// Faults that need a process of their own (POSIX only): a full disk, and a
// user without permission.
#include "core/FileError.h"
#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"

#include "ChildProcess.h"
#include "Kept.h"
#include "LoadedWords.h"
#include "ReasonNames.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The limit is set in a child because it holds for the whole process, and a lowered hard limit
// cannot be raised again without privilege. SIGXFSZ would by default kill the child at the limit;
// ignored, it lets the write fail with an error that can be reported.
TEST(DiskFull, OutputFailsAndLeavesTheEarlierPage)
{
    TempDir dir;
    writeBytes(dir / "page.html", "earlier page");
    const std::string reason = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Entry big;
        // The body alone is 1 MiB, 16 times the 64 KiB limit, so the page cannot fit however
        // little the rest of it takes.
        big.body = kept(std::string(std::size_t{1} << 20, 'x'));
        WritePage(dir / "page.html", WordList({big}, nullptr), TagSettings{});
        return std::string("ok");
    });
    EXPECT_EQ(reason, ReasonName(Reason::TooLarge));
    // Neither the bytes written before the limit nor an empty file may have taken the place of the
    // earlier page.
    EXPECT_EQ(readBytes(dir / "page.html"), "earlier page");
    EXPECT_EQ(dir.countEntries(), 1u) << "no temporary file stays behind";
}

struct PermissionCase {
    const char *name;
    // Returns "ok" only if nothing was thrown. A FileError is left to escape, and its reason's
    // name is what the test expects back from inChild.
    std::function<std::string(const TempDir &)> attempt; // runs as the ordinary user
};

void PrintTo(const PermissionCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoPermissionTest : public testing::TestWithParam<PermissionCase> {};

TEST_P(NoPermissionTest, ReportsNoAccessAndLosesNothing)
{
    TempDir dir;
    // A folder the ordinary user may enter and read, with a protected word list,
    // a read-only page, and a folder the user may not write in.
    fs::permissions(dir.path(), fs::perms::all);
    writeBytes(dir / "secret.txt", "*a\r\n");
    // With no permission bits at all, even the owner is refused; only a privileged user still gets
    // in, hence the change of user in the child.
    fs::permissions(dir / "secret.txt", fs::perms::none);
    writeBytes(dir / "readonly.html", "earlier page");
    // The folder around this page is open to everyone, so the page could be replaced by renaming
    // another file over it. The test wants the page's own read-only mode respected all the same.
    fs::permissions(dir / "readonly.html",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);

    // Privileges are dropped in the child alone, so the parent keeps its rights for the checks
    // below. A skip has to travel back as text, because GTEST_SKIP in a forked child would not
    // mark the parent's test.
    const std::string reason = inChild([&] {
        if (std::string skip = dropPrivileges(); !skip.empty())
            return skip;
        return GetParam().attempt(dir);
    });
    // The prefix "skip: " is 6 characters long, so substr(6) leaves just the explanation.
    if (reason.starts_with("skip: "))
        GTEST_SKIP() << reason.substr(6);
    EXPECT_EQ(reason, ReasonName(Reason::NoAccess));
    EXPECT_EQ(readBytes(dir / "readonly.html"), "earlier page");
    // The three are secret.txt, readonly.html and locked.
    EXPECT_EQ(dir.countEntries(), 3u) << "no temporary file stays behind";
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
}

INSTANTIATE_TEST_SUITE_P(Files, NoPermissionTest,
                         testing::Values(PermissionCase{"ReadProtectedWordList",
                                                        [](const TempDir &d) {
                                                            ReadWordListFile(d / "secret.txt");
                                                            return std::string("ok");
                                                        }},
                                         PermissionCase{"WriteOverReadOnlyPage",
                                                        [](const TempDir &d) {
                                                            WritePage(d / "readonly.html", WordList(),
                                                                      TagSettings{});
                                                            return std::string("ok");
                                                        }},
                                         PermissionCase{"WriteIntoLockedFolder",
                                                        [](const TempDir &d) {
                                                            WritePage(d / "locked" / "page.html", WordList(),
                                                                      TagSettings{});
                                                            return std::string("ok");
                                                        }}),
                         [](const testing::TestParamInfo<PermissionCase> &info) { return info.param.name; });

// The page's owner and mode count only when earlierPage is true; without an earlier page there is
// nothing to apply them to.
struct InPlaceCase {
    const char *name;
    fs::perms folderMode;
    bool earlierPage;
    bool pageIsTheUsers; // else root's
    fs::perms pageMode;
    const char *reason; // nullptr: the page is written
};

void PrintTo(const InPlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class WritablePageTest : public testing::TestWithParam<InPlaceCase> {};

// A page the user may write is written even where the folder lets them make
// no new file or replace no name: then in place, as a plain write would.
TEST_P(WritablePageTest, IsWrittenWhereverTheUserMayWriteIt)
{
    const InPlaceCase &c = GetParam();
    TempDir dir;
    const WordList words = loadWords(dir, 3);
    // The page gets a folder of its own, so that folderMode applies to it alone and the count at
    // the end sees nothing else.
    const fs::path folder = dir / "pages";
    const fs::path page = folder / "page.html";
    fs::create_directory(folder);
    if (c.earlierPage) {
        writeBytes(page, "earlier page");
        fs::permissions(page, c.pageMode);
        if (c.pageIsTheUsers) {
            ASSERT_EQ(::chown(page.c_str(), kNobody, kNobody), 0);
        }
    }
    fs::permissions(folder, c.folderMode);
    // Zeroed first, because stat fills in nothing when there is no earlier page. The later
    // comparison is made only when there was one.
    struct stat before {};
    ::stat(page.c_str(), &before);

    const std::string reason = inChild([&] {
        if (std::string skip = dropPrivileges(); !skip.empty())
            return skip;
        WritePage(page, words, TagSettings{});
        return std::string("ok");
    });
    if (reason.starts_with("skip: "))
        GTEST_SKIP() << reason.substr(6);
    EXPECT_EQ(reason, c.reason ? c.reason : "ok");
    // On success the whole page must be there, with no remains of the old text; on failure the old
    // text must be complete.
    EXPECT_EQ(readBytes(page), c.reason ? "earlier page" : PageHtml(words, TagSettings{}));
    std::size_t names = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(folder))
        ++names;
    EXPECT_EQ(names, 1u) << "the page alone, no temporary file";
    struct stat after {};
    ::stat(page.c_str(), &after);
    // A new file renamed over the page would belong to the user who made it. Where the page is
    // root's, an unchanged owner therefore shows that it was written in place.
    if (c.earlierPage) {
        EXPECT_EQ(after.st_uid, before.st_uid) << "the page keeps its owner";
    }
}

// Mode 1777: anyone may make files here, but the sticky bit lets only a file's owner, the folder's
// owner or a privileged user rename over it or remove it.
constexpr fs::perms kSticky = fs::perms::all | fs::perms::sticky_bit;
// Mode 0755: for a user who is not the owner, the folder can be listed and entered, but no name
// can be added.
constexpr fs::perms kReadAndEnter = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec;
// Mode 0666, so the ordinary user may write the page even when it is root's.
constexpr fs::perms kEveryoneWrites = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::group_write | fs::perms::others_read |
                                      fs::perms::others_write;
// Mode 0644, where the owner decides the result: the user's own page is written, while root's page
// gives NoAccess.
constexpr fs::perms kOwnerWrites =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

// In the read-only folder no temporary file can be made at all. In the sticky one it can be made
// but not renamed over root's page, so the two rows fail a plain replacement at different steps.
INSTANTIATE_TEST_SUITE_P(
    Folders, WritablePageTest,
    testing::Values(
        InPlaceCase{"WritablePageInReadOnlyFolder", kReadAndEnter, true, false, kEveryoneWrites, nullptr},
        InPlaceCase{"OthersWritablePageInStickyFolder", kSticky, true, false, kEveryoneWrites, nullptr},
        InPlaceCase{"OwnPageInStickyFolder", kSticky, true, true, kOwnerWrites, nullptr},
        InPlaceCase{"NewPageInStickyFolder", kSticky, false, false, fs::perms::none, nullptr},
        InPlaceCase{"OthersReadOnlyPageInStickyFolder", kSticky, true, false, kOwnerWrites,
                    ReasonName(Reason::NoAccess)}),
    [](const testing::TestParamInfo<InPlaceCase> &info) { return info.param.name; });

struct ReadOnlyDiskCase {
    const char *name;
    bool earlierPage;
};

void PrintTo(const ReadOnlyDiskCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadOnlyDiskTest : public testing::TestWithParam<ReadOnlyDiskCase> {};

// A disk mounted read-only gets a message of its own, not the one about
// permissions, which would send the user looking in the wrong place.
TEST_P(ReadOnlyDiskTest, SaysTheDiskIsReadOnly)
{
    TempDir dir;
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    // The order matters: unshare gives the child its own mount namespace, and marking everything
    // private stops its mounts from spreading back to the parent's. Only then is the tmpfs
    // mounted.
    const std::string report = inChild([&] {
        // A mount of our own, seen by this child alone.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("quolma-test", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
            return std::string("skip: cannot mount a file system here");
        // The earlier page has to be written now, while the new file system still accepts writes;
        // the remount that follows makes it read-only.
        if (GetParam().earlierPage)
            writeBytes(disk / "page.html", "earlier page");
        if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("skip: cannot make the mount read-only");
        // Caught inside the child, because the parent sees only the empty folder beneath the
        // mount. Reason, page bytes and number of names are joined with "|" into one report.
        try {
            WritePage(disk / "page.html", WordList(), TagSettings{});
            return std::string("ok");
        } catch (const FileError &e) {
            std::size_t names = 0;
            for ([[maybe_unused]] const auto &entry : fs::directory_iterator(disk))
                ++names;
            return ReasonName(e.reason()) + std::string("|") + readBytes(disk / "page.html") + "|" +
                   std::to_string(names);
        }
    });
    if (report.starts_with("skip: "))
        GTEST_SKIP() << report.substr(6);
    // With an earlier page the report ends in "|earlier page|1". Without one it ends in "||0": no
    // bytes to read and no names in the folder.
    EXPECT_EQ(report, std::string(ReasonName(Reason::ReadOnlyDisk)) +
                          (GetParam().earlierPage ? "|earlier page|1" : "||0"));
}

INSTANTIATE_TEST_SUITE_P(Mounts, ReadOnlyDiskTest,
                         testing::Values(ReadOnlyDiskCase{"EarlierPage", true},
                                         ReadOnlyDiskCase{"NewPage", false}),
                         [](const testing::TestParamInfo<ReadOnlyDiskCase> &info) {
                             return info.param.name;
                         });

// A pipe chosen as the page's name is refused at once, and stays a pipe.
TEST(Pipe, OutputOntoAPipeIsRefused)
{
    TempDir dir;
    const fs::path pipe = dir / "page.html";
    // Opening a pipe for writing normally waits until someone reads it. No reader exists here, so
    // a plain open would hang the test instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    try {
        WritePage(pipe, WordList(), TagSettings{});
        FAIL() << "writing onto a pipe should fail";
    } catch (const FileError &e) {
        EXPECT_STREQ(ReasonName(e.reason()), ReasonName(Reason::NotAFile));
    }
    // Renaming a finished page over the name would have turned the pipe into an ordinary file.
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(dir.countEntries(), 1u);
}

// A word list that can be read only once, such as a pipe, still loads whole.
TEST(Pipe, WordListFromAPipeLoads)
{
    TempDir dir;
    const fs::path pipe = dir / "words.fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Each end of a pipe waits in open for the other, so the writer needs a process of its own. It
    // leaves by _exit, which skips the exit handlers and buffered output copied from the parent.
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        const char words[] = "*a#b\r\nbody\r\n*c\r\n";
        // The -1 leaves out the literal's closing zero byte: 16 of 17 bytes are written. The
        // writer's exit then closes the pipe, which is the reader's end of file.
        [[maybe_unused]] auto n = ::write(fd, words, sizeof words - 1);
        ::_exit(0);
    }
    // Read before waitpid: waiting first would never end, as the writer cannot get past its open
    // until this side opens the pipe.
    const WordList list = ReadWordListFile(pipe);
    ::waitpid(writer, nullptr, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.entries()[0].body, "body");
}

} // namespace
