#include "core/pipeline/StandardStreams.h"

#ifdef _WIN32
#include <cstdio>

#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool inputClosed = false;
bool outputClosed = false;

#ifdef _WIN32
// A program started without the stream has no handle for it.
bool Missing(DWORD stream)
{
    const HANDLE handle = ::GetStdHandle(stream);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}
#else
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
#ifdef _WIN32
    inputClosed = Missing(STD_INPUT_HANDLE);
    outputClosed = Missing(STD_OUTPUT_HANDLE);
#else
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
    return !file.empty() && StandardOutputIs(IdentityOf(file));
#else
    struct stat output {};
    struct stat other {};
    return ::fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(output.st_mode) && !file.empty() &&
           ::stat(file.c_str(), &other) == 0 && output.st_dev == other.st_dev &&
           output.st_ino == other.st_ino;
#endif
}

bool StandardOutputIs(const FileIdentity &identity)
{
    if (!identity.known)
        return false;
#ifdef _WIN32
    // A file on a disk, told apart by its volume and index like any other.
    return ::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_DISK &&
           IdentityOfOpenFile(_fileno(stdout)) == identity;
#else
    struct stat output {};
    return ::fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(output.st_mode) &&
           IdentityOfOpenFile(STDOUT_FILENO) == identity;
#endif
}
