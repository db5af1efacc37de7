/*
 * Builds the text of a failure from a reason and a file name, and picks the reason from an errno
 * value. The open version also looks at the path on disk, while the write version goes by the
 * number alone.
 */
#include "core/JishoError.h"

#include "core/ShownName.h"

#include <cerrno>
#include <system_error>

std::string DisplayName(const std::filesystem::path &file)
{
#ifdef _WIN32
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
#else
    return EscapeInvalidUtf8(file.native());
#endif
}

// what() gives the reason, a line feed and the shown name; the reason and the path are also kept
// apart.
JishoError::JishoError(const std::string &reason, const std::filesystem::path &file)
    : std::runtime_error(reason + "\n" + DisplayName(file)), reason_(reason), file_(file)
{
}

const char *ReasonForOpenError(int errorNumber, const std::filesystem::path &file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Asked before the number is looked at, so a folder is named as one whatever the error was.
    // With `ec` passed, a check that fails answers false instead of throwing.
    if (fs::is_directory(file, ec))
        return jisho_message::kIsFolder;
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return jisho_message::kNoAccess;
    case EROFS:
        return jisho_message::kReadOnlyDisk;
    case ELOOP:
        return jisho_message::kLinkLoop;
    case EISDIR:
        return jisho_message::kIsFolder;
    case ENOSPC:
        return jisho_message::kDiskFull;
    case ENAMETOOLONG:
        return jisho_message::kNameTooLong;
    case 0: // the stream did not say why: judge by the path alone
    case ENOENT:
    case ENOTDIR:
        // A bare name such as "a.txt" has an empty parent path, so the folder test is skipped and
        // only the file itself is looked for.
        if (const fs::path folder = file.parent_path(); !folder.empty() && !fs::is_directory(folder, ec))
            return jisho_message::kFolderNotFound;
        // A file that is there was refused for another reason, such as a
        // folder where no new file can be made (/proc).
        if (!fs::exists(file, ec))
            return jisho_message::kFileNotFound;
        return jisho_message::kOpenFailed;
    default:
        return jisho_message::kOpenFailed;
    }
}

const char *ReasonForWriteError(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return jisho_message::kDiskFull;
    case EFBIG:
        return jisho_message::kTooLarge;
    case EACCES:
    case EPERM:
        return jisho_message::kNoAccess;
    case EROFS:
        return jisho_message::kReadOnlyDisk;
    case ENAMETOOLONG:
        return jisho_message::kNameTooLong;
    default:
        return jisho_message::kWriteFailed;
    }
}
