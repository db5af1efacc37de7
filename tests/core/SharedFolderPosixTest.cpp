// Pages written in a sticky folder anyone may write in (such as /tmp), where
// any user can plant a name to turn root's write, or anyone's, onto a file of
// their choosing: hard links, links to folders on the way, files of their own.
// Each case is staged as root and written in a child, as root or as an
// ordinary user; the cases skip without root.
#include "core/FileError.h"
#include "core/page/PageWriter.h"

#include "ChildProcess.h"
#include "Kept.h"
#include "ReasonNames.h"
#include "SystemCallSeam.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kRoot = 0;
constexpr uid_t kDaemon = 1;
const std::string kVictim = "a file that must stay as it is";

Entry pageEntry()
{
    Entry entry;
    entry.body = kept("the new page");
    return entry;
}

std::string newPage()
{
    const Entry entry = pageEntry();
    return PageHtml(std::span<const Entry>(&entry, 1), TagSettings{}, TextEncoding::ShiftJis);
}

// A file of `owner` with `mode` holding `bytes`.
void makeFile(const fs::path &file, const std::string &bytes, uid_t owner, mode_t mode)
{
    writeBytes(file, bytes);
    ASSERT_EQ(::chown(file.c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
}

void makeLink(const fs::path &target, const fs::path &link, uid_t owner)
{
    fs::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
}

// The folders a case works in: `shared` (sticky, 1777, root's) and `elsewhere`
// (root's, where a planted name would lead).
struct Folders {
    fs::path shared;
    fs::path elsewhere;
};

struct SharedCase {
    const char *name;
    std::function<fs::path(const Folders &)> stage; // returns the name the writer gives
    bool writerIsNobody;
    const char *reason;      // nullptr: the page is written
    const char *pageLandsIn; // a file under the folders that must hold the new page
    const char *mustStay;    // a file under the folders that must still hold kVictim
};

void PrintTo(const SharedCase &c, std::ostream *os)
{
    *os << c.name;
}

class SharedFolderTest : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedFolderTest, WritesOnlyWhatTheKernelWouldLetTheWriterWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "staging other users' files needs root";
    const SharedCase &c = GetParam();
    TempDir dir;
    const Folders folders{dir / "sticky", dir / "elsewhere"};
    fs::create_directory(folders.shared);
    fs::create_directory(folders.elsewhere);
    ASSERT_EQ(::chmod(folders.shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(folders.elsewhere.c_str(), 0777), 0);
    const fs::path name = c.stage(folders);
    ASSERT_FALSE(HasFatalFailure());

    const std::string report = inChild([&] {
        if (c.writerIsNobody)
            if (std::string skip = dropPrivileges(); !skip.empty())
                return skip;
        const Entry entry = pageEntry();
        WritePage(name, WordList({entry}, nullptr), TagSettings{});
        return std::string("ok");
    });
    if (report.starts_with("skip: "))
        GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, c.reason ? c.reason : "ok");
    if (c.pageLandsIn) {
        EXPECT_EQ(readBytes(dir / c.pageLandsIn), newPage());
    }
    if (c.mustStay) {
        EXPECT_EQ(readBytes(dir / c.mustStay), kVictim);
    }
    for (const auto &entry : fs::directory_iterator(folders.shared))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".quolma-")) << "left " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SharedFolderTest,
    testing::Values(
        // A hard link to root's private file, planted while the system let
        // anyone link: the name is replaced, the file it shared stays.
        SharedCase{"HardLinkToRootsFileIsReplaced",
                   [](const Folders &f) {
                       makeFile(f.elsewhere / "rootconf", kVictim, kRoot, 0600);
                       fs::create_hard_link(f.elsewhere / "rootconf", f.shared / "report.html");
                       return f.shared / "report.html";
                   },
                   false, nullptr, "sticky/report.html", "elsewhere/rootconf"},
        // The folder owner's file with a second name, which the writer may
        // not rename over: written through it would reach the other name.
        SharedCase{"HardLinkThatCannotBeReplacedIsRefused",
                   [](const Folders &f) {
                       makeFile(f.elsewhere / "other.html", kVictim, kRoot, 0666);
                       fs::create_hard_link(f.elsewhere / "other.html", f.shared / "page.html");
                       return f.shared / "page.html";
                   },
                   true, ReasonName(Reason::SharedFileWithOtherNames), nullptr, "elsewhere/other.html"},
        SharedCase{"OthersLinkToAFolderOnTheWay",
                   [](const Folders &f) {
                       makeLink(f.elsewhere, f.shared / "dir", kNobody);
                       return f.shared / "dir" / "page.html";
                   },
                   false, ReasonName(Reason::UntrustedLink), nullptr, nullptr},
        SharedCase{"OthersLinkFurtherOnTheWay",
                   [](const Folders &f) {
                       fs::create_directory(f.elsewhere / "pages");
                       makeLink(f.shared / "hop", f.elsewhere / "pages" / "next", kRoot);
                       makeLink(f.elsewhere, f.shared / "hop", kNobody);
                       return f.elsewhere / "pages" / "next" / "page.html";
                   },
                   false, ReasonName(Reason::UntrustedLink), nullptr, nullptr},
        SharedCase{"OwnLinkToAFolderOnTheWay",
                   [](const Folders &f) {
                       makeLink(f.elsewhere, f.shared / "dir", kRoot);
                       return f.shared / "dir" / "page.html";
                   },
                   false, nullptr, "elsewhere/page.html", nullptr},
        SharedCase{"OthersFileTakesNoPage",
                   [](const Folders &f) {
                       makeFile(f.shared / "priv.html", kVictim, kDaemon, 0666);
                       return f.shared / "priv.html";
                   },
                   true, ReasonName(Reason::OthersFileInSharedFolder), nullptr, "sticky/priv.html"},
        SharedCase{"OthersFileTakesNoPageFromRootEither",
                   [](const Folders &f) {
                       makeFile(f.shared / "priv.html", kVictim, kNobody, 0666);
                       return f.shared / "priv.html";
                   },
                   false, ReasonName(Reason::OthersFileInSharedFolder), nullptr, "sticky/priv.html"},
        SharedCase{"FolderOwnersFileIsWrittenInPlace",
                   [](const Folders &f) {
                       makeFile(f.shared / "page.html", kVictim, kRoot, 0666);
                       return f.shared / "page.html";
                   },
                   true, nullptr, "sticky/page.html", nullptr},
        SharedCase{"OwnFileIsReplaced",
                   [](const Folders &f) {
                       makeFile(f.shared / "page.html", "earlier", kNobody, 0644);
                       return f.shared / "page.html";
                   },
                   true, nullptr, "sticky/page.html", nullptr}),
    [](const testing::TestParamInfo<SharedCase> &info) { return info.param.name; });

// The page swapped for a link between the look at its name and its opening
// (in any folder) is not followed, and the message says so.
TEST(PageSwappedForLink, IsNotFollowedAndSaysSo)
{
    TempDir dir;
    const fs::path page = dir / "page.html";
    const fs::path victim = dir / "victim.html";
    writeBytes(page, "earlier");
    writeBytes(victim, kVictim);
    const std::string report = inChild([&] {
        seam::arm();
        seam::beforeOpen([&](const char *path, int flags) {
            if (std::strcmp(path, "page.html") == 0 && (flags & O_ACCMODE) == O_WRONLY) {
                fs::remove(page);
                fs::create_symlink(victim, page);
            }
        });
        const Entry entry = pageEntry();
        WritePage(page, WordList({entry}, nullptr), TagSettings{});
        return std::string("ok");
    });
    EXPECT_EQ(report, ReasonName(Reason::ReplacedByLink));
    EXPECT_EQ(readBytes(victim), kVictim);
    EXPECT_TRUE(fs::is_symlink(page));
}

} // namespace
