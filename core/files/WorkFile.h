#pragma once

#include "core/files/FileDescriptor.h"

#include <string>

#include <sys/types.h>

// The named work file beside a page, where the file system has no unnamed
// files. POSIX only.
//
// While it exists it is locked (flock), which tells other writers that it is
// in use, and a SIGTERM, SIGINT or SIGHUP removes it before the signal takes
// its course. A writer killed outright leaves it unlocked: the next writer in
// the same folder removes such files of the same user's.
class WorkFile {
  public:
    // Makes the file in `folder` under a fresh hidden name, readable and
    // writable by the caller alone, and locks it, waiting for a lock someone
    // else took at most as long as for a page's. Returns an empty WorkFile
    // with `error` set when the folder refuses it, or EWOULDBLOCK when its
    // lock stayed held.
    static WorkFile create(int folder, int &error);

    WorkFile() = default;
    ~WorkFile();
    WorkFile(WorkFile &&other) noexcept;
    WorkFile &operator=(WorkFile &&) = delete;
    WorkFile(const WorkFile &) = delete;

    explicit operator bool() const noexcept { return static_cast<bool>(file_); }
    int fd() const noexcept { return file_.get(); }
    const std::string &name() const noexcept { return name_; }

    // Closes the file for writing, the error close() met or 0; the lock stays
    // until the file is renamed or removed.
    int closeForWriting() noexcept { return file_.close(); }

    // The file has taken the page's name: nothing is left to remove.
    void renamed() noexcept;

  private:
    WorkFile(int folder, std::string name, FileDescriptor file, FileDescriptor lock);

    int folder_ = -1;
    std::string name_;
    FileDescriptor file_;
    FileDescriptor lock_;  // the same open file as file_, holding the lock
    bool claimed_ = false; // this file's removal is what the signals do
};

// Removes from `folder` the work files of the calling user that no running
// writer holds: files under a name only ShortTemporaryName() gives, owned by
// the caller, with no other name, whose lock can be taken. Best effort: what
// cannot be looked at is left alone.
void RemoveStaleWorkFiles(int folder);

// The mode a new file gets from the process's umask (0666 narrowed by it).
mode_t NewFileMode();
