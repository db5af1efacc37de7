#pragma once

// A small file system of its own for a child process: a full disk without
// filling the machine's.
#include <cstdlib>
#include <filesystem>
#include <string>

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

// Makes a file system of `type` ("ext2", "ext4", "btrfs") in an image of
// `sizeKiB` at `image` and mounts it on `folder`, seen by the calling process
// alone: a disk with the file system's own ways of counting space. The reason
// it cannot, or "". Call it in a child that stays root until unmountDisk().
inline std::string mountImageDisk(const std::filesystem::path &image, const std::filesystem::path &folder,
                                  const std::string &type, unsigned sizeKiB)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "cannot make a mount namespace here";
    if (type == "tmpfs")
        return ::mount("quolma-test", folder.c_str(), "tmpfs", 0,
                       ("size=" + std::to_string(sizeKiB) + "k").c_str()) == 0
                   ? ""
                   : "cannot mount a tmpfs here";
    const std::string quiet = " >/dev/null 2>&1";
    const std::string make = type == "btrfs"
                                 ? "mkfs.btrfs -q -f --mixed " // data and metadata share small disks
                                 : "mkfs." + type + " -q -F -b 1024 -m 0 ";
    if (std::system(("truncate -s " + std::to_string(sizeKiB) + "K " + image.string() + quiet).c_str()) !=
            0 ||
        std::system((make + image.string() + quiet).c_str()) != 0)
        return "cannot make " + type + " (e2fsprogs, btrfs-progs)";
    if (std::system(("mount -o loop " + image.string() + " " + folder.string() + quiet).c_str()) != 0)
        return "cannot mount a loop device here";
    return "";
}

inline void unmountDisk(const std::filesystem::path &folder)
{
    ::umount2(folder.c_str(), MNT_DETACH);
}
