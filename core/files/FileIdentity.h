#pragma once

#include <cstdint>
#include <filesystem>

// Which file a word list was read from, to tell whether a page would land on
// it. Device and file number where the system gives them.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool known = false;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// The identity of the file `path` reaches, following links; unknown when it
// does not exist or the system cannot say.
FileIdentity IdentityOf(const std::filesystem::path &path);

// The identity of the open file `fd`.
FileIdentity IdentityOfOpenFile(int fd);
