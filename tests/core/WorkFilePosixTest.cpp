// The named work file, where the file system has no unnamed files (staged by
// refusing O_TMPFILE): a writer told to end removes it first, and one killed
// outright leaves it for the next writer in the folder to remove, which never
// touches a work file a running writer holds or another user's.
#include "core/FileError.h"
#include "core/page/PageWriter.h"

#include "ChildProcess.h"
#include "LoadedWords.h"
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

    const std::string held = ".quolma-held0000.tmp", others = ".quolma-others00.tmp",
                      alike = ".quolma-notours.tmp.bak";
    writeBytes(dir_ / held, "a running writer's");
    writeBytes(dir_ / others, "another user's");
    writeBytes(dir_ / alike, "not a work file");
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
}

} // namespace
