// The named work file, where the file system has no unnamed files (staged by
// refusing O_TMPFILE): a writer told to end removes it first, and one killed
// outright leaves it for the next writer in the folder to remove, which never
// touches a work file a running writer holds or another user's.
#include "core/FileError.h"
#include "core/files/TemporaryName.h"
#include "core/files/WorkFile.h"
#include "core/page/PageWriter.h"

#include "ChildProcess.h"
#include "LoadedWords.h"
#include "ReasonNames.h"
#include "SystemCallSeam.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using seam::Call;

const std::string kEarlier = "the user's earlier page";

std::vector<std::string> workFiles(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".quolma-"))
            names.push_back(entry.path().filename().string());
    return names;
}

class WorkFileTest : public testing::Test {
  protected:
    fs::path page() const { return dir_ / "page.html"; }

    // Starts a writer without unnamed files and stops it part-way through
    // the page, its work file made; then sends `signal`. Its wait status.
    int writeAndStop(int signal)
    {
        return stopInChild(
                   [this](int stopped) {
                       seam::arm({{.call = Call::CreateUnnamed, .error = EOPNOTSUPP},
                                  {.call = Call::Writev, .passFirst = 1, .stopSignal = stopped}});
                       WritePage(page(), words_, TagSettings{});
                   },
                   signal, [this] { leftWhileWriting_ = workFiles(dir_.path()).size(); })
            .value_or(-1);
    }

    TempDir dir_;
    WordList words_ = loadWords(dir_, kMaxEntries);
    std::size_t leftWhileWriting_ = 0;
};

class EndingSignalTest : public WorkFileTest, public testing::WithParamInterface<int> {};

