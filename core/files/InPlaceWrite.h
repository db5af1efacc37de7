#pragma once

#include "core/files/SafeFile.h"

#include <filesystem>

// Writes `content` as the whole content of the open regular file `fd`, over
// its bytes, where a new file cannot take the page's place. POSIX only.
//
// A page past the process's file-size limit (ulimit -f) is refused before
// its bytes are touched. The page is locked (flock) against other writers doing the same, so that
// two of them never mix their pages; a lock held for more than a few seconds
// (anyone who may read the page may take one) fails with kPageInUse. Before
// any byte is written the disk must have room for the whole new page and the
// file system's own blocks, counted generously (a copy-on-write file system
// needs the whole page anew), and the room is reserved where the system can,
// so that a full disk fails while the earlier page is still whole; a refused
// or failed write gives back what it reserved. Only the room the caller may
// use counts, never the blocks kept back for a privileged user. The file
// is cut to the new length after the write, then forced to the disk. Only a
// crash or a failed write part-way through can still leave a page that is
// partly new and partly old.
//
// Raises FileError naming `shown`. Leaves `fd` open.
void WriteInPlace(int fd, const FileContent &content, const std::filesystem::path &shown);
