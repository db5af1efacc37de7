/*
 * Puts a wrapper in front of system calls such as openat, writev, fsync and close, so that a test
 * can log them, make them fail or act just before them. Apart from fstatvfs, a wrapper asks
 * record(), which logs and counts the call and looks for a fault of its kind; the wrapper then
 * returns -1 with errno set or hands the call to its __real_ twin. Faults, counters, log and hooks
 * are plain globals without a lock, so arming and the wrapped calls belong on one thread. Until
 * arm() runs, calls reach the system unchanged.
 */
#include "SystemCallSeam.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

extern "C" {
// With --wrap the linker sends a call of openat to __wrap_openat and resolves __real_openat to the
// library's own function. C linkage keeps these names unmangled, which the match depends on.
int __real_openat(int folder, const char *path, int flags, ...);
ssize_t __real_writev(int fd, const iovec *slices, int count);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags);
int __real_renameat(int fromFolder, const char *from, int toFolder, const char *to);
int __real_ftruncate(int fd, off_t length);
int __real_flock(int fd, int operation);
int __real_fallocate(int fd, int mode, off_t offset, off_t length);
int __real_fsetxattr(int fd, const char *name, const void *value, size_t size, int flags);
int __real_fstatvfs(int fd, struct statvfs *disk);
}

