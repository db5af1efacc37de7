#pragma once

#include "core/FileError.h"

#include <filesystem>

// The writer's failures, worded for the user and naming the page as the user
// gave it (`shown`), whatever file the system refused. `error` is an errno
// value, so its code is in the generic category.
[[noreturn]] inline void FailOpen(int error, const std::filesystem::path &file,
                                  const std::filesystem::path &shown)
{
    throw FileError(ReasonForOpenError(error, file), shown, std::error_code(error, std::generic_category()));
}

[[noreturn]] inline void FailWrite(int error, const std::filesystem::path &shown)
{
    throw FileError(ReasonForWriteError(error), shown, std::error_code(error, std::generic_category()));
}
