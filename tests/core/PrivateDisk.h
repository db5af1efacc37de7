#pragma once

// A small file system of its own for a child process: a full disk without
// filling the machine's.
#include <filesystem>

#include <sched.h>
#include <sys/mount.h>

// Mounts a tmpfs with `options` ("size=64k") on `folder`, seen by the calling
// process alone. False where the system does not allow it (not root, no
// mount namespaces). Call it in a child.
inline bool mountPrivateDisk(const std::filesystem::path &folder, const char *options)
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("quolma-test", folder.c_str(), "tmpfs", 0, options) == 0;
}
