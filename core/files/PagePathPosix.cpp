#include "core/files/PagePath.h"

#include "core/FileError.h"
#include "core/files/FileFailure.h"

#include <cerrno>
#include <deque>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// As the kernel's own limit on links followed in one name.
constexpr int kMaxLinks = 40;

#ifdef O_PATH
constexpr int kLookOnly = O_PATH;
#else
constexpr int kLookOnly = O_RDONLY;
#endif

// The parts of a name, in order; empty parts (repeated slashes) dropped.
void PushParts(std::string_view text, std::deque<std::string> &parts)
{
    std::vector<std::string> found;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t to = std::min(text.find('/', from), text.size());
        if (to > from)
            found.emplace_back(text.substr(from, to - from));
        from = to + 1;
    }
    parts.insert(parts.begin(), found.begin(), found.end());
}

class Walk {
  public:
    explicit Walk(const fs::path &name) : name_(name) {}

    PagePlace run()
    {
        const std::string &text = name_.native();
        PushParts(text, parts_);
        openStart(!text.empty() && text.front() == '/');
        // A name that ends in a slash or in "." or ".." names a folder.
        if (parts_.empty() || text.back() == '/')
            parts_.push_back(".");
        while (parts_.size() > 1 || isLink(parts_.front()))
            step();
        PagePlace place;
        place.leaf = parts_.front();
        place.folderStatus = folderStatus_;
        place.folder = std::move(folder_);
        // The page itself, not followed: the writer opens it with O_NOFOLLOW
        // and judges what it opened.
        if (::fstatat(place.folder.get(), place.leaf.c_str(), &place.status, AT_SYMLINK_NOFOLLOW) == 0)
            place.exists = true;
        else if (errno != ENOENT)
            fail(errno);
        return place;
    }

  private:
    void openStart(bool fromRoot)
    {
        const int fd = ::openat(AT_FDCWD, fromRoot ? "/" : ".", kLookOnly | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            fail(errno);
        enter(FileDescriptor(fd));
    }

    void enter(FileDescriptor folder)
    {
        folder_ = std::move(folder);
        if (::fstat(folder_.get(), &folderStatus_) != 0)
            fail(errno);
    }

    // Whether `part` of the current folder is a link, which is then followed
    // next; a missing part is none.
    bool isLink(const std::string &part)
    {
        if (part == "." || part == "..")
            return false;
        struct stat status {};
        if (::fstatat(folder_.get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return false;
            fail(errno);
        }
        return S_ISLNK(status.st_mode);
    }

    void step()
    {
        const std::string part = parts_.front();
        parts_.pop_front();
        // Opened without following, then looked at through what was opened:
        // a part swapped meanwhile is seen as what it has become.
        const int fd = ::openat(folder_.get(), part.c_str(), kLookOnly | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            fail(errno);
        FileDescriptor opened(fd);
        struct stat status {};
        if (::fstat(opened.get(), &status) != 0)
            fail(errno);
        if (S_ISDIR(status.st_mode))
            return enter(std::move(opened));
        if (!S_ISLNK(status.st_mode)) // a file cannot hold the rest of the name
            throw FileError(Reason::FolderNotFound, name_);
        follow(opened.get(), part, status);
    }

    void follow(int link, [[maybe_unused]] const std::string &part, const struct stat &status)
    {
        if (++links_ > kMaxLinks)
            throw FileError(Reason::LinkLoop, name_);
        // The kernel's protected-symlinks rule, applied whatever the system's
        // setting says: the writer follows the links itself, so the kernel
        // never sees them.
        if (IsSharedFolder(folderStatus_) && status.st_uid != ::geteuid() &&
            status.st_uid != folderStatus_.st_uid)
            throw FileError(Reason::UntrustedLink, name_);
        std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 256) + 1, '\0');
        ssize_t length;
#ifdef O_PATH
        length = ::readlinkat(link, "", target.data(), target.size());
#else
        (void)link;
        length = ::readlinkat(folder_.get(), part.c_str(), target.data(), target.size());
#endif
        if (length < 0)
            fail(errno);
        if (static_cast<std::size_t>(length) == target.size()) // grew since it was looked at
            fail(EAGAIN);
        target.resize(static_cast<std::size_t>(length));
        if (target.empty())
            throw FileError(Reason::FileNotFound, name_);
        PushParts(target, parts_);
        if (target.front() == '/')
            openStart(true);
        if (parts_.empty()) // a link to the root
            parts_.push_back(".");
    }

    // A part missing on the way, or a file where a folder should be, is a
    // missing folder; the leaf itself may be missing.
    [[noreturn]] void fail(int error) const
    {
        if (error == ENOENT || error == ENOTDIR)
            throw FileError(Reason::FolderNotFound, name_);
        FailOpen(error, {}, name_);
    }

    const fs::path &name_;
    std::deque<std::string> parts_;
    FileDescriptor folder_;
    struct stat folderStatus_ {};
    int links_ = 0;
};

} // namespace

bool IsSharedFolder(const struct stat &folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

bool OthersMayWrite(const struct stat &folder)
{
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

PagePlace FindPage(const fs::path &name)
{
    return Walk(name).run();
}
