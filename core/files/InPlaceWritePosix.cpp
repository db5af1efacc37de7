#include "core/files/InPlaceWrite.h"

#include "core/files/FileFailure.h"
#include "core/files/GatherWrite.h"

#include "core/FileError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// How long a writer waits for whoever holds the page: another writer's page
// takes moments; a lock held longer is a program using the page, and anyone
// who may read it can take one.
constexpr auto kLockWait = std::chrono::seconds(5);

// Holds a lock on the whole file until destroyed; the lock goes with the last
// descriptor of the open file in any case.
class WriteLock {
  public:
    WriteLock(int fd, const fs::path &shown) : fd_(fd)
    {
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        auto pause = std::chrono::milliseconds(5);
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno == EINTR)
                continue;
            if (NoLocksHere(errno)) // a file system without locks is written as before
                return;
            if (errno != EWOULDBLOCK)
                FailWrite(errno, shown);
            if (std::chrono::steady_clock::now() >= deadline)
                throw FileError(reasons::kPageInUse, shown);
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(100));
        }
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
    // A privileged writer may use the blocks kept back for it; a
    // copy-on-write file system counts as free what data may never get.
    const auto blocks = ::geteuid() == 0 && !copies ? disk.f_bfree : disk.f_bavail;
    const unsigned long long available = static_cast<unsigned long long>(blocks) * block;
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

} // namespace

void WriteInPlace(int fd, const FileContent &content, const fs::path &shown)
{
    const WriteLock lock(fd, shown);
    const auto size = static_cast<off_t>(content.size);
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
    if (::fsync(fd) != 0)
        FailWrite(errno, shown);
}
