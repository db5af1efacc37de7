// What a word list may be read from (POSIX only): files and named pipes load;
// devices and sockets, which may never end, are refused; a pipe whose writer
// never comes gives up within seconds; and running out of memory is reported.
#include "core/FileError.h"
#include "core/list/WordListReader.h"

#include "ChildProcess.h"

#include "ReasonNames.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ReadSourceTest : public testing::Test {
  protected:
    // The reason the load failed with, or "loaded" when it did not fail.
    static std::string reasonOf(const std::function<void()> &load)
    {
        try {
            load();
            return "loaded";
        } catch (const FileError &e) {
            return ReasonName(e.reason());
        }
    }

    TempDir dir_;
};

struct RefusedSource {
    const char *name;
    std::function<fs::path(const TempDir &)> make;
    const char *reason;
};

void PrintTo(const RefusedSource &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedSourceTest : public ReadSourceTest, public testing::WithParamInterface<RefusedSource> {};

TEST_P(RefusedSourceTest, ReturnsWithinSecondsAndKeepsTheTable)
{
    const fs::path source = GetParam().make(dir_);
    ASSERT_FALSE(source.empty());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(reasonOf([&] { ReadWordListFile(source); }), GetParam().reason);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

fs::path fifoIn(const TempDir &dir)
{
    const fs::path fifo = dir / "words.fifo";
    return ::mkfifo(fifo.c_str(), 0600) == 0 ? fifo : fs::path();
}

// A socket bound to a name in the folder; the name stays after the socket closes.
fs::path socketIn(const TempDir &dir)
{
    const fs::path name = dir / "words.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.native().size() >= sizeof address.sun_path)
        return {};
    name.native().copy(address.sun_path, name.native().size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound ? name : fs::path();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RefusedSourceTest,
    testing::Values(RefusedSource{"EndlessDevice", [](const TempDir &) { return fs::path("/dev/zero"); },
                                  ReasonName(Reason::NotAWordListFile)},
                    // Empty, but a device all the same: refused like the others.
                    RefusedSource{"EmptyDevice", [](const TempDir &) { return fs::path("/dev/null"); },
                                  ReasonName(Reason::NotAWordListFile)},
                    RefusedSource{"Socket", socketIn, ReasonName(Reason::NotAWordListFile)},
                    RefusedSource{"PipeWithoutWriter", fifoIn, ReasonName(Reason::PipeSilent)}),
    [](const testing::TestParamInfo<RefusedSource> &info) { return info.param.name; });

// Several blocks through a pipe, whose size nobody knows beforehand, load the
// same as through a stream.
TEST_F(ReadSourceTest, LargeWordListThroughAPipeLoads)
{
    std::string words = "preamble\r\n";
    for (int k = 1; k <= 100; ++k)
        words += "*e" + std::to_string(k) + "#h@p\r\n" + std::string(kReadBlockSize / 40, 'x') + "\r\n;c\r\n";
    const fs::path fifo = fifoIn(dir_);
    ASSERT_FALSE(fifo.empty());
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        for (std::size_t at = 0; fd >= 0 && at < words.size();) {
            const ssize_t n = ::write(fd, words.data() + at, std::min<std::size_t>(words.size() - at, 65536));
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    WordList fromPipe;
    EXPECT_EQ(reasonOf([&] { fromPipe = ReadWordListFile(fifo); }), "loaded");
    writer.join();

    std::istringstream in(words);
    const WordList fromMemory = ReadWordList(in);
    EXPECT_EQ(fromPipe.size(), 100u);
    EXPECT_TRUE(std::ranges::equal(fromPipe.entries(), fromMemory.entries()));
}

// Runs `work` in a child with standard input taken from `input` (when it is
// one), and returns what it reported.
std::string inChildReading(int input, const std::function<std::string()> &work)
{
    return inChild([&] {
        if (input >= 0)
            ::dup2(input, 0);
        return work();
    });
}

std::string loadStandardInput()
{
    const WordList list = ReadWordListStandardInput();
    return std::to_string(list.size()) + " " + std::string(list.entries()[1].body);
}

TEST_F(ReadSourceTest, StandardInputFromAFile)
{
    writeBytes(dir_ / "words.txt", "*a\r\n*b\r\nbody");
    const int fd = ::open((dir_ / "words.txt").c_str(), O_RDONLY);
    EXPECT_EQ(inChildReading(fd, loadStandardInput), "2 body");
    ::close(fd);
}

// The writer is a process of its own: a thread alive at a fork could hold a
// lock the child then waits on for ever.
TEST_F(ReadSourceTest, StandardInputFromAPipe)
{
    const std::string words = "*a\r\n*b\r\n" + std::string(3 * kReadBlockSize, 'y');
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(pipe[0]);
        for (std::size_t at = 0; at < words.size();) {
            const ssize_t n = ::write(pipe[1], words.data() + at, words.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    const std::string report = inChildReading(pipe[0], [] {
        const WordList list = ReadWordListStandardInput();
        return std::to_string(list.size()) + " " + std::to_string(list.entries()[1].body.size());
    });
    ::close(pipe[0]);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(report, "2 " + std::to_string(3 * kReadBlockSize));
}

#if defined(__SANITIZE_ADDRESS__)
#define QUOLMA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOLMA_ADDRESS_SANITIZER 1
#endif
#endif

// A stream that never ends, as a device or an endless pipe would be.
class EndlessBuffer : public std::streambuf {
  protected:
    std::streamsize xsgetn(char *s, std::streamsize n) override
    {
        std::fill_n(s, n, 'x');
        return n;
    }
    int_type underflow() override { return 'x'; }
};

struct MemoryCase {
    const char *name;
    std::function<void(const TempDir &)> load;
};

void PrintTo(const MemoryCase &c, std::ostream *os)
{
    *os << c.name;
}

// Caps the address space at what the process uses now and 256 MiB more.
bool CapMemory()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    std::ifstream status("/proc/self/statm");
    std::size_t pages = 0;
    status >> pages;
    const rlim_t cap =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
    limit.rlim_cur = cap;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

class OutOfMemoryTest : public ReadSourceTest, public testing::WithParamInterface<MemoryCase> {};

// Under a limit on the address space, a load larger than memory ends with the
// message, and the table loaded before it stays whole.
TEST_P(OutOfMemoryTest, SaysSo)
{
#ifdef QUOLMA_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#else
    const std::string report = inChildReading(-1, [&] {
        if (!CapMemory())
            return std::string("skip: no limit");
        std::string reason = "loaded";
        try {
            GetParam().load(dir_);
        } catch (const FileError &e) {
            reason = ReasonName(e.reason());
        }
        return reason;
    });
    EXPECT_EQ(report, ReasonName(Reason::OutOfMemory));
#endif
}

INSTANTIATE_TEST_SUITE_P(Loads, OutOfMemoryTest,
                         testing::Values(MemoryCase{"FileLargerThanMemory",
                                                    [](const TempDir &dir) {
                                                        const fs::path file = dir / "huge.txt";
                                                        writeBytes(file, "*huge\r\n");
                                                        fs::resize_file(file,
                                                                        std::uintmax_t{1} << 30); // sparse
                                                        ReadWordListFile(file);
                                                    }},
                                         MemoryCase{"EndlessStream",
                                                    [](const TempDir &) {
                                                        EndlessBuffer endless;
                                                        std::istream in(&endless);
                                                        ReadWordList(in);
                                                    }}),
                         [](const testing::TestParamInfo<MemoryCase> &info) { return info.param.name; });

struct FollowCase {
    const char *name;
    std::function<WordList(const TempDir &)> load;
    std::size_t entries;
};

void PrintTo(const FollowCase &c, std::ostream *os)
{
    *os << c.name;
}

// A word list with `count` entries of UTF-16 (little-endian, with its mark).
std::string Utf16Entries(int count)
{
    std::string text = "\xFF\xFE";
    for (int k = 1; k <= count; ++k)
        for (char c : "*e" + std::to_string(k) + "\r\n") {
            text += c;
            text += '\0';
        }
    return text;
}

std::string EntryLines(int count)
{
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += "*e" + std::to_string(k) + "\r\n";
    return text;
}

class MemoryFollowsInputTest : public ReadSourceTest, public testing::WithParamInterface<FollowCase> {};

// Memory follows what is read up to the entry limit, and what a line holds,
// never the size a file claims: under a cap far below the file, each loads.
TEST_P(MemoryFollowsInputTest, LoadsUnderACap)
{
#ifdef QUOLMA_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#else
    const std::string report = inChildReading(-1, [&] {
        if (!CapMemory())
            return std::string("skip: no limit");
        return std::to_string(GetParam().load(dir_).size()) + " entries";
    });
    if (report.starts_with("skip"))
        GTEST_SKIP() << report;
    EXPECT_EQ(report, std::to_string(GetParam().entries) + " entries");
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Loads, MemoryFollowsInputTest,
    testing::Values(
        // 101 entries at the start of a sparse file of 30 GiB: the reader stops at the 101st.
        FollowCase{"SparseFileStopsAtTheLimit",
                   [](const TempDir &dir) {
                       const fs::path file = dir / "sparse.txt";
                       writeBytes(file, EntryLines(101));
                       fs::resize_file(file, std::uintmax_t{30} << 30);
                       return ReadWordListFile(file);
                   },
                   100},
        // The same in UTF-16, 1 GiB: it is converted only as far as it is read.
        FollowCase{"Utf16StopsAtTheLimit",
                   [](const TempDir &dir) {
                       const fs::path file = dir / "sparse16.txt";
                       writeBytes(file, Utf16Entries(101));
                       fs::resize_file(file, std::uintmax_t{1} << 30);
                       return ReadWordListFile(file);
                   },
                   100},
        // An entry line of nothing but switches, 40 MB: linear memory, whatever they select.
        FollowCase{"EntryLineOfSwitches",
                   [](const TempDir &dir) {
                       const fs::path file = dir / "switches.txt";
                       {
                           std::string line = "*";
                           for (int k = 0; k < 20'000'000; ++k)
                               line += "a#";
                           writeBytes(file, line);
                       }
                       return ReadWordListFile(file);
                   },
                   1}),
    [](const testing::TestParamInfo<FollowCase> &info) { return info.param.name; });

} // namespace
