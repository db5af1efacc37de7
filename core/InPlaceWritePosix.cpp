#include "core/InPlaceWrite.h"

#include "core/FileFailure.h"
#include "core/GatherWrite.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Holds a lock on the whole file until destroyed; the lock goes with the last
// descriptor of the open file in any case.
class WriteLock {
  public:
    WriteLock(int fd, const fs::path &shown) : fd_(fd)
    {
        int result;
        do
            result = ::flock(fd_, LOCK_EX);
        while (result != 0 && errno == EINTR);
        if (result == 0)
            locked_ = true;
        else if (!NoLocksHere(errno)) // a file system without locks is written as before
            FailWrite(errno, shown);
    }
    ~WriteLock()
    {
        if (locked_)
            ::flock(fd_, LOCK_UN);
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

  private:
    static bool NoLocksHere(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL; }

    int fd_;
    bool locked_ = false;
};

// Whether the file system has `size` bytes for the file now, counting the
// blocks it already holds: the check where room cannot be reserved.
int CheckFreeSpace(int fd, off_t size)
{
    struct statvfs disk {};
    struct stat file {};
    if (::fstatvfs(fd, &disk) != 0 || ::fstat(fd, &file) != 0)
        return 0; // nothing to go by: the write itself will tell
    // A privileged writer may use the blocks kept back for it.
    const auto blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    const auto available = static_cast<unsigned long long>(blocks) * disk.f_frsize;
    const auto held = static_cast<unsigned long long>(file.st_blocks) * 512;
    const auto needed = static_cast<unsigned long long>(size);
    return needed <= held || needed - held <= available ? 0 : ENOSPC;
}

// Makes sure the disk has room for `size` bytes of the file before any of its
// bytes change: the error met, or 0. The file keeps its length meanwhile.
int ReserveRoom(int fd, off_t size)
{
    if (size == 0)
        return 0;
#ifdef __linux__
    int result;
    do
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
#endif
    return CheckFreeSpace(fd, size);
}

} // namespace

void WriteInPlace(int fd, std::span<const std::string_view> pieces, const fs::path &shown)
{
    const WriteLock lock(fd, shown);
    const auto size = static_cast<off_t>(TotalSize(pieces));
    if (const int error = ReserveRoom(fd, size); error != 0)
        FailWrite(error, shown);
    if (::lseek(fd, 0, SEEK_SET) != 0)
        FailWrite(errno, shown);
    WriteAllPieces(fd, pieces, shown);
    if (::ftruncate(fd, size) != 0)
        FailWrite(errno, shown);
    if (::fsync(fd) != 0)
        FailWrite(errno, shown);
}
