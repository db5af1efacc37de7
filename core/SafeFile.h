#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

// Writes a file so that it is replaced whole or not at all: the bytes go to a
// new temporary file beside the target, which takes the target's name only
// once everything is written and closed. Destroyed without commit(), it
// removes the temporary file and leaves the target as it was.
//
// One of the two places where the core talks to the operating system directly.
class SafeFile {
  public:
    // Raises JishoError when the target cannot be written.
    explicit SafeFile(const std::filesystem::path &target);
    ~SafeFile();

    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Raises JishoError when the bytes cannot be written.
    void write(std::string_view bytes);

    // Flushes, closes and puts the file in place; raises JishoError on failure.
    void commit();

  private:
    [[noreturn]] void fail(int errorNumber);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE *file_ = nullptr;
};
