#include "core/SafeFile.h"

#include "core/JishoError.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <cwchar>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kWriteBuffer = std::size_t{1} << 16;

// Creates `path` for writing, failing if anything of that name exists, so a
// temporary name can never land on someone else's file or link.
std::FILE *createNew(const fs::path &path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE *file = ::fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = error;
    }
    return file;
#endif
}

fs::path temporaryNameFor(const fs::path &target)
{
    static std::mt19937_64 random{std::random_device{}()};
    const auto tag = std::to_string(random() & 0xFFFFFFFFFFFF);
    fs::path name = ".";
    name += target.filename();
    name += "." + tag + ".tmp";
    return target.parent_path() / name;
}

} // namespace

SafeFile::SafeFile(const fs::path &target) : target_(target)
{
    std::error_code ec;
    if (fs::is_symlink(target_, ec)) { // write where the link points, and keep the link
        const fs::path resolved = fs::weakly_canonical(target_, ec);
        if (!ec)
            target_ = resolved;
    }
    if (fs::is_directory(target_, ec))
        throw JishoError(jisho_message::kIsFolder, target);
    if (fs::exists(target_, ec)) {
        // A pipe or a device is no page to replace: opening one could wait
        // forever, and renaming over it would remove it.
        if (!fs::is_regular_file(target_, ec))
            throw JishoError(jisho_message::kNotAFile, target);
        // Renaming over a file needs no write access to it; ask for it anyway,
        // so a file the user protected stays protected.
        errno = 0;
        std::ofstream probe(target_, std::ios::binary | std::ios::app);
        if (!probe)
            throw JishoError(reasonForOpenError(errno, target_), target);
    }
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        temporary_ = temporaryNameFor(target_);
        errno = 0;
        file_ = createNew(temporary_);
        if (!file_ && errno != EEXIST)
            throw JishoError(reasonForOpenError(errno, target_), target);
    }
    if (!file_)
        throw JishoError(jisho_message::kWriteFailed, target);
    std::setvbuf(file_, nullptr, _IOFBF, kWriteBuffer);
}

SafeFile::~SafeFile()
{
    if (file_)
        std::fclose(file_);
    if (!temporary_.empty()) {
        std::error_code ec;
        fs::remove(temporary_, ec);
    }
}

void SafeFile::write(std::string_view bytes)
{
    if (bytes.empty())
        return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        fail(errno);
}

void SafeFile::commit()
{
    errno = 0;
    if (std::fflush(file_) != 0)
        fail(errno);
    std::FILE *file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0)
        fail(errno);

    std::error_code ec;
    const fs::file_status existing = fs::status(target_, ec);
    if (!ec && fs::is_regular_file(existing))
        fs::permissions(temporary_, existing.permissions(), ec);
    fs::rename(temporary_, target_, ec);
    if (ec)
        fail(ec.value());
    temporary_.clear();
}

void SafeFile::fail(int errorNumber)
{
    throw JishoError(reasonForWriteError(errorNumber), target_);
}
