/*
 * Turns the device and inode numbers that stat or fstat reports into a FileIdentity, so a path and
 * an open descriptor can be matched. A failed call gives the empty value, as does every call on
 * Windows.
 */
#include "core/FileIdentity.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace {
#ifdef _WIN32
// The C runtime gives no file numbers on Windows: the names are compared instead.
FileIdentity FromStatus(const struct _stat64 &)
{
    return {};
}
#else
FileIdentity FromStatus(const struct stat &status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), true};
}
#endif
} // namespace

FileIdentity IdentityOf(const std::filesystem::path &path)
{
#ifdef _WIN32
    struct _stat64 status {};
    if (::_wstat64(path.c_str(), &status) != 0)
        return {};
#else
    struct stat status {};
    // stat, unlike lstat, follows a symbolic link, so a link and its target give the same numbers.
    if (::stat(path.c_str(), &status) != 0)
        return {};
#endif
    return FromStatus(status);
}

FileIdentity IdentityOfOpenFile(int fd)
{
#ifdef _WIN32
    struct _stat64 status {};
    if (::_fstat64(fd, &status) != 0)
        return {};
#else
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
#endif
    return FromStatus(status);
}
