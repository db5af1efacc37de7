#pragma once

#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// An open file descriptor, closed on every path. The reader and the writer
// both hold their files through it.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            closeDescriptor(fd_);
    }
    FileDescriptor(FileDescriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        std::swap(fd_, other.fd_); // the earlier descriptor closes with `other`
        return *this;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

    // Closes now; the error close() met, or 0. Linux closes the file even
    // when interrupted, so that counts as closed.
    int close() noexcept
    {
        const int fd = std::exchange(fd_, -1);
        return closeDescriptor(fd) == 0 || errno == EINTR ? 0 : errno;
    }

  private:
    static int closeDescriptor(int fd) noexcept
    {
#ifdef _WIN32
        return ::_close(fd);
#else
        return ::close(fd);
#endif
    }

    int fd_ = -1;
};
