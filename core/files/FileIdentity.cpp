#include "core/files/FileIdentity.h"

#include <cerrno>
#include <optional>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
    return {information.dwVolumeSerialNumber, index, 0, true};
}
#else
FileIdentity FromStatus(const struct stat &status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), 0, true};
}

#ifdef STATX_BTIME
// statx gives the birth time where the file system keeps one; `flags` as for
// statx, with `path` empty and AT_EMPTY_PATH for an open file. Nothing where
// the kernel has no statx, so that stat answers instead.
std::optional<FileIdentity> FromStatx(int folder, const char *path, int flags)
{
    struct statx status {};
    if (::statx(folder, path, flags | AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_BTIME, &status) != 0)
        return errno == ENOSYS ? std::nullopt : std::optional<FileIdentity>(FileIdentity{});
    const std::uint64_t birth =
        (status.stx_mask & STATX_BTIME) != 0
            ? static_cast<std::uint64_t>(status.stx_btime.tv_sec) * 1'000'000'000u + status.stx_btime.tv_nsec
            : 0;
    return FileIdentity{static_cast<std::uint64_t>(makedev(status.stx_dev_major, status.stx_dev_minor)),
                        static_cast<std::uint64_t>(status.stx_ino), birth, true};
}
#endif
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
#ifdef STATX_BTIME
    if (const std::optional<FileIdentity> identity = FromStatx(AT_FDCWD, path.c_str(), 0))
        return *identity;
#endif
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
#ifdef STATX_BTIME
    if (const std::optional<FileIdentity> identity = FromStatx(fd, "", AT_EMPTY_PATH))
        return *identity;
#endif
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
    return FromStatus(status);
#endif
}
