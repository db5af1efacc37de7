#include "core/files/WorkFile.h"

#include "core/files/FileLock.h"
#include "core/files/TemporaryName.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The signals that ask a program to end and let it tidy up first.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kSignalCount = std::size(kEndingSignals);

// What the handler removes: one work file at a time, the one of the write
// that claimed the handlers. A name fits, as temporary names are short.
volatile std::sig_atomic_t gFolder = -1;
char gName[64];
struct sigaction gEarlier[kSignalCount];
bool gHandled[kSignalCount];
std::atomic<bool> gClaimed{false};

extern "C" void RemoveWorkFileAndEnd(int signal)
{
    const int saved = errno;
    if (gFolder >= 0)
        ::unlinkat(gFolder, gName, 0);
    gFolder = -1;
    // The signal is blocked while this runs: raised again, it reaches what
    // was there before (most often the default, which ends the program).
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (kEndingSignals[i] == signal && gHandled[i]) {
            ::sigaction(signal, &gEarlier[i], nullptr);
            gHandled[i] = false;
        }
    ::raise(signal);
    errno = saved;
}

// Claims the handlers for the work file `name` in `folder`; false when
// another write in this process has them, or the name does not fit.
bool RemoveOnEndingSignals(int folder, const std::string &name)
{
    if (name.size() >= sizeof gName || gClaimed.exchange(true))
        return false;
    std::memcpy(gName, name.c_str(), name.size() + 1);
    gFolder = folder;
    struct sigaction handler {};
    handler.sa_handler = RemoveWorkFileAndEnd;
    sigemptyset(&handler.sa_mask);
    for (int signal : kEndingSignals)
        sigaddset(&handler.sa_mask, signal);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction earlier {};
        ::sigaction(kEndingSignals[i], nullptr, &earlier);
        // A signal the program ignores (nohup) must not end the write.
        gHandled[i] =
            earlier.sa_handler != SIG_IGN && ::sigaction(kEndingSignals[i], &handler, &gEarlier[i]) == 0;
    }
    return true;
}

void ReleaseEndingSignals()
{
    sigset_t ending, earlier;
    sigemptyset(&ending);
    for (int signal : kEndingSignals)
        sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &earlier);
    gFolder = -1;
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (gHandled[i]) {
            ::sigaction(kEndingSignals[i], &gEarlier[i], nullptr);
            gHandled[i] = false;
        }
    ::pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
    gClaimed = false;
}

// Takes the lock on an open file without waiting; false where someone holds
// it or the file system has no locks.
bool LockNow(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void RemoveIfStale(int folder, const std::string &name)
{
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    const FileDescriptor file(fd);
    struct stat held {
    }, named{};
    // An abandoned work file is the caller's and has its one name; anything
    // else under such a name is someone's file.
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid() || held.st_nlink != 1)
        return;
    // A running writer holds its work file locked; without locks nothing
    // tells, so the file stays.
    if (!LockNow(fd))
        return;
    // Removed while the lock is held, and only if the name still leads to it.
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
        ::unlinkat(folder, name.c_str(), 0);
}

} // namespace

WorkFile WorkFile::create(int folder, int &error)
{
    error = EEXIST;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string name = ShortTemporaryName();
        // For the caller alone until it is locked: another user who opened
        // it first could hold its lock for good.
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            error = errno;
            return {};
        }
        FileDescriptor file(fd);
        // The lock lives in the open file, which a second descriptor keeps
        // open after the first is closed to see the write's last errors.
        FileDescriptor lock(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        if (lock) {
            // Only another writer tidying the folder, or the same user, can
            // hold it: waited for as long as a page is, then given up.
            int lockError = 0;
            const LockOutcome outcome = LockWithinWait(lock.get(), lockError);
            if (outcome == LockOutcome::Held || outcome == LockOutcome::Failed) {
                ::unlinkat(folder, name.c_str(), 0);
                error = outcome == LockOutcome::Held ? EWOULDBLOCK : lockError;
                return {};
            }
            // Another writer tidying the folder took the file between its
            // making and the lock, and has removed it: make another.
            struct stat status {};
            if (outcome == LockOutcome::Locked && ::fstat(fd, &status) == 0 && status.st_nlink == 0)
                continue;
        }
        return WorkFile(folder, std::move(name), std::move(file), std::move(lock));
    }
    return {};
}

WorkFile::WorkFile(int folder, std::string name, FileDescriptor file, FileDescriptor lock)
    : folder_(folder), name_(std::move(name)), file_(std::move(file)), lock_(std::move(lock))
{
    claimed_ = RemoveOnEndingSignals(folder_, name_);
}

WorkFile::WorkFile(WorkFile &&other) noexcept
    : folder_(other.folder_), name_(std::move(other.name_)), file_(std::move(other.file_)),
      lock_(std::move(other.lock_)), claimed_(std::exchange(other.claimed_, false))
{
    other.name_.clear();
}

WorkFile::~WorkFile()
{
    if (name_.empty())
        return;
    if (claimed_)
        ReleaseEndingSignals();
    ::unlinkat(folder_, name_.c_str(), 0);
}

void WorkFile::renamed() noexcept
{
    if (std::exchange(claimed_, false))
        ReleaseEndingSignals();
    name_.clear();
}

void RemoveStaleWorkFiles(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(listing))
        if (IsTemporaryName(entry->d_name))
            names.emplace_back(entry->d_name);
    ::closedir(listing);
    for (const std::string &name : names)
        RemoveIfStale(folder, name);
}

mode_t NewFileMode()
{
#ifdef __linux__
    // Read where the system shows it: asking umask() sets it meanwhile, for
    // every thread.
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return 0666 & ~static_cast<mode_t>(mask);
    }
#endif
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return 0666 & ~mask;
}
