// Faults that need a process of their own (POSIX only): a full disk, and a
// user without permission. Each runs in a child process and reports back the
// reason it met, so the limits never touch the test runner.
#include "core/Jisho.h"
#include "core/JishoError.h"
#include "core/JishoHtml.h"
#include "core/JishoReader.h"

#include "Kept.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// Runs `work` in a child and returns what it reported: the reason of the
// JishoError it caught, "ok", or "skip: why".
std::string inChild(const std::function<std::string()> &work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        try {
            report = work();
        } catch (const JishoError &e) {
            report = e.reason();
        } catch (const std::exception &e) {
            report = std::string("other error: ") + e.what();
        }
        [[maybe_unused]] auto n = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "child died";
    return report;
}

// Becomes an ordinary user, so that file permissions apply even under root.
std::string dropPrivileges()
{
    if (::geteuid() != 0)
        return {};
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return "skip: cannot become an ordinary user";
    return {};
}

TEST(DiskFull, OutputFailsAndLeavesTheEarlierPage)
{
    TempDir dir;
    writeBytes(dir / "page.html", "earlier page");
    const std::string reason = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TJisho big;
        big.Honbun = kept(std::string(std::size_t{1} << 20, 'x'));
        WriteJishoHtml(dir / "page.html", std::span<const TJisho>(&big, 1), TagSettings{});
        return std::string("ok");
    });
    EXPECT_EQ(reason, jisho_message::kTooLarge);
    EXPECT_EQ(readBytes(dir / "page.html"), "earlier page");
    EXPECT_EQ(dir.countEntries(), 1u) << "no temporary file stays behind";
}

struct PermissionCase {
    const char *name;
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
    fs::permissions(dir / "secret.txt", fs::perms::none);
    writeBytes(dir / "readonly.html", "earlier page");
    fs::permissions(dir / "readonly.html",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);

    const std::string reason = inChild([&] {
        if (std::string skip = dropPrivileges(); !skip.empty())
            return skip;
        return GetParam().attempt(dir);
    });
    if (reason.starts_with("skip: "))
        GTEST_SKIP() << reason.substr(6);
    EXPECT_EQ(reason, jisho_message::kNoAccess);
    EXPECT_EQ(readBytes(dir / "readonly.html"), "earlier page");
    EXPECT_EQ(dir.countEntries(), 3u) << "no temporary file stays behind";
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
}

INSTANTIATE_TEST_SUITE_P(Files, NoPermissionTest,
                         testing::Values(PermissionCase{"ReadProtectedWordList",
                                                        [](const TempDir &d) {
                                                            ReadJishoFile(d / "secret.txt", {});
                                                            return std::string("ok");
                                                        }},
                                         PermissionCase{"WriteOverReadOnlyPage",
                                                        [](const TempDir &d) {
                                                            WriteJishoHtml(d / "readonly.html", {},
                                                                           TagSettings{});
                                                            return std::string("ok");
                                                        }},
                                         PermissionCase{"WriteIntoLockedFolder",
                                                        [](const TempDir &d) {
                                                            WriteJishoHtml(d / "locked" / "page.html", {},
                                                                           TagSettings{});
                                                            return std::string("ok");
                                                        }}),
                         [](const testing::TestParamInfo<PermissionCase> &info) { return info.param.name; });

// A pipe chosen as the page's name is refused at once, and stays a pipe.
TEST(Pipe, OutputOntoAPipeIsRefused)
{
    TempDir dir;
    const fs::path pipe = dir / "page.html";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    try {
        WriteJishoHtml(pipe, {}, TagSettings{});
        FAIL() << "writing onto a pipe should fail";
    } catch (const JishoError &e) {
        EXPECT_STREQ(e.reason().c_str(), jisho_message::kNotAFile);
    }
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(dir.countEntries(), 1u);
}

// A word list that can be read only once, such as a pipe, still loads whole.
TEST(Pipe, WordListFromAPipeLoads)
{
    TempDir dir;
    const fs::path pipe = dir / "words.fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        const char words[] = "*a#b\r\nbody\r\n*c\r\n";
        [[maybe_unused]] auto n = ::write(fd, words, sizeof words - 1);
        ::_exit(0);
    }
    ReadJishoFile(pipe, {});
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(JishoCount, 2);
    EXPECT_EQ(Jisho[1].Honbun, "body");
    ClearJisho();
    JishoCount = 0;
}

} // namespace
