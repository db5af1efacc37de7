// The durable replace on Windows: a new file beside the page, flushed and
// moved over it with write-through; where that cannot be, the page written in
// place under a lock, with its room reserved first.
#include "core/files/SafeFile.h"

#include "core/FileError.h"
#include "core/files/FileFailure.h"
#include "core/files/TemporaryName.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

int ErrnoFrom(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    default:
        return EIO;
    }
}

// The failures worded from the errno value nearest the system's code, and
// carrying the system's own code, in the system category.
[[noreturn]] void FailOpenSystem(DWORD error, const std::filesystem::path &file,
                                 const std::filesystem::path &shown)
{
    throw FileError(ReasonForOpenError(ErrnoFrom(error), file), shown,
                    std::error_code(static_cast<int>(error), std::system_category()));
}

[[noreturn]] void FailWriteSystem(DWORD error, const std::filesystem::path &shown)
{
    throw FileError(ReasonForWriteError(ErrnoFrom(error)), shown,
                    std::error_code(static_cast<int>(error), std::system_category()));
}

// Another program holds the file open or locked.
bool InUse(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

class FileHandle {
  public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        if (*this)
            ::CloseHandle(handle_);
    }
    FileHandle(FileHandle &&other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

    // Closes now; the error met, as an errno value, or 0.
    int close()
    {
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        return ::CloseHandle(handle) ? 0 : ErrnoFrom(::GetLastError());
    }

  private:
    HANDLE handle_;
};

class TemporaryFile {
  public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!path_.empty())
            ::DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    const fs::path &path() const { return path_; }
    void keep() { path_.clear(); }

  private:
    fs::path path_;
};

// A plain loop of writes: Windows has no gather write for ordinary files.
void WriteAll(HANDLE file, std::span<const std::string_view> pieces, const fs::path &shown)
{
    for (std::string_view piece : pieces) {
        while (!piece.empty()) {
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(piece.size(), DWORD{1} << 30));
            DWORD written = 0;
            if (!::WriteFile(file, piece.data(), chunk, &written, nullptr) || written == 0)
                FailWriteSystem(::GetLastError(), shown);
            piece.remove_prefix(written);
        }
    }
}

void WriteAndFlush(FileHandle &file, const FileContent &content, const fs::path &shown)
{
    content.send([&](std::span<const std::string_view> part) { WriteAll(file.get(), part, shown); });
    if (!::FlushFileBuffers(file.get()))
        FailWriteSystem(::GetLastError(), shown);
    if (const int error = file.close(); error != 0)
        FailWrite(error, shown);
}

// How long the in-place write waits for another program to let go of the page.
constexpr DWORD kInUseWaitMilliseconds = 5000;
constexpr DWORD kInUseRetryMilliseconds = 100;

// The page opened for writing and locked whole against every other writer and
// reader, waiting a bounded time for one that holds it; then the page is
// reported busy and nothing is written.
FileHandle OpenLocked(const fs::path &path, const fs::path &shown)
{
    for (DWORD waited = 0;; waited += kInUseRetryMilliseconds) {
        DWORD error = ERROR_SUCCESS;
        FileHandle page(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!page) {
            error = ::GetLastError();
        } else {
            OVERLAPPED whole{};
            if (::LockFileEx(page.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                             MAXDWORD, &whole))
                return page;
            error = ::GetLastError();
        }
        if (!InUse(error))
            FailOpenSystem(error, path, shown);
        if (waited >= kInUseWaitMilliseconds)
            throw FileError(Reason::FileInUse, shown);
        ::Sleep(kInUseRetryMilliseconds);
    }
}

// Room for `size` bytes, so that a full disk fails before the earlier page is
// touched: the file's allocation grows to the new size, or, where the file
// system keeps none, the free space must hold the whole page anew.
void Reserve(HANDLE page, std::uint64_t size, const fs::path &path, const fs::path &shown)
{
    LARGE_INTEGER current{};
    if (!::GetFileSizeEx(page, &current))
        FailWriteSystem(::GetLastError(), shown);
    // A smaller allocation would cut the page now; its own bytes are room enough.
    if (size <= static_cast<std::uint64_t>(current.QuadPart))
        return;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (::SetFileInformationByHandle(page, FileAllocationInfo, &allocation, sizeof allocation))
        return;
    const DWORD error = ::GetLastError();
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        throw FileError(Reason::DiskFull, shown);
    ULARGE_INTEGER available{};
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(L".");
    if (::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) && available.QuadPart < size)
        throw FileError(Reason::DiskFull, shown);
}

// The page written over from its start and cut to the new length, as a plain
// write leaves it, but with the earlier page whole until the room is there.
void WriteInPlace(const fs::path &path, const FileContent &content, const fs::path &shown)
{
    FileHandle page = OpenLocked(path, shown);
    Reserve(page.get(), content.size, path, shown);
    content.send([&](std::span<const std::string_view> part) { WriteAll(page.get(), part, shown); });
    if (!::SetEndOfFile(page.get()))
        FailWriteSystem(::GetLastError(), shown);
    WriteAndFlush(page, ContentOf({}), shown); // the lock goes with the handle
}

} // namespace

void WriteFileSafely(const fs::path &target, const FileContent &content)
{
    fs::path path = target;
    std::error_code ec;
    if (fs::is_symlink(path, ec)) { // write where the link points, and keep the link
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            path = resolved;
    }
    const fs::file_status status = fs::status(path, ec);
    const bool exists = fs::exists(status);
    if (fs::is_directory(status))
        throw FileError(Reason::IsFolder, target);
    if (exists) {
        if (!fs::is_regular_file(status))
            throw FileError(Reason::NotAFile, target);
        // Replacing a file needs no write access to it; ask for it anyway.
        FileHandle probe(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe) {
            const DWORD error = ::GetLastError();
            if (InUse(error))
                throw FileError(Reason::FileInUse, target);
            FailOpenSystem(error, path, target);
        }
    }

    HANDLE handle = INVALID_HANDLE_VALUE;
    fs::path temporaryPath;
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && error == ERROR_FILE_EXISTS; ++attempt) {
        temporaryPath = path.parent_path() / ShortTemporaryName();
        handle = ::CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        error = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        if (exists && (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT))
            return WriteInPlace(path, content, target);
        FailOpenSystem(error, path, target);
    }
    FileHandle file(handle);
    TemporaryFile temporary(temporaryPath);
    WriteAndFlush(file, content, target);
    if (!::MoveFileExW(temporary.path().c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ::GetLastError();
        // Also a page another program holds open: it keeps its file, written over.
        if (exists && (error == ERROR_ACCESS_DENIED || InUse(error)))
            return WriteInPlace(path, content, target);
        FailOpenSystem(error, path, target);
    }
    temporary.keep();
}

void WriteToStandardOutput(std::span<const std::string_view> pieces, const fs::path &shown)
{
    WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), pieces, shown);
}
