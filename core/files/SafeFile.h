#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

// Where a file's parts go, one call per part, in order.
using PartSink = std::function<void(std::span<const std::string_view>)>;

// A file's whole content as parts made on demand, so that a large file never
// has to be held at once: `size` bytes in all, which `send` passes to its sink
// in order. A write may ask for the parts more than once.
struct FileContent {
    std::uint64_t size = 0;
    std::function<void(const PartSink &)> send;
};

// Writes `content` as the whole content of the file `target`, so that a
// failure or a crash leaves either the earlier file or the complete new one:
// - the bytes go out a part at a time in gather writes (no copy of the whole
//   file is made) to an unnamed file beside the target (a short hidden name
//   where the file system has no unnamed files), with the target's mode,
//   owner and group;
// - that file is forced to the disk, takes the target's name, and the folder
//   is forced to the disk too;
// - the name is walked one folder at a time; a link is written through and
//   stays a link, also when it names a file that does not exist yet;
// - in a sticky folder anyone may write in, the kernel's protections apply
//   whatever the system's settings: a link anywhere in the name is followed
//   only if it is the caller's or the folder owner's;
// - in any folder users other than its owner may write in (its group or
//   anyone, sticky or not) an existing file is written only if it is the
//   caller's or the folder owner's, and a file with other hard links is
//   replaced, never written through;
// - a page past the file-size limit (ulimit -f) is refused before anything
//   is written, and a write past it fails rather than ending the program;
// - a lock (flock) someone holds on the page is waited for at most a few
//   seconds, whichever way the page is written;
// - the new file takes the target's extended attributes and ACL, and no
//   others, so that it grants no one more than the target did;
// - a work file is the caller's alone (0600) until it is locked, locked
//   while it is written and removed on SIGTERM, SIGINT and SIGHUP; stale ones
//   of the caller's, under a name only the writer gives, are removed before
//   another is made.
// Where a new file cannot take the target's place without losing something
// (the folder refuses a new file or the rename, the new file cannot have the
// target's owner, group and attributes, or the target has other hard links),
// a target the caller may write is written in place instead (WriteInPlace):
// locked against other writers, with room checked and reserved first so that
// a full disk leaves it whole, then cut to the new length and forced to the
// disk. Only a crash or a failed write part-way through can then leave a page
// partly new.
//
// Raises FileError, naming `target`, when the file cannot be written.
//
// One of the places where the core talks to the operating system directly.
void WriteFileSafely(const std::filesystem::path &target, const FileContent &content);

// Views held all at once, as content in one part. The views must outlive it.
inline FileContent ContentOf(std::span<const std::string_view> pieces)
{
    std::uint64_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    return {size, [pieces](const PartSink &sink) { sink(pieces); }};
}

// The same for content held as views, all at once.
inline void WriteFileSafely(const std::filesystem::path &target, std::span<const std::string_view> pieces)
{
    WriteFileSafely(target, ContentOf(pieces));
}

// Writes `pieces` to standard output as they are, in gather writes where the
// system has them, with no copy of the bytes; a non-blocking pipe is waited
// for. Raises FileError naming `shown` when not all of them reach it (a full
// disk, a closed pipe).
void WriteToStandardOutput(std::span<const std::string_view> pieces, const std::filesystem::path &shown);
