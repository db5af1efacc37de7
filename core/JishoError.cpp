#include "core/JishoError.h"

#include <cerrno>
#include <system_error>

std::string DisplayName(const std::filesystem::path &file)
{
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
}

JishoError::JishoError(const std::string &reason, const std::filesystem::path &file)
    : std::runtime_error(reason + "\n" + DisplayName(file)), reason_(reason), file_(file)
{
}

const char *ReasonForOpenError(int errorNumber, const std::filesystem::path &file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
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
    case 0: // the stream did not say why: judge by the path alone
    case ENOENT:
    case ENOTDIR:
        if (const fs::path folder = file.parent_path(); !folder.empty() && !fs::is_directory(folder, ec))
            return jisho_message::kFolderNotFound;
        if (errorNumber != 0 || !fs::exists(file, ec))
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
    default:
        return jisho_message::kWriteFailed;
    }
}