TEST_P(EndingSignalTest, RemovesTheWorkFile)
{
    writeBytes(page(), kEarlier);
    const int status = writeAndStop(GetParam());
    ASSERT_NE(status, -1) << "the writer never reached its second gather write";
    EXPECT_EQ(leftWhileWriting_, 1u) << "the writer had its work file";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << "the signal still ends the writer";
    EXPECT_EQ(workFiles(dir_.path()), std::vector<std::string>{});
    EXPECT_EQ(readBytes(page()), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// A writer killed outright leaves its work file; the next write to the folder
// removes it, and only it.
TEST_F(WorkFileTest, NextWriteRemovesOnlyTheUsersStaleWorkFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "staging another user's work file needs root";
    writeBytes(page(), kEarlier);
    ASSERT_NE(writeAndStop(SIGKILL), -1);
    const std::vector<std::string> killed = workFiles(dir_.path());
    ASSERT_EQ(killed.size(), 1u) << "a writer killed outright leaves its work file";

    // Names a writer gives, but files it must not take: one a running writer
    // holds, another user's, one with a second name. And the user's own files
    // under names like a work file's.
    const std::string held = ShortTemporaryName(), others = ShortTemporaryName(),
                      linked = ShortTemporaryName(), alike = ".quolma-notours.tmp.bak",
                      notes = ".quolma-notes123.tmp", longer = ".quolma-notes123notes.tmp";
    writeBytes(dir_ / held, "a running writer's");
    writeBytes(dir_ / others, "another user's");
    writeBytes(dir_ / linked, "the user's file");
    fs::create_hard_link(dir_ / linked, dir_ / "notes.txt");
    writeBytes(dir_ / alike, "not a work file");
    writeBytes(dir_ / notes, "the user's notes");
    writeBytes(dir_ / longer, "the user's notes");
    ASSERT_EQ(::chown((dir_ / others).c_str(), kNobody, kNobody), 0);
    const int running = ::open((dir_ / held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    const std::string report = inChild([&] {
        seam::arm({{.call = Call::CreateUnnamed, .error = EOPNOTSUPP}});
        WritePage(page(), words_, TagSettings{});
        return std::string("ok");
    });
    ::close(running);
    EXPECT_EQ(report, "ok");
    EXPECT_EQ(readBytes(page()), PageHtml(words_, TagSettings{}));
    EXPECT_FALSE(fs::exists(dir_ / killed.front()));
    EXPECT_TRUE(fs::exists(dir_ / held));
    EXPECT_TRUE(fs::exists(dir_ / others));
    EXPECT_TRUE(fs::exists(dir_ / alike));
    EXPECT_TRUE(fs::exists(dir_ / linked));
    EXPECT_TRUE(fs::exists(dir_ / notes));
    EXPECT_TRUE(fs::exists(dir_ / longer));
}

// Another process that opens a fresh work file and locks it first: the
// writer waits for it as long as for a page, then says so and leaves nothing
// behind, instead of waiting for good.
TEST_F(WorkFileTest, LockTakenByAnotherIsWaitedForAsLongAsAPages)
{
    const std::string report = inChild([&] {
        ::alarm(30); // before the bound, the writer waited for good
        seam::arm({{.call = Call::CreateUnnamed, .error = EOPNOTSUPP}});
        seam::beforeLock([](int fd) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            const int other = ::open(self.c_str(), O_RDONLY | O_CLOEXEC); // an open file of its own
            ::flock(other, LOCK_EX);
        });
        std::string outcome = "ok";
        try {
            WritePage(page(), words_, TagSettings{});
        } catch (const FileError &e) {
            outcome = ReasonName(e.reason());
        }
        for (const std::string &line : seam::log())
            if (line.starts_with("create named"))
                outcome += "|" + line;
        return outcome;
    });
    EXPECT_EQ(report, std::string(ReasonName(Reason::WorkFileInUse)) + "|create named 0600");
    EXPECT_FALSE(fs::exists(page()));
    EXPECT_EQ(workFiles(dir_.path()), std::vector<std::string>{});
}

struct ModeCase {
    const char *name;
    int earlierMode; // -1: no earlier page
    mode_t expected;
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.name;
}

class WorkFileModeTest : public WorkFileTest, public testing::WithParamInterface<ModeCase> {};

// The work file is the caller's alone until it is locked; the page then has
// the mode it had, or the umask's for a new page.
TEST_P(WorkFileModeTest, MadeForTheCallerAloneThenGivenThePagesMode)
{
    const ModeCase &c = GetParam();
    if (c.earlierMode >= 0) {
        writeBytes(page(), kEarlier);
        ASSERT_EQ(::chmod(page().c_str(), static_cast<mode_t>(c.earlierMode)), 0);
    }
    const std::string report = inChild([&] {
        ::umask(027);
        seam::arm({{.call = Call::CreateUnnamed, .error = EOPNOTSUPP}});
        WritePage(page(), words_, TagSettings{});
        for (const std::string &line : seam::log())
            if (line.starts_with("create named"))
                return line;
        return std::string("no work file");
    });
    EXPECT_EQ(report, "create named 0600");
    struct stat status {};
    ASSERT_EQ(::stat(page().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.expected);
    EXPECT_EQ(readBytes(page()), PageHtml(words_, TagSettings{}));
}

INSTANTIATE_TEST_SUITE_P(Modes, WorkFileModeTest,
                         testing::Values(ModeCase{"NewPageTakesTheUmask", -1, 0640},
                                         ModeCase{"EarlierModeKept", 0604, 0604}),
                         [](const testing::TestParamInfo<ModeCase> &info) { return info.param.name; });

// The unnamed file, given a work file's name before it takes the page's, is
// locked as a named work file is: a writer tidying the folder meanwhile
// leaves it alone.
TEST_F(WorkFileTest, UnnamedFileIsLockedWhileItHasAWorkFilesName)
{
    writeBytes(page(), kEarlier);
    const std::string report = inChild([&] {
        seam::arm();
        const fs::path folder = dir_.path();
        seam::beforeRename([folder] {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            RemoveStaleWorkFiles(fd);
            ::close(fd);
        });
        WritePage(page(), words_, TagSettings{});
        return std::string("ok");
    });
    EXPECT_EQ(report, "ok");
    EXPECT_EQ(readBytes(page()), PageHtml(words_, TagSettings{}));
    EXPECT_EQ(workFiles(dir_.path()), std::vector<std::string>{});
}

} // namespace

// A process forked after drawing names (a writer's child, say) draws names of
// its own, not its parent's next ones: the two would otherwise reach for the
// same work file.
TEST(WorkFileName, ForkedProcessDrawsNamesOfItsOwn)
{
    ShortTemporaryName();
    const std::string childsName = inChild([] { return ShortTemporaryName(); });
    EXPECT_TRUE(IsTemporaryName(childsName)) << childsName;
    EXPECT_NE(childsName, ShortTemporaryName());
}
