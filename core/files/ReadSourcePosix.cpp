#include "core/files/ReadSource.h"

#include "core/FileError.h"

#include <cerrno>
#include <chrono>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace read_source {

namespace {
// How long a named pipe may keep the reader waiting for its first bytes.
constexpr std::chrono::milliseconds kPipeWait{3000};
} // namespace

// Without blocking: a named pipe with no writer would hold open() for good, and
// opening some devices has effects of its own.
int Open(const std::filesystem::path &fileName)
{
    int fd;
    do
        fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool StatusOf(int fd, Status &status)
{
    struct stat s {};
    if (::fstat(fd, &s) != 0)
        return false;
    status.regular = S_ISREG(s.st_mode);
    status.pipe = S_ISFIFO(s.st_mode);
    status.folder = S_ISDIR(s.st_mode);
    status.size = status.regular && s.st_size > 0 ? static_cast<std::uint64_t>(s.st_size) : 0;
    return true;
}

long long ReadSome(int fd, std::span<char> room)
{
    return ::read(fd, room.data(), room.size());
}

void WaitForWriter(int fd, const std::filesystem::path &name)
{
    const auto deadline = std::chrono::steady_clock::now() + kPipeWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw FileError(Reason::PipeSilent, name);
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return;
        if (ready == 0)
            throw FileError(Reason::PipeSilent, name);
        if (errno != EINTR)
            throw FileError(Reason::ReadFailed, name, std::error_code(errno, std::generic_category()));
    }
}

void ReadBlocking(int fd)
{
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0 && (flags & O_NONBLOCK) != 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Standard input may have been left non-blocking by whoever started us.
void WaitForInput(int fd)
{
    pollfd waiting{fd, POLLIN, 0};
    ::poll(&waiting, 1, -1);
}

void StandardInputAsBytes() {}

} // namespace read_source
