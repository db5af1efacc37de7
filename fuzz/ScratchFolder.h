#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace fuzzcheck {

// A folder of this run's own for the targets that go through real files,
// removed when the run ends.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string &prefix)
        : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace fuzzcheck
