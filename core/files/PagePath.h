#pragma once

#include "core/files/FileDescriptor.h"

#include <filesystem>
#include <string>

#include <sys/stat.h>

// Where a page name leads: the folder that holds the page, open, and the
// page's name in it. POSIX only.
struct PagePlace {
    FileDescriptor folder; // open for lookups only (O_PATH) where the system has that
    struct stat folderStatus {};
    std::string leaf; // the page's own name in `folder`, never a link
    bool exists = false;
    struct stat status {}; // of the page, when it exists
};

// Whether a folder is sticky and anyone may write in it, as /tmp.
bool IsSharedFolder(const struct stat &folder);

// Whether users other than the folder's owner may write in it: its group or
// anyone, sticky or not. There any of them may have put a file or a hard link
// under the page's name.
bool OthersMayWrite(const struct stat &folder);

// Walks `name` one part at a time from the root or the working folder,
// following every link met on the way itself, so that a link naming a file
// that does not exist yet leads to that file rather than being replaced. In a
// sticky folder anyone may write in, a link is followed only if its owner is
// the caller or the folder's owner, wherever in the name it is: anyone else
// could have planted it to turn the write onto a file or folder of the
// caller's. The folders found are held open, so that none can be swapped for
// a link afterwards. Raises FileError naming `name` for a loop, a link that
// must not be followed, or a path the system cannot look at.
PagePlace FindPage(const std::filesystem::path &name);
