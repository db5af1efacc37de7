#pragma once

#include <cstdint>
#include <filesystem>

// Which file a word list was read from, to tell whether a page would land on
// it. Device and file number where the system gives them, and the file's
// birth time where the file system keeps one: a file made after another was
// deleted may be given the same number, but never the same birth.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t birth = 0; // nanoseconds since the epoch; 0: the file system keeps none
    bool known = false;

    // Whether a number taken again by a new file would show as a new identity.
    bool tellsReuse() const { return known && birth != 0; }

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// The identity of the file `path` reaches, following links; unknown when it
// does not exist or the system cannot say.
FileIdentity IdentityOf(const std::filesystem::path &path);

// The identity of the open file `fd`.
FileIdentity IdentityOfOpenFile(int fd);
