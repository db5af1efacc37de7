#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// The whole of a small file of the program's own, such as its settings,
// read without ever waiting: opened without blocking, refused unless it is a
// regular file, and never read past `most` bytes. Nothing when no file has
// the name (a link to nothing included).
//
// Raises FileError naming `file` when the name holds anything but a regular
// file (a folder, a named pipe, a device), when it cannot be read, or when it
// holds more than `most` bytes.
std::optional<std::string> ReadSmallFile(const std::filesystem::path &file, std::size_t most);
