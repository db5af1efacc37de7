/*
 * Turns system error numbers and path checks into a Reason, and builds the exceptions that carry
 * one. The ReasonFor functions return their choice and leave raising a FileError to the caller.
 * The constructor joins file name and wording once, so what() is fixed from then on.
 */
#include "core/FileError.h"

#include "core/files/ShownName.h"
#include "core/words/ReasonText.h"

#include <cerrno>
#include <system_error>
#include <utility>

std::string DisplayName(const std::filesystem::path &file)
{
#ifdef _WIN32
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
#else
    return EscapeInvalidUtf8(file.native());
#endif
}

// The message is built before detail is moved into detail_, as the base class is initialised
// first; with an empty file it is the reason alone.
FileError::FileError(Reason reason, const std::filesystem::path &file, std::error_code code,
                     ReasonDetail detail)
    : std::runtime_error(file.empty() ? ReasonText(reason, detail)
                                      : DisplayName(file) + ": " + ReasonText(reason, detail)),
      reason_(reason), file_(file), code_(code), detail_(std::move(detail))
{
}

WordListItselfRefused::WordListItselfRefused(const std::filesystem::path &page)
    : FileError(Reason::SameAsWordList, page)
{
}

FileError OutOfMemory(const std::filesystem::path &file)
{
    return FileError(Reason::OutOfMemory, file);
}

Reason ReasonForOpenError(int errorNumber, const std::filesystem::path &file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Tested ahead of the number, so a folder is reported as one even when the number is EACCES.
    // With ec, a failed check gives false instead of throwing filesystem_error.
    if (fs::is_directory(file, ec))
        return Reason::IsFolder;
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return Reason::NoAccess;
    case EROFS:
        return Reason::ReadOnlyDisk;
    case ELOOP:
        return Reason::LinkLoop;
    case EISDIR:
        return Reason::IsFolder;
    case ENOSPC:
        return Reason::DiskFull;
    case ENAMETOOLONG:
        return Reason::NameTooLong;
    case 0: // the stream did not say why: judge by the path alone
    case ENOENT:
    case ENOTDIR:
        // A bare name such as list.txt has no parent path, so the folder test is skipped. For
        // a/b.txt where a is missing, FolderNotFound wins over FileNotFound.
        if (const fs::path folder = file.parent_path(); !folder.empty() && !fs::is_directory(folder, ec))
            return Reason::FolderNotFound;
        // A file that is there was refused for another reason, such as a
        // folder where no new file can be made (/proc).
        if (!fs::exists(file, ec))
            return Reason::FileNotFound;
        return Reason::OpenFailed;
    default:
        return Reason::OpenFailed;
    }
}

Reason ReasonForWriteError(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    // A used-up quota counts as a full disk, on platforms that define the number.
    case EDQUOT:
#endif
        return Reason::DiskFull;
    case EFBIG:
        return Reason::TooLarge;
    case EACCES:
    case EPERM:
        return Reason::NoAccess;
    case EROFS:
        return Reason::ReadOnlyDisk;
    case ENAMETOOLONG:
        return Reason::NameTooLong;
    default:
        return Reason::WriteFailed;
    }
}
