#pragma once

// Stands between the writer and the system calls it makes: the test program
// is linked with --wrap for each of them, so a test can see which calls were
// made, in which order, and make one of them fail. Off until a test arms it;
// armed only in child processes.
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace seam {

// What a call did, as the log records it.
enum class Call {
    CreateUnnamed, // openat with O_TMPFILE
    CreateNamed,   // openat with O_CREAT
    OpenOther,     // any other openat: the page itself, the folder
    Writev,
    SyncFile,
    SyncFolder,
    CloseFile, // close of a regular file
    Link,
    Rename,
    Truncate,
    Lock,         // flock with LOCK_EX
    Unlock,       // flock with LOCK_UN
    Reserve,      // fallocate
    SetAttribute, // fsetxattr
};

struct Fault {
    Call call;
    int error = 0;             // the errno the call fails with; 0 lets it through
    int passFirst = 0;         // calls of this kind that go through before the fault
    std::size_t writeSome = 0; // Writev only: write at most this many bytes per call
    int stopSignal = -1;       // a pipe written to (one byte) before the process waits to be killed
    bool once = false;         // only the first call after passFirst fails
    off_t reserveSome = 0;     // Reserve only: reserve this many bytes before failing
};

// Starts logging calls; the faults given apply from now on, each to its own call.
void arm(std::vector<Fault> faults = {});

// One line per call since arm(): its name, and for creations the mode asked for.
std::vector<std::string> log();

// The most slices one gather write was given since arm().
int largestGather();

const char *name(Call call);

// Runs `before` ahead of each openat while armed, with the name and flags
// given: a test changes the folder at the moment the writer looks.
void beforeOpen(std::function<void(const char *path, int flags)> before);

// Runs `before` once, ahead of the next flock with LOCK_EX while armed, with
// the descriptor given: a test locks the file first, as another process may.
void beforeLock(std::function<void(int fd)> before);

// Runs `before` once, ahead of the next renameat while armed.
void beforeRename(std::function<void()> before);

// Makes fstatvfs report this many free blocks, and this many of them free
// for an ordinary user, in blocks of 4096 bytes.
void reportDisk(unsigned long freeBlocks, unsigned long availableBlocks);

} // namespace seam
