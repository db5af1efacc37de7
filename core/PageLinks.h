#pragma once

#include <filesystem>

#include <sys/stat.h>

// The file a page name leads to, links followed. POSIX only.
struct ResolvedPage {
    std::filesystem::path path; // the file itself, no longer a link
    bool exists = false;
    struct stat status {}; // of `path`, when it exists
};

// Follows the links that `name` ends in one by one, so that a link naming a
// file that does not exist yet leads to that file rather than being replaced
// itself. In a sticky folder anyone may write in, a link is followed only if
// its owner is the caller or the folder's owner: anyone else could have
// planted it to turn the write onto a file of the caller's. Raises FileError
// naming `name` for a loop, a link that must not be followed, or a path the
// system cannot look at.
ResolvedPage ResolvePageLinks(const std::filesystem::path &name);
