#pragma once

// What the core's tests and the fuzz targets share for real files: a folder
// of their own, and whole-file reads and writes in it. Standard C++ only, so
// that a fuzz target builds without GoogleTest.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

// A fresh folder for one test or one fuzz run, removed with everything in it afterwards.
class TempDir {
  public:
    explicit TempDir(std::string_view prefix = "quolma-test-")
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / (std::string(prefix) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path &name) const { return path_ / name; }

    // How many names the folder holds, so that a check can see that nothing was left behind.
    std::size_t countEntries() const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(path_))
            ++n;
        return n;
    }

  private:
    std::filesystem::path path_;
};

// The file's whole content, or nothing when it cannot be read.
inline std::string readBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path &file, const std::string &bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}