namespace seam {
namespace {

bool armed = false;
std::vector<Fault> faults;
// Indexed by the value of Call. The size comes from SetAttribute, the last enumerator, so one
// added after it must take its place here.
int calls[static_cast<int>(Call::SetAttribute) + 1] = {};
std::function<void(const char *, int)> openHook;
std::function<void(int)> lockHook;
std::function<void()> renameHook;
bool diskReported = false;
unsigned long reportedFree = 0, reportedAvailable = 0;
std::vector<std::string> entries;
int widest = 0;

const Fault *faultFor(Call call)
{
    // The first fault of a kind wins; a second one for the same call counts only once the first is
    // erased. The pointer leads into faults and is good only until that vector changes.
    for (const Fault &fault : faults)
        if (fault.call == call)
            return &fault;
    return nullptr;
}

// Logs the call and says whether it should fail now (errno set).
bool record(Call call, const std::string &detail = {})
{
    if (!armed)
        return false;
    entries.push_back(std::string(name(call)) + detail);
    // seen is the number of earlier calls of this kind: with passFirst = 2 the calls that see 0
    // and 1 go through, and the third meets the fault.
    const int seen = calls[static_cast<int>(call)]++;
    const Fault *found = faultFor(call);
    if (!found || seen < found->passFirst)
        return false;
    // Copied because the erase below leaves found pointing at a removed element, while the fields
    // are still needed.
    const Fault fault = *found;
    if (fault.once)
        faults.erase(faults.begin() + (found - faults.data()));
    // The byte tells whoever reads the pipe that the process has reached this call, which is then
    // never made. pause() returns after a handled signal, hence the loop.
    if (fault.stopSignal >= 0) {
        const char byte = 1;
        [[maybe_unused]] auto n = ::write(fault.stopSignal, &byte, 1);
        for (;;)
            ::pause();
    }
    // The call goes through, but it has been logged and counted, and a fault marked once is
    // already used up.
    if (fault.error == 0)
        return false;
    errno = fault.error;
    return true;
}

bool isFolder(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

bool isFile(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

// Clears the log, the counters and the widest gather, but leaves hooks and the reported disk as
// they are, so those may be set before or after arming.
void arm(std::vector<Fault> given)
{
    armed = true;
    faults = std::move(given);
    entries.clear();
    for (int &count : calls)
        count = 0;
    widest = 0;
}

// This hook stays in place after it runs, unlike those for lock and rename, which are used up by
// one call.
void beforeOpen(std::function<void(const char *path, int flags)> before)
{
    openHook = std::move(before);
}

void beforeLock(std::function<void(int fd)> before)
{
    lockHook = std::move(before);
}

void beforeRename(std::function<void()> before)
{
    renameHook = std::move(before);
}

void reportDisk(unsigned long freeBlocks, unsigned long availableBlocks)
{
    diskReported = true;
    reportedFree = freeBlocks;
    reportedAvailable = availableBlocks;
}

std::vector<std::string> log()
{
    return entries;
}

int largestGather()
{
    return widest;
}

const char *name(Call call)
{
    switch (call) {
    case Call::CreateUnnamed:
        return "create unnamed";
    case Call::CreateNamed:
        return "create named";
    case Call::OpenOther:
        return "open";
    case Call::Writev:
        return "writev";
    case Call::SyncFile:
        return "sync file";
    case Call::SyncFolder:
        return "sync folder";
    case Call::CloseFile:
        return "close file";
    case Call::Link:
        return "link";
    case Call::Rename:
        return "rename";
    case Call::Truncate:
        return "truncate";
    case Call::Lock:
        return "lock";
    case Call::Unlock:
        return "unlock";
    case Call::Reserve:
        return "reserve";
    case Call::SetAttribute:
        return "set attribute";
    }
    return "?";
}

} // namespace seam

using seam::Call;

extern "C" int __wrap_openat(int folder, const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const auto mode = static_cast<mode_t>(va_arg(rest, unsigned));
    va_end(rest);
    if (seam::armed && seam::openHook)
        seam::openHook(path, flags);
    char octal[16];
    std::snprintf(octal, sizeof octal, " %04o", static_cast<unsigned>(mode));
    // O_TMPFILE contains the O_DIRECTORY bit, so the whole mask must match; testing for any common
    // bit would take a plain open of a folder for a creation.
    const Call call = (flags & O_TMPFILE) == O_TMPFILE ? Call::CreateUnnamed
                      : (flags & O_CREAT)              ? Call::CreateNamed
                                                       : Call::OpenOther;
    if (seam::record(call, call == Call::OpenOther ? "" : octal))
        return -1;
    return __real_openat(folder, path, flags, mode);
}

extern "C" ssize_t __wrap_writev(int fd, const iovec *slices, int count)
{
    // Noted before a fault can fail the call, so a refused gather counts as well.
    if (seam::armed && count > seam::widest)
        seam::widest = count;
    if (seam::record(Call::Writev))
        return -1;
    // Looked up afresh, as record() may just have erased a fault marked once.
    const seam::Fault *fault = seam::armed ? seam::faultFor(Call::Writev) : nullptr;
    if (fault && fault->writeSome > 0) {
        // As a signal or a full pipe may: only part of the slices go out.
        std::size_t want = fault->writeSome;
        iovec part[1024];
        // With writeSome = 10 and slices of 6 and 8 bytes, part gets 6 and then 4, and the caller
        // sees at most 10 written. The bound on used keeps part from overflowing.
        int used = 0;
        for (int i = 0; i < count && want > 0 && used < 1024; ++i) {
            const std::size_t take = slices[i].iov_len < want ? slices[i].iov_len : want;
            part[used++] = {slices[i].iov_base, take};
            want -= take;
        }
        return __real_writev(fd, part, used);
    }
    return __real_writev(fd, slices, count);
}

extern "C" int __wrap_fsync(int fd)
{
    if (seam::record(seam::isFolder(fd) ? Call::SyncFolder : Call::SyncFile))
        return -1;
    return __real_fsync(fd);
}

extern "C" int __wrap_close(int fd)
{
    // Closes anyway, as Linux does when close() reports an error.
    const bool fail = seam::armed && seam::isFile(fd) && seam::record(Call::CloseFile);
    // The real close may change errno, so the fault's value is kept and put back for the caller.
    const int error = errno;
    const int result = __real_close(fd);
    if (fail) {
        errno = error;
        return -1;
    }
    return result;
}

extern "C" int __wrap_linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    if (seam::record(Call::Link))
        return -1;
    return __real_linkat(fromFolder, from, toFolder, to, flags);
}

extern "C" int __wrap_renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    // The hook is taken out before it runs, so a rename made inside it does not start it again. It
    // runs even when the rename is then made to fail.
    if (seam::armed && seam::renameHook)
        std::exchange(seam::renameHook, {})();
    if (seam::record(Call::Rename))
        return -1;
    return __real_renameat(fromFolder, from, toFolder, to);
}

extern "C" int __wrap_ftruncate(int fd, off_t length)
{
    if (seam::record(Call::Truncate))
        return -1;
    return __real_ftruncate(fd, length);
}

extern "C" int __wrap_flock(int fd, int operation)
{
    // Testing the bit also catches LOCK_EX | LOCK_NB. The hook is emptied first, so it can call
    // flock itself without recursion, though that call is logged too.
    if (seam::armed && seam::lockHook && (operation & LOCK_EX) != 0)
        std::exchange(seam::lockHook, {})(fd);
    if (seam::record((operation & LOCK_UN) != 0 ? Call::Unlock : Call::Lock))
        return -1;
    return __real_flock(fd, operation);
}

extern "C" int __wrap_fallocate(int fd, int mode, off_t offset, off_t length)
{
    const seam::Fault *fault = seam::armed ? seam::faultFor(Call::Reserve) : nullptr;
    // Read before record(), which may erase the fault. With reserveSome = 4096 and a length of
    // 10000, 4096 bytes are really reserved and the call still returns -1.
    const off_t some = fault ? fault->reserveSome : 0;
    if (seam::record(Call::Reserve)) {
        // As a disk that fills part-way: what was taken stays taken.
        if (some > 0) {
            const int error = errno;
            __real_fallocate(fd, mode, offset, some < length ? some : length);
            errno = error;
        }
        return -1;
    }
    return __real_fallocate(fd, mode, offset, length);
}

extern "C" int __wrap_fsetxattr(int fd, const char *name, const void *value, size_t size, int flags)
{
    if (seam::record(Call::SetAttribute))
        return -1;
    return __real_fsetxattr(fd, name, value, size, flags);
}

extern "C" int __wrap_fstatvfs(int fd, struct statvfs *disk)
{
    // The real call fills in the whole structure first, and only the block size and free counts
    // are replaced. A report of 10 free blocks thus reads as 40960 bytes.
    const int result = __real_fstatvfs(fd, disk);
    if (result == 0 && seam::armed && seam::diskReported) {
        disk->f_frsize = disk->f_bsize = 4096;
        disk->f_bfree = seam::reportedFree;
        disk->f_bavail = seam::reportedAvailable;
    }
    return result;
}
