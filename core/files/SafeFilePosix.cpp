// The durable replace on POSIX systems: a new file beside the page, forced to
// the disk and renamed over it; in place where a rename would lose something.
#include "core/files/SafeFile.h"

#include "core/FileError.h"
#include "core/files/FileAttributes.h"
#include "core/files/FileDescriptor.h"
#include "core/files/FileFailure.h"
#include "core/files/FileLock.h"
#include "core/files/GatherWrite.h"
#include "core/files/InPlaceWrite.h"
#include "core/files/PagePath.h"
#include "core/files/SizeLimit.h"
#include "core/files/TemporaryName.h"
#include "core/files/WorkFile.h"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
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
    Replacement(const fs::path &shown, const FileContent &content)
        : shown_(shown), content_(content), place_(FindPage(shown))
    {
        // As the kernel's protected-regular rule at its strictest: any folder
        // another user may write in, not only sticky ones anyone may.
        shared_ = OthersMayWrite(place_.folderStatus);
        everyone_ = (place_.folderStatus.st_mode & S_IWOTH) != 0;
        if (place_.exists) {
            refuseUnfitPage(place_.status);
            openPage();
        }
        openFolder();
    }

    void run()
    {
        // Whoever holds the page locked is waited for, on both ways of
        // writing it; the lock is held until the new page has its name.
        if (page_)
            lockPage();
        if (place_.exists && place_.status.st_nlink > 1) {
            // A page with other names keeps them only if its own bytes change;
            // but in a shared folder the other name may be anyone's file,
            // linked there to have it written: that page is only replaced.
            if (!shared_)
                return inPlace();
            mayWriteInPlace_ = false;
        }
        Outcome outcome = throughUnnamedFile();
        if (outcome == Outcome::Unsupported)
            outcome = throughNamedFile();
        if (outcome == Outcome::WriteInPlace)
            inPlace();
    }

  private:
    // WriteInPlace: the folder refused a new file or the rename, or a new file
    // could not take the page's owner, group and attributes.
    enum class Outcome { Done, Unsupported, WriteInPlace };

    // What no page may be, checked on what was looked at and again on what
    // was opened.
    void refuseUnfitPage(const struct stat &status) const
    {
        if (S_ISDIR(status.st_mode))
            throw FileError(Reason::IsFolder, shown_);
        // A pipe or a device is no page to replace: opening one could wait
        // forever, and renaming over it would remove it.
        if (!S_ISREG(status.st_mode))
            throw FileError(Reason::NotAFile, shown_);
        // The kernel's protected-regular rule, whatever the system's setting:
        // in a shared folder a file is written only if it is the caller's or
        // the folder owner's, as anyone could have made it there to catch
        // the page.
        if (shared_ && status.st_uid != ::geteuid() && status.st_uid != place_.folderStatus.st_uid)
            throw FileError(everyone_ ? Reason::OthersFileInSharedFolder : Reason::OthersFileInGroupFolder,
                            shown_);
    }

    void lockPage()
    {
        int error = 0;
        switch (LockWithinWait(page_.get(), error)) {
        case LockOutcome::Locked:
            pageLock_ = HeldLock(page_.get());
            return;
        case LockOutcome::NoLocks:
            return;
        case LockOutcome::Held:
            throw FileError(Reason::PageInUse, shown_);
        case LockOutcome::Failed:
            FailWrite(error, shown_);
        }
    }

    // Replacing a file needs no write access to it; ask for it anyway, so a
    // file the user protected stays protected. The same open file is the way
    // to write in place. The page is not followed if it has become a link.
    void openPage()
    {
        const int fd = ::openat(place_.folder.get(), place_.leaf.c_str(),
                                O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0);
        if (fd < 0) {
            struct stat now {};
            if (errno == ELOOP &&
                ::fstatat(place_.folder.get(), place_.leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(now.st_mode))
                throw FileError(Reason::ReplacedByLink, shown_);
            FailOpen(errno, pagePath(), shown_);
        }
        page_ = FileDescriptor(fd);
        // What was opened, not what was looked at before.
        if (::fstat(page_.get(), &place_.status) != 0)
            FailOpen(errno, pagePath(), shown_);
        refuseUnfitPage(place_.status);
        // Opened without waiting, for a pipe put there meanwhile; a page is
        // written as any file.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        mode_ = place_.status.st_mode & 07777;
    }

    // The folder found by the walk, opened again so that it can be forced
    // to the disk; a folder the user may enter but not list stays as found.
    void openFolder()
    {
        const int fd = ::openat(place_.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (fd >= 0)
            place_.folder = FileDescriptor(fd);
    }

    // The page's name for messages that judge by the path.
    fs::path pagePath() const { return shown_.parent_path() / place_.leaf; }

    Outcome refused(int error)
    {
        refusal_ = error;
        return Outcome::WriteInPlace;
    }

    Outcome throughUnnamedFile()
    {
#ifdef O_TMPFILE
        const int fd = ::openat(folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_);
        if (fd < 0) {
            if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
                return Outcome::Unsupported;
            if (RefusesNewFile(errno))
                return refused(errno);
            FailOpen(errno, pagePath(), shown_);
        }
        FileDescriptor file(fd);
        if (!keepOwnerModeAndAttributes(file.get()))
            return Outcome::WriteInPlace;
        fillAndSync(file.get());
        // Locked before it has a name, as a named work file is, so that no
        // writer tidying the folder takes it for an abandoned one; a second
        // descriptor keeps the lock after the file is closed.
        FileDescriptor lock(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
        if (lock && ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
            lock = FileDescriptor();
        if (!place_.exists) {
            const int error = LinkUnnamed(file.get(), folder(), place_.leaf.c_str());
            if (error == 0) {
                NameInFolder page(folder(), place_.leaf);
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
            error = LinkUnnamed(file.get(), folder(), name.c_str());
        }
        if (error != 0)
            return linkFailed(error);
        NameInFolder temporary(folder(), name);
        closeAndCheck(file);
        if (!renameIntoPlace(temporary.c_str()))
            return Outcome::WriteInPlace;
        temporary.keep();
        syncFolder();
        return Outcome::Done;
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
        // Work files of this user's earlier writes that were killed outright.
        RemoveStaleWorkFiles(folder());
        int error = 0;
        WorkFile file = WorkFile::create(folder(), error);
        if (!file) {
            if (RefusesNewFile(error))
                return refused(error);
            if (error == EWOULDBLOCK)
                throw FileError(Reason::WorkFileInUse, shown_);
            if (error == EEXIST)
                FailWrite(error, shown_);
            FailOpen(error, pagePath(), shown_);
        }
        // Made for the caller alone, so that no one else could open and lock
        // it before its writer did; now it takes the page's mode.
        if (!place_.exists)
            ::fchmod(file.fd(), NewFileMode());
        if (!keepOwnerModeAndAttributes(file.fd()))
            return Outcome::WriteInPlace;
        fillAndSync(file.fd());
        if (const int closeError = file.closeForWriting(); closeError != 0)
            FailWrite(closeError, shown_);
        if (!renameIntoPlace(file.name().c_str()))
            return Outcome::WriteInPlace;
        file.renamed();
        syncFolder();
        return Outcome::Done;
    }

    // False where the folder refuses the rename, as a sticky folder does for
    // someone else's file.
    bool renameIntoPlace(const char *temporary)
    {
        if (::renameat(folder(), temporary, folder(), place_.leaf.c_str()) != 0) {
            if ((errno == EACCES || errno == EPERM) && page_) {
                refusal_ = errno;
                return false;
            }
            FailWrite(errno, shown_);
        }
        return true;
    }

    void inPlace()
    {
        if (!mayWriteInPlace_)
            throw FileError(everyone_ ? Reason::SharedFileWithOtherNames
                                      : Reason::SharedFileWithOtherNamesInGroupFolder,
                            shown_);
        if (!page_)
            FailOpen(refusal_, pagePath(), shown_);
        WriteInPlace(page_.get(), content_, shown_);
        closeAndCheck(page_);
    }

    void fillAndSync(int fd)
    {
        content_.send([&](std::span<const std::string_view> part) { WriteAllPieces(fd, part, shown_); });
        if (::fsync(fd) != 0)
            FailWrite(errno, shown_);
    }

    // Gives the new file the replaced page's owner, group, mode and extended
    // attributes (its ACL among them), before a byte is written. False when
    // any cannot be kept: only a privileged user may give a file away, and
    // the owner only to a group of their own; a file system may take no
    // attributes. The file was made with the mode narrowed by the umask,
    // never wider than the page's.
    bool keepOwnerModeAndAttributes(int fd)
    {
        if (!place_.exists)
            return true;
        const struct stat &old = place_.status;
        // Judged by what the new file got, not by who made it: a folder with
        // the set-group-ID bit gives its own group to every new file.
        struct stat made {};
        if (::fstat(fd, &made) != 0)
            return false;
        if ((old.st_uid != made.st_uid || old.st_gid != made.st_gid) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0)
            return false;
        // After fchown, which clears set-id bits. On failure the narrower mode
        // stays, which gives no one more than before.
        [[maybe_unused]] const bool modeKept = ::fchmod(fd, mode_) == 0;
        // After the mode, which an ACL's mask then matches again.
        return CarryExtendedAttributes(page_.get(), fd);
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
        if (::fsync(folder()) != 0 && errno != EBADF && errno != EINVAL)
            FailWrite(errno, shown_);
    }

    int folder() const
    {
        return place_.folder.get();
    }

    const fs::path &shown_;
    const FileContent &content_;
    PagePlace place_;
    bool shared_ = false;   // users other than the folder's owner may write in it
    bool everyone_ = false; // and anyone may
    bool mayWriteInPlace_ = true;
    FileDescriptor page_;
    HeldLock pageLock_;  // released before page_ is closed
    mode_t mode_ = 0666; // a new file gets what the umask leaves of it, as any new file
    int refusal_ = 0;
};

} // namespace

void WriteFileSafely(const fs::path &target, const FileContent &content)
{
    // An empty name names no file; the folder must not take the page's bytes.
    if (target.empty())
        throw FileError(Reason::FileNotFound, target);
    RefuseBeyondSizeLimit(content.size, target);
    Replacement(target, content).run();
}
