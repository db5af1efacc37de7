#include "core/PageLinks.h"

#include "core/FileError.h"
#include "core/FileFailure.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// As the kernel's own limit on links followed in one name.
constexpr int kMaxLinks = 40;

// The kernel's protected-symlinks rule, applied whatever the system's setting
// says: the writer follows the links itself, so the kernel never sees them.
void RefuseLinkPlantedByOthers(const fs::path &link, const struct stat &linkStatus, const fs::path &name)
{
    fs::path folder = link.parent_path();
    if (folder.empty())
        folder = ".";
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0)
        FailOpen(errno, link, name);
    const bool shared = (folderStatus.st_mode & S_ISVTX) != 0 && (folderStatus.st_mode & S_IWOTH) != 0;
    if (shared && linkStatus.st_uid != ::geteuid() && linkStatus.st_uid != folderStatus.st_uid)
        throw FileError(reasons::kUntrustedLink, name);
}

} // namespace

ResolvedPage ResolvePageLinks(const fs::path &name)
{
    ResolvedPage page{name};
    for (int links = 0;; ++links) {
        if (::lstat(page.path.c_str(), &page.status) != 0) {
            if (errno != ENOENT)
                FailOpen(errno, page.path, name);
            return page; // a new file; a missing folder shows when it is created
        }
        if (!S_ISLNK(page.status.st_mode)) {
            page.exists = true;
            return page;
        }
        if (links == kMaxLinks)
            throw FileError(reasons::kLinkLoop, name);
        RefuseLinkPlantedByOthers(page.path, page.status, name);
        std::error_code ec;
        const fs::path next = fs::read_symlink(page.path, ec);
        if (ec)
            FailOpen(ec.value(), page.path, name);
        page.path = page.path.parent_path() / next; // an absolute link replaces the folder
    }
}
