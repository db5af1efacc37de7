#include "core/files/FileIdentity.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace {
#ifdef _WIN32
// The volume's serial number and the file's index on it: what tells two names
// of one file apart from two files on Windows, hard links included.
FileIdentity FromHandle(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (file == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(file, &information))
        return {};
    const std::uint64_t index =
        static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    return {information.dwVolumeSerialNumber, index, true};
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
    // No access asked for, and every sharing allowed: a page open elsewhere
    // still answers. Folders open only with backup semantics.
    const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    const FileIdentity identity = FromHandle(file);
    ::CloseHandle(file);
    return identity;
#else
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return FromStatus(status);
#endif
}

FileIdentity IdentityOfOpenFile(int fd)
{
#ifdef _WIN32
    return FromHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
#else
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
    return FromStatus(status);
#endif
}
