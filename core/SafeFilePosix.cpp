// The durable replace on POSIX systems: a new file beside the page, forced to
// the disk and renamed over it; in place where a rename would lose something.
#include "core/SafeFile.h"

#include "core/FileDescriptor.h"
#include "core/FileError.h"
#include "core/FileFailure.h"
#include "core/GatherWrite.h"
#include "core/InPlaceWrite.h"
#include "core/PageLinks.h"
#include "core/TemporaryName.h"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A name in the folder that goes away again unless kept.
class NameInFolder {
  public:
    NameInFolder(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
    ~NameInFolder()
    {
        if (!name_.empty())
            ::unlinkat(folder_, name_.c_str(), 0);
    }
    NameInFolder(const NameInFolder &) = delete;
    NameInFolder &operator=(const NameInFolder &) = delete;

    const char *c_str() const { return name_.c_str(); }
    void keep() { name_.clear(); }

  private:
    int folder_;
    std::string name_;
};

bool RefusesNewFile(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Gives an unnamed file a name in `folder`; the error met, or 0.
int LinkUnnamed(int fd, int folder, const char *name)
{
#ifdef __linux__
    // Through /proc any user may do it; AT_EMPTY_PATH needs a privilege.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int error = errno;
    if (error != ENOENT && error != EACCES && error != EPERM)
        return error;
    return ::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0 ? 0 : error;
#else
    (void)fd, (void)folder, (void)name;
    return EOPNOTSUPP;
#endif
}

class Replacement {
  public:
    Replacement(const fs::path &shown, std::span<const std::string_view> pieces)
        : shown_(shown), pieces_(pieces), target_(ResolvePageLinks(shown))
    {
        if (target_.exists) {
            if (S_ISDIR(target_.status.st_mode))
                throw FileError(reasons::kIsFolder, shown_);
            // A pipe or a device is no page to replace: opening one could wait
            // forever, and renaming over it would remove it.
            if (!S_ISREG(target_.status.st_mode))
                throw FileError(reasons::kNotAFile, shown_);
            openPage();
        }
        fs::path folder = target_.path.parent_path();
        if (folder.empty())
            folder = ".";
        int fd = ::openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
#ifdef O_PATH
        if (fd < 0 && errno == EACCES) // a folder the user may enter but not list
            fd = ::openat(AT_FDCWD, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
#endif
        if (fd < 0)
            FailOpen(errno, target_.path, shown_);
        folder_ = FileDescriptor(fd);
        leaf_ = target_.path.filename().string();
    }

    void run()
    {
        // A page with other names keeps them only if its own bytes change.
        if (target_.exists && target_.status.st_nlink > 1)
            return inPlace();
        Outcome outcome = throughUnnamedFile();
        if (outcome == Outcome::Unsupported)
            outcome = throughNamedFile();
        if (outcome == Outcome::WriteInPlace)
            inPlace();
    }

  private:
    // WriteInPlace: the folder refused a new file or the rename, or a new file
    // could not take the page's owner and group.
    enum class Outcome { Done, Unsupported, WriteInPlace };

    // Replacing a file needs no write access to it; ask for it anyway, so a
    // file the user protected stays protected. The same open file is the way
    // to write in place. The links are followed already: one that appears
    // meanwhile is not followed.
    void openPage()
    {
        const int fd =
            ::openat(AT_FDCWD, target_.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0);
        if (fd < 0)
            FailOpen(errno, target_.path, shown_);
        page_ = FileDescriptor(fd);
        // What was opened, not what was looked at before.
        if (::fstat(page_.get(), &target_.status) != 0)
            FailOpen(errno, target_.path, shown_);
        if (!S_ISREG(target_.status.st_mode))
            throw FileError(reasons::kNotAFile, shown_);
        mode_ = target_.status.st_mode & 07777;
    }

    Outcome refused(int error)
    {
        refusal_ = error;
        return Outcome::WriteInPlace;
    }

    Outcome throughUnnamedFile()
    {
#ifdef O_TMPFILE
        const int fd = ::openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_);
        if (fd < 0) {
            if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
                return Outcome::Unsupported;
            if (RefusesNewFile(errno))
                return refused(errno);
            FailOpen(errno, target_.path, shown_);
        }
        FileDescriptor file(fd);
        if (!keepOwnerAndMode(file.get()))
            return Outcome::WriteInPlace;
        fillAndSync(file.get());
        if (!target_.exists) {
            const int error = LinkUnnamed(file.get(), folder_.get(), leaf_.c_str());
            if (error == 0) {
                NameInFolder page(folder_.get(), leaf_);
                closeAndCheck(file);
                page.keep();
                syncFolder();
                return Outcome::Done;
            }
            if (error != EEXIST) // someone made the name meanwhile: replace it as below
                return linkFailed(error);
        }
        std::string name;
        int error = EEXIST;
        for (int attempt = 0; attempt < kTemporaryNameAttempts && error == EEXIST; ++attempt) {
            name = ShortTemporaryName();
            error = LinkUnnamed(file.get(), folder_.get(), name.c_str());
        }
        if (error != 0)
            return linkFailed(error);
        NameInFolder temporary(folder_.get(), name);
        closeAndCheck(file);
        return renameIntoPlace(temporary);
#else
        return Outcome::Unsupported;
#endif
    }

    Outcome linkFailed(int error)
    {
        // Neither way of naming an unnamed file is open to this process:
        // write the page again under a name of its own.
        if (error == ENOENT || error == EACCES || error == EPERM || error == EOPNOTSUPP)
            return Outcome::Unsupported;
        FailWrite(error, shown_);
    }

    Outcome throughNamedFile()
    {
        std::string name;
        int fd = -1;
        for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
            name = ShortTemporaryName();
            fd = ::openat(folder_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          mode_);
            if (fd < 0 && errno != EEXIST) {
                if (RefusesNewFile(errno))
                    return refused(errno);
                FailOpen(errno, target_.path, shown_);
            }
        }
        if (fd < 0)
            FailWrite(EEXIST, shown_);
        FileDescriptor file(fd);
        NameInFolder temporary(folder_.get(), name);
        if (!keepOwnerAndMode(file.get()))
            return Outcome::WriteInPlace;
        fillAndSync(file.get());
        closeAndCheck(file);
        return renameIntoPlace(temporary);
    }

    Outcome renameIntoPlace(NameInFolder &temporary)
    {
        if (::renameat(folder_.get(), temporary.c_str(), folder_.get(), leaf_.c_str()) != 0) {
            // A sticky folder refuses to replace someone else's file.
            if ((errno == EACCES || errno == EPERM) && page_)
                return refused(errno);
            FailWrite(errno, shown_);
        }
        temporary.keep();
        syncFolder();
        return Outcome::Done;
    }

    void inPlace()
    {
        if (!page_)
            FailOpen(refusal_, target_.path, shown_);
        WriteInPlace(page_.get(), pieces_, shown_);
        closeAndCheck(page_);
    }

    void fillAndSync(int fd)
    {
        WriteAllPieces(fd, pieces_, shown_);
        if (::fsync(fd) != 0)
            FailWrite(errno, shown_);
    }

    // Gives the new file the replaced page's owner, group and mode, before a
    // byte is written. False when the owner or the group cannot be kept: only
    // a privileged user may give a file away, and the owner only to a group
    // of their own. The file was made with the mode narrowed by the umask,
    // never wider than the page's.
    bool keepOwnerAndMode(int fd)
    {
        if (!target_.exists)
            return true;
        const struct stat &old = target_.status;
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0)
            return false;
        // After fchown, which clears set-id bits. On failure the narrower mode
        // stays, which gives no one more than before.
        [[maybe_unused]] const bool modeKept = ::fchmod(fd, mode_) == 0;
        return true;
    }

    void closeAndCheck(FileDescriptor &file)
    {
        if (const int error = file.close(); error != 0)
            FailWrite(error, shown_);
    }

    void syncFolder()
    {
        // A folder opened only to be entered cannot be forced; some file
        // systems cannot force folders at all.
        if (::fsync(folder_.get()) != 0 && errno != EBADF && errno != EINVAL)
            FailWrite(errno, shown_);
    }

    const fs::path &shown_;
    std::span<const std::string_view> pieces_;
    ResolvedPage target_;
    FileDescriptor page_;
    FileDescriptor folder_;
    std::string leaf_;
    mode_t mode_ = 0666; // a new file gets what the umask leaves of it, as any new file
    int refusal_ = 0;
};

} // namespace

void WriteFileSafely(const fs::path &target, std::span<const std::string_view> pieces)
{
    // An empty name names no file; the folder must not take the page's bytes.
    if (target.empty())
        throw FileError(reasons::kFileNotFound, target);
    Replacement(target, pieces).run();
}
