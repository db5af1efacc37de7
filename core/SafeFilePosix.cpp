// The durable replace on POSIX systems: a new file beside the page, forced to
// the disk and renamed over it.
#include "core/SafeFile.h"

#include "core/FileDescriptor.h"
#include "core/FileFailure.h"
#include "core/JishoError.h"
#include "core/TemporaryName.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

#ifdef IOV_MAX
constexpr std::size_t kMaxSlices = IOV_MAX;
#else
constexpr std::size_t kMaxSlices = 16; // the least any POSIX system allows
#endif

// As the kernel's own limit on links followed in one name.
constexpr int kMaxLinks = 40;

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

struct Target {
    fs::path path; // the file itself, links followed
    bool exists = false;
    struct stat status {};
};

// Follows links one by one, so that a link naming a file that does not exist
// yet leads to that file rather than being replaced itself.
Target ResolveLinks(const fs::path &name)
{
    Target target{name};
    for (int links = 0;; ++links) {
        if (::lstat(target.path.c_str(), &target.status) != 0) {
            if (errno != ENOENT)
                FailOpen(errno, target.path, name);
            return target; // a new file; a missing folder shows when it is created
        }
        if (!S_ISLNK(target.status.st_mode)) {
            target.exists = true;
            return target;
        }
        if (links == kMaxLinks)
            throw JishoError(jisho_message::kLinkLoop, name);
        std::error_code ec;
        const fs::path next = fs::read_symlink(target.path, ec);
        if (ec)
            FailOpen(ec.value(), target.path, name);
        target.path = target.path.parent_path() / next; // an absolute link replaces the folder
    }
}

bool RefusesNewFile(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

void WriteBatch(int fd, std::vector<iovec> &batch, const fs::path &shown)
{
    iovec *slice = batch.data();
    std::size_t left = batch.size();
    while (left > 0) {
        const ssize_t written = ::writev(fd, slice, static_cast<int>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            FailWrite(written < 0 ? errno : EIO, shown);
        auto done = static_cast<std::size_t>(written);
        while (left > 0 && done >= slice->iov_len) {
            done -= slice->iov_len;
            ++slice;
            --left;
        }
        if (left > 0) {
            slice->iov_base = static_cast<char *>(slice->iov_base) + done;
            slice->iov_len -= done;
        }
    }
}

// One gather write per batch of slices, never a copy of the bytes.
void WriteAll(int fd, std::span<const std::string_view> pieces, const fs::path &shown)
{
    std::vector<iovec> batch;
    batch.reserve(std::min(pieces.size(), kMaxSlices));
    auto next = pieces.begin();
    while (next != pieces.end()) {
        batch.clear();
        for (; next != pieces.end() && batch.size() < kMaxSlices; ++next)
            if (!next->empty())
                batch.push_back({const_cast<char *>(next->data()), next->size()});
        WriteBatch(fd, batch, shown);
    }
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
        : shown_(shown), pieces_(pieces), target_(ResolveLinks(shown))
    {
        if (target_.exists) {
            if (S_ISDIR(target_.status.st_mode))
                throw JishoError(jisho_message::kIsFolder, shown_);
            // A pipe or a device is no page to replace: opening one could wait
            // forever, and renaming over it would remove it.
            if (!S_ISREG(target_.status.st_mode))
                throw JishoError(jisho_message::kNotAFile, shown_);
            // Replacing a file needs no write access to it; ask for it anyway,
            // so a file the user protected stays protected. The same open file
            // is the way to write in place if the folder refuses the rest.
            const int fd = ::openat(AT_FDCWD, target_.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
            if (fd < 0)
                FailOpen(errno, target_.path, shown_);
            page_ = FileDescriptor(fd);
            mode_ = target_.status.st_mode & 07777;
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
        Outcome outcome = throughUnnamedFile();
        if (outcome == Outcome::Unsupported)
            outcome = throughNamedFile();
        if (outcome == Outcome::FolderRefused)
            inPlace();
    }

  private:
    enum class Outcome { Done, Unsupported, FolderRefused };

    Outcome refused(int error)
    {
        refusal_ = error;
        return Outcome::FolderRefused;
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

    // The file as a plain write leaves it: emptied, then written. A failure
    // or a crash from here on leaves a partial page.
    void inPlace()
    {
        if (!page_)
            FailOpen(refusal_, target_.path, shown_);
        if (::ftruncate(page_.get(), 0) != 0)
            FailWrite(errno, shown_);
        WriteAll(page_.get(), pieces_, shown_);
        if (::fsync(page_.get()) != 0)
            FailWrite(errno, shown_);
        closeAndCheck(page_);
    }

    void fillAndSync(int fd)
    {
        keepOwnerAndMode(fd);
        WriteAll(fd, pieces_, shown_);
        if (::fsync(fd) != 0)
            FailWrite(errno, shown_);
    }

    // The replaced page's owner, group and mode. The file was made with the
    // mode narrowed by the umask, never wider than this.
    void keepOwnerAndMode(int fd)
    {
        if (!target_.exists)
            return;
        const struct stat &old = target_.status;
        // Only a privileged user may give a file away, but the owner may still
        // keep the group; where neither is allowed, the file stays the writer's.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const bool ownerKept = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
                                                    ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
        }
        // After fchown, which clears set-id bits. On failure the narrower mode stays.
        [[maybe_unused]] const bool modeKept = ::fchmod(fd, mode_) == 0;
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
    Target target_;
    FileDescriptor page_;
    FileDescriptor folder_;
    std::string leaf_;
    mode_t mode_ = 0666; // a new file gets what the umask leaves of it, as any new file
    int refusal_ = 0;
};

} // namespace

void WriteFileSafely(const fs::path &target, std::span<const std::string_view> pieces)
{
    Replacement(target, pieces).run();
}

void WriteToStandardOutput(std::span<const std::string_view> pieces, const fs::path &shown)
{
    WriteAll(STDOUT_FILENO, pieces, shown);
}
