/*
 * Reads a regular file into a string of bounded size. The file is opened first and its kind
 * checked on the open descriptor, so the file checked is the file read; the read loop then runs
 * until the input ends or the buffer is full.
 */
#include "core/files/SmallFile.h"

#include "core/FileError.h"
#include "core/files/FileDescriptor.h"
#include "core/files/ReadSource.h"

#include <cerrno>
#include <system_error>

std::optional<std::string> ReadSmallFile(const std::filesystem::path &file, std::size_t most)
{
    const FileDescriptor fd(read_source::Open(file));
    if (!fd) {
        const int error = errno;
        if (error == ENOENT)
            return std::nullopt;
        throw FileError(ReasonForOpenError(error, file), file,
                        std::error_code(error, std::generic_category()));
    }
    read_source::Status status;
    if (!read_source::StatusOf(fd.get(), status))
        throw FileError(Reason::ReadFailed, file, std::error_code(errno, std::generic_category()));
    if (status.folder)
        throw FileError(Reason::IsFolder, file);
    if (!status.regular)
        throw FileError(Reason::NotAWordListFile, file);
    // One byte past the bound tells a file that is too large from one that fits.
    std::string bytes(most + 1, '\0');
    std::size_t held = 0;
    // A read may return less than asked, so the loop goes on from `held`. With `most` 10 the
    // buffer has 11 bytes: a 10-byte file ends at held 10 and passes, a longer one stops at 11 and
    // is refused.
    while (held < bytes.size()) {
        const long long got =
            read_source::ReadSome(fd.get(), std::span<char>(bytes.data() + held, bytes.size() - held));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileError(Reason::ReadFailed, file, std::error_code(errno, std::generic_category()));
        if (got == 0)
            break;
        held += static_cast<std::size_t>(got);
    }
    if (held > most)
        throw FileError(Reason::ReadFailed, file, std::make_error_code(std::errc::file_too_large));
    bytes.resize(held);
    return bytes;
}
