#include "core/FileError.h"

#include "core/encoding/TextEncoding.h"
#include "core/files/ShownName.h"

#include <cerrno>
#include <cstdio>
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

FileError::FileError(const std::string &reason, const std::filesystem::path &file, std::error_code code)
    : std::runtime_error(file.empty() ? reason : DisplayName(file) + ": " + reason), reason_(reason),
      file_(file), code_(code)
{
}

WordListItselfRefused::WordListItselfRefused(const std::filesystem::path &page)
    : FileError(reasons::kSameAsWordList, page)
{
}

FileError OutOfMemory(const std::filesystem::path &file)
{
    return FileError(reasons::kOutOfMemory, file);
}

const char *ReasonForOpenError(int errorNumber, const std::filesystem::path &file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(file, ec))
        return reasons::kIsFolder;
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return reasons::kNoAccess;
    case EROFS:
        return reasons::kReadOnlyDisk;
    case ELOOP:
        return reasons::kLinkLoop;
    case EISDIR:
        return reasons::kIsFolder;
    case ENOSPC:
        return reasons::kDiskFull;
    case ENAMETOOLONG:
        return reasons::kNameTooLong;
    case 0: // the stream did not say why: judge by the path alone
    case ENOENT:
    case ENOTDIR:
        if (const fs::path folder = file.parent_path(); !folder.empty() && !fs::is_directory(folder, ec))
            return reasons::kFolderNotFound;
        // A file that is there was refused for another reason, such as a
        // folder where no new file can be made (/proc).
        if (!fs::exists(file, ec))
            return reasons::kFileNotFound;
        return reasons::kOpenFailed;
    default:
        return reasons::kOpenFailed;
    }
}

const char *ReasonForWriteError(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return reasons::kDiskFull;
    case EFBIG:
        return reasons::kTooLarge;
    case EACCES:
    case EPERM:
        return reasons::kNoAccess;
    case EROFS:
        return reasons::kReadOnlyDisk;
    case ENAMETOOLONG:
        return reasons::kNameTooLong;
    default:
        return reasons::kWriteFailed;
    }
}

std::string reasons::TemplateCharsetDiffers(std::string_view declared, std::string_view chosen)
{
    return "ひな形の文字コード（" + std::string(declared) + "）が出力の文字コード（" + std::string(chosen) +
           "）と違います。どちらかに合わせてください";
}

std::string reasons::TemplateCharsetUnknown(std::string_view declared)
{
    return "ひな形の文字コード（" + std::string(declared) +
           "）では出力できません。Shift_JIS か UTF-8 にしてください";
}

std::string reasons::TemplateCharacterUnwritable(char32_t character, std::string_view encoding)
{
    std::string shown;
    AppendUtf8(shown, character);
    char codePoint[16];
    std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(character));
    return "ひな形に " + std::string(encoding) + " で書けない文字「" + shown + "」(" + codePoint +
           ") があります";
}
