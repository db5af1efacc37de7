/*
 * Tries for the lock without blocking, as flock has no time limit of its own, and ties a lock once
 * taken to a duplicate descriptor that shares it.
 */
#include "core/files/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>

namespace {

bool NoLocksHere(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

} // namespace

LockOutcome LockWithinWait(int fd, int &error)
{
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return LockOutcome::Locked;
        if (errno == EINTR)
            continue;
        if (NoLocksHere(errno))
            return LockOutcome::NoLocks;
        if (errno != EWOULDBLOCK) {
            error = errno;
            return LockOutcome::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return LockOutcome::Held;
        std::this_thread::sleep_for(pause);
        // The pauses run 5, 10, 20, 40 and 80 ms, then 100 ms each.
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

HeldLock::HeldLock(int fd) noexcept : held_(::fcntl(fd, F_DUPFD_CLOEXEC, 0)) {}

HeldLock::~HeldLock()
{
    if (held_)
        ::flock(held_.get(), LOCK_UN);
}

HeldLock &HeldLock::operator=(HeldLock &&other) noexcept
{
    // Unlocked before the move, which swaps descriptors: the earlier lock would otherwise last
    // until `other` is destroyed.
    if (held_)
        ::flock(held_.get(), LOCK_UN);
    held_ = std::move(other.held_);
    return *this;
}
