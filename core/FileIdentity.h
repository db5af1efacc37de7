#pragma once

#include "core/WordList.h"

#include <filesystem>

// The identity of the file `path` reaches, following links; unknown when it
// does not exist or the system cannot say.
FileIdentity IdentityOf(const std::filesystem::path &path);

// The identity of the open file `fd`.
FileIdentity IdentityOfOpenFile(int fd);
