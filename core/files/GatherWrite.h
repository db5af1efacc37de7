#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

// Writes every byte of `pieces` to `fd`, in order, in gather writes that never
// copy the bytes. A descriptor left non-blocking (a pipe) is waited for. Raises
// FileError naming `shown` when the bytes cannot all be written. POSIX only.
void WriteAllPieces(int fd, std::span<const std::string_view> pieces, const std::filesystem::path &shown);

// How many bytes `pieces` hold together.
std::size_t TotalSize(std::span<const std::string_view> pieces);
