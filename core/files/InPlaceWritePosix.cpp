#include "core/files/InPlaceWrite.h"

#include "core/files/FileFailure.h"
#include "core/files/FileLock.h"
#include "core/files/GatherWrite.h"
#include "core/files/SizeLimit.h"

#include "core/FileError.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Holds the page locked until destroyed, after waiting for whoever holds it
// at most kLockWait.
class WriteLock {
  public:
    WriteLock(int fd, const fs::path &shown)
    {
        int error = 0;
        switch (LockWithinWait(fd, error)) {
        case LockOutcome::Locked:
            held_ = HeldLock(fd);
            return;
        case LockOutcome::NoLocks: // a file system without locks is written as before
            return;
        case LockOutcome::Held:
            throw FileError(Reason::PageInUse, shown);
        case LockOutcome::Failed:
            FailWrite(error, shown);
        }
    }

  private:
    HeldLock held_;
};

// Whether the file system writes changed bytes to new places (copy on
// write), so that a page written over itself needs its whole size anew.
bool CopiesOnWrite(int fd)
{
#ifdef __linux__
    constexpr unsigned long kBtrfs = 0x9123683E, kZfs = 0x2FC12FC1, kBcachefs = 0xCA451A4E;
    struct statfs disk {};
    if (::fstatfs(fd, &disk) != 0)
        return false;
    const auto type = static_cast<unsigned long>(disk.f_type);
    return type == kBtrfs || type == kZfs || type == kBcachefs;
#else
    (void)fd;
    return false;
#endif
}

// Whether the file system has room for `size` bytes of the file now. Beyond
// the data blocks, a file system needs blocks of its own to find them (ext2
// one in every 256 of 1 KiB for its indirect blocks); counted generously. The
// blocks the file holds already count, except where each write needs new ones.
int CheckFreeSpace(int fd, off_t size)
{
    struct statvfs disk {};
    struct stat file {};
    if (::fstatvfs(fd, &disk) != 0 || ::fstat(fd, &file) != 0 || disk.f_frsize == 0)
        return 0; // nothing to go by: the write itself will tell
    const unsigned long long block = disk.f_frsize;
    const unsigned long long dataBlocks = (static_cast<unsigned long long>(size) + block - 1) / block;
    const bool copies = CopiesOnWrite(fd);
    const unsigned long long overhead = copies ? dataBlocks / 8 + (1u << 20) / block : dataBlocks / 32 + 4;
    const unsigned long long needed = (dataBlocks + overhead) * block;
    // Only what the caller may use: the blocks kept back for a privileged
    // writer are the system's last room, and filling them leaves every other
    // writer a full disk.
    const unsigned long long available = static_cast<unsigned long long>(disk.f_bavail) * block;
    const unsigned long long held = copies ? 0 : static_cast<unsigned long long>(file.st_blocks) * 512;
    return needed <= held || needed - held <= available ? 0 : ENOSPC;
}

// Makes sure the disk has room for `size` bytes of the file before any of its
// bytes change: the error met, or 0. The file keeps its length meanwhile.
// The free space is checked first, as a reserve may promise what it does not
// keep (btrfs reserves nothing over bytes already written).
int ReserveRoom(int fd, off_t size)
{
    if (size == 0)
        return 0;
    if (const int error = CheckFreeSpace(fd, size); error != 0)
        return error;
#ifdef __linux__
    int result;
    do
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
    while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
#endif
    return 0;
}

// Gives back, unless kept, what a reserve took beyond the file's end: a
// reserve that failed part-way keeps what it had taken, and a write that
// failed leaves the rest reserved. Cutting the file at its own length frees
// the blocks past it.
class Reservation {
  public:
    explicit Reservation(int fd) : fd_(fd) {}
    ~Reservation()
    {
        struct stat file {};
        if (!kept_ && ::fstat(fd_, &file) == 0)
            ::ftruncate(fd_, file.st_size);
    }
    Reservation(const Reservation &) = delete;
    Reservation &operator=(const Reservation &) = delete;

    void keep() { kept_ = true; }

  private:
    int fd_;
    bool kept_ = false;
};

} // namespace

void WriteInPlace(int fd, const FileContent &content, const fs::path &shown)
{
    // Before the old text is touched: a page past the file-size limit would
    // be cut off there.
    RefuseBeyondSizeLimit(content.size, shown);
    const WriteLock lock(fd, shown);
    const auto size = static_cast<off_t>(content.size);
    Reservation reservation(fd);
    if (const int error = ReserveRoom(fd, size); error != 0)
        FailWrite(error, shown);
    if (::lseek(fd, 0, SEEK_SET) != 0)
        FailWrite(errno, shown);
    // Cut where the parts ended, should they hold other than `size` bytes.
    std::uint64_t written = 0;
    content.send([&](std::span<const std::string_view> part) {
        WriteAllPieces(fd, part, shown);
        written += TotalSize(part);
    });
    if (::ftruncate(fd, static_cast<off_t>(written)) != 0)
        FailWrite(errno, shown);
    reservation.keep(); // cut to its length above: nothing is left past it
    if (::fsync(fd) != 0)
        FailWrite(errno, shown);
}
