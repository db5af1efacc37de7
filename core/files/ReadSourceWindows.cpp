/*
 * Answers the reader's calls through the C runtime's descriptors, with bytes untranslated and
 * failures left in errno.
 */
#include "core/files/ReadSource.h"

#include <algorithm>
#include <climits>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace read_source {

int Open(const std::filesystem::path &fileName)
{
    // Text mode would turn CR LF into LF and stop at a Ctrl-Z.
    return ::_wopen(fileName.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool StatusOf(int fd, Status &status)
{
    struct _stat64 s {};
    if (::_fstat64(fd, &s) != 0)
        return false;
    status.regular = (s.st_mode & _S_IFMT) == _S_IFREG;
    status.pipe = (s.st_mode & _S_IFMT) == _S_IFIFO;
    status.folder = (s.st_mode & _S_IFMT) == _S_IFDIR;
    status.size = status.regular && s.st_size > 0 ? static_cast<std::uint64_t>(s.st_size) : 0;
    return true;
}

long long ReadSome(int fd, std::span<char> room)
{
    // _read takes no count above INT_MAX, so a larger room is filled only in part.
    return ::_read(fd, room.data(), static_cast<unsigned>(std::min<std::size_t>(room.size(), INT_MAX)));
}

// Windows opens a pipe with its writer there and reads blocking: nothing to wait for.
void WaitForWriter(int, const std::filesystem::path &) {}
void ReadBlocking(int) {}
void WaitForInput(int) {}

// Must come before the first read, as bytes already read were translated.
void StandardInputAsBytes()
{
    ::_setmode(0, _O_BINARY);
}

} // namespace read_source
