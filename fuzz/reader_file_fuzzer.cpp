// The reader through its file entry point: the input, repeated past one read
// block, loads from a real file, and from a named pipe, into the same list as
// from a stream read in blocks of a size the input chooses.

#include "FuzzCheck.h"
#include "TempDir.h"

#include "core/FileError.h"
#include "core/list/WordListReader.h"
#include "core/words/ReasonText.h"

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// One load's result.
struct Load {
    WordList list;
    std::string failure; // the reason of a FileError, if the load raised one
};

template <typename Read> Load load(Read &&read)
{
    Load result;
    try {
        result.list = read();
    } catch (const FileError &e) {
        result.failure = ReasonText(e);
    }
    return result;
}

void checkSame(const Load &actual, const Load &expected, const std::string &how)
{
    FUZZ_CHECK(actual.failure.empty(), how + " failed: " + actual.failure);
    const WordList::Entries a = actual.list.entries();
    const WordList::Entries e = expected.list.entries();
    FUZZ_CHECK(a.size() == e.size(),
               how + ": " + std::to_string(a.size()) + " entries, expected " + std::to_string(e.size()));
    FUZZ_CHECK(std::ranges::equal(actual.list.notices(), expected.list.notices()),
               how + ": the notices differ");
    for (std::size_t k = 0; k < a.size(); ++k)
        FUZZ_CHECK(a[k] == e[k], how + ", entry " + std::to_string(k + 1) + ": body " +
                                     fuzzcheck::escaped(a[k].body) + "\n  expected " +
                                     fuzzcheck::escaped(e[k].body));
}

#ifndef _WIN32
// Loads `bytes` through a named pipe that a thread of ours writes.
Load loadThroughPipe(const fs::path &fifo, const std::string &bytes)
{
    std::error_code ec;
    fs::remove(fifo, ec);
    FUZZ_CHECK(::mkfifo(fifo.c_str(), 0600) == 0, "cannot make a pipe at " + fifo.string());
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        // The reader may stop early (0x1A, the entry limit): then writes fail, and that is fine.
        for (std::size_t at = 0; fd >= 0 && at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        if (fd >= 0)
            ::close(fd);
    });
    Load result = load([&] { return ReadWordListFile(fifo); });
    writer.join();
    return result;
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const TempDir scratch("quolma-file-fuzz-");
#ifndef _WIN32
    static const bool pipesQuiet = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; // a reader that stops early
    FUZZ_CHECK(pipesQuiet, "cannot ignore SIGPIPE");
#endif
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    // Repeated until it passes the end of the first read block, so that lines,
    // CR LF pairs and two-byte characters fall across it.
    std::string bytes(input);
    while (bytes.size() <= kReadBlockSize)
        bytes += bytes;

    const std::size_t blockSize = 1 + (std::size_t{data[0]} << 8 | data[size - 1]) % 65536;
    const Load fromStream = load([&] {
        std::istringstream in(bytes);
        return ReadWordList(in, blockSize);
    });
    FUZZ_CHECK(fromStream.failure.empty(), "the stream failed: " + fromStream.failure);

    const fs::path file = scratch.path() / "words.txt";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        FUZZ_CHECK(out.good(), "cannot write " + file.string());
    }
    checkSame(load([&] { return ReadWordListFile(file); }), fromStream,
              "from a file, against a stream in blocks of " + std::to_string(blockSize));
#ifndef _WIN32
    checkSame(loadThroughPipe(scratch.path() / "words.fifo", bytes), fromStream, "from a named pipe");
#endif
    return 0;
}
