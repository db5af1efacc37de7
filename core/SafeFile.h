#pragma once

#include <filesystem>
#include <span>
#include <string_view>

// Writes `pieces`, one after another, as the whole content of the file
// `target`, so that a failure or a crash leaves either the earlier file or the
// complete new one:
// - the bytes go out in one gather write (no copy of the whole file is made)
//   to an unnamed file beside the target (a short hidden name where the file
//   system has no unnamed files), with the target's mode, owner and group;
// - that file is forced to the disk, takes the target's name, and the folder
//   is forced to the disk too;
// - a link is written through and stays a link, also when it names a file
//   that does not exist yet.
// Where the folder refuses a new file or the rename but the target itself is
// writable, the target is emptied and written in place, as a plain write
// would do; only then can a failure leave a partial file.
//
// Raises JishoError, naming `target`, when the file cannot be written.
//
// One of the places where the core talks to the operating system directly.
void WriteFileSafely(const std::filesystem::path &target, std::span<const std::string_view> pieces);

// Writes `pieces` to standard output as they are, in gather writes where the
// system has them, with no copy of the bytes. Raises JishoError naming `shown`
// when not all of them reach it (a full disk, a closed pipe).
void WriteToStandardOutput(std::span<const std::string_view> pieces, const std::filesystem::path &shown);
