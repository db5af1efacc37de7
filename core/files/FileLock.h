#pragma once

#include "core/files/FileDescriptor.h"

#include <chrono>

// Waiting for a lock (flock) on an open file, never longer than kLockWait:
// anyone who may open a file may lock it and keep it locked. POSIX only.

// How long a writer waits for whoever holds a file: another writer's page
// takes moments; a lock held longer is a program using the file.
inline constexpr auto kLockWait = std::chrono::seconds(5);

enum class LockOutcome {
    Locked,
    NoLocks, // the file system has no locks: the file is used as before
    Held,    // someone else held it for all of kLockWait
    Failed,  // the system refused; the error is in `error`
};

// Takes an exclusive lock on `fd`, trying again until kLockWait has passed.
LockOutcome LockWithinWait(int fd, int &error);

// Holds the lock taken on an open file until destroyed, through a descriptor
// of its own, so that `fd` may be closed first. The lock goes with the last
// descriptor of the open file in any case.
class HeldLock {
  public:
    HeldLock() = default;
    // `fd` must be locked by the caller already (LockOutcome::Locked).
    explicit HeldLock(int fd) noexcept;
    ~HeldLock();
    HeldLock(HeldLock &&) noexcept = default;
    HeldLock &operator=(HeldLock &&other) noexcept;
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

  private:
    FileDescriptor held_;
};
