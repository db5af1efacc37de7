#pragma once

#include <cstdint>
#include <filesystem>

// The file-size limit of the process (ulimit -f), which a write past it meets
// as a signal that ends the program mid-write unless it is ignored. POSIX only.

// Makes a write past the limit fail with EFBIG instead of ending the program,
// for every write from now on, and raises FileError (kTooLarge) naming
// `shown` when a file of `size` bytes would pass the limit: before any byte
// of the earlier file is touched.
void RefuseBeyondSizeLimit(std::uint64_t size, const std::filesystem::path &shown);

// Only the first half: a write past the limit fails with EFBIG.
void FailWritesBeyondSizeLimit();
