#pragma once

// What the reader asks of the system to open, inspect and read a word list:
// one file per platform (ReadSourcePosix.cpp, ReadSourceWindows.cpp), chosen
// in CMake. Internal to the core. Failures leave errno set, as the system's
// own calls do, unless they raise FileError themselves.

#include <cstdint>
#include <filesystem>
#include <span>

namespace read_source {

// What kind of thing an open descriptor reads from.
struct Status {
    bool regular = false;
    bool pipe = false;
    bool folder = false;
    std::uint64_t size = 0; // of a regular file
};

// Opens `fileName` for reading without waiting for a pipe's writer; -1 on failure.
int Open(const std::filesystem::path &fileName);

// The status of `fd`, or false.
bool StatusOf(int fd, Status &status);

// Reads at most room.size() bytes: their count, 0 at the end, -1 on failure.
long long ReadSome(int fd, std::span<char> room);

// Waits a few seconds for a named pipe's first bytes (or its writer's leaving);
// raises FileError when none come.
void WaitForWriter(int fd, const std::filesystem::path &name);

// Turns a descriptor opened without blocking back to blocking reads.
void ReadBlocking(int fd);

// Waits until a descriptor left non-blocking by someone else has bytes.
void WaitForInput(int fd);

// Reads standard input as bytes, untouched by any line-end translation.
void StandardInputAsBytes();

} // namespace read_source
