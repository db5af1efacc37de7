#include "batch/StandardStreams.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool inputClosed = false;
bool outputClosed = false;

#ifndef _WIN32
// Whether `fd` was closed, in which case it now stands open on /dev/null.
bool ReopenIfClosed(int fd, int flags)
{
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return false;
    // The lowest free number is `fd` itself, since the lower ones are open.
    const int opened = ::open("/dev/null", flags | O_NOCTTY);
    if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
    return true;
}
#endif

} // namespace

void GuardStandardStreams()
{
#ifndef _WIN32
    inputClosed = ReopenIfClosed(STDIN_FILENO, O_RDONLY);
    outputClosed = ReopenIfClosed(STDOUT_FILENO, O_WRONLY);
    ReopenIfClosed(STDERR_FILENO, O_WRONLY);
#endif
}

bool StandardInputWasClosed()
{
    return inputClosed;
}

bool StandardOutputWasClosed()
{
    return outputClosed;
}

bool StandardOutputIsFile(const std::filesystem::path &file)
{
#ifdef _WIN32
    (void)file;
    return false;
#else
    struct stat output {};
    struct stat other {};
    return ::fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(output.st_mode) && !file.empty() &&
           ::stat(file.c_str(), &other) == 0 && output.st_dev == other.st_dev &&
           output.st_ino == other.st_ino;
#endif
}
