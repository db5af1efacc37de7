// The page written in place on nearly full disks of the file systems that
// count space in their own ways: ext2 (no reserve, indirect blocks), ext4,
// btrfs (copy on write: a reserve over written bytes keeps nothing) and
// tmpfs. A page the disk cannot hold fails before the earlier page is
// touched. Each case mounts a small image in a mount namespace of its own,
// as root, and skips where that cannot be done.
#include "core/FileError.h"
#include "core/page/PageWriter.h"

#include "ChildProcess.h"
#include "Kept.h"
#include "PrivateDisk.h"
#include "ReasonNames.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct NearlyFullCase {
    const char *name;
    const char *fileSystem;
    unsigned diskKiB;
    std::size_t earlier;  // bytes of the earlier page
    std::size_t newBody;  // bytes of the new page's one entry
    std::size_t freeLeft; // bytes left free once the earlier page is there
    const char *reason;   // nullptr: the page is written
};

void PrintTo(const NearlyFullCase &c, std::ostream *os)
{
    *os << c.name;
}

// Fills the disk to the end, reserving where the file system can and writing
// where it cannot, then gives back `freeLeft` bytes.
bool fillDisk(const fs::path &disk, std::size_t freeLeft)
{
    const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const std::string chunk(64 * 1024, 'f');
    off_t size = 0;
    bool reserves = true;
    for (off_t step = 1 << 20; step >= 4096;) {
        if (reserves && ::fallocate(fd, 0, size, step) == 0) {
            size += step;
            continue;
        }
        if (reserves && errno == EOPNOTSUPP)
            reserves = false;
        if (reserves) {
            step /= 2;
            continue;
        }
        const ssize_t n =
            ::write(fd, chunk.data(), std::min<std::size_t>(chunk.size(), static_cast<std::size_t>(step)));
        if (n > 0)
            size += n;
        else
            step /= 2;
    }
    const off_t left = static_cast<off_t>(freeLeft);
    const bool done =
        ::ftruncate(fd, size > left ? size - left : 0) == 0 && ::fsync(fd) == 0 && ::syncfs(fd) == 0;
    ::close(fd);
    return done;
}

class NearlyFullDiskTest : public testing::TestWithParam<NearlyFullCase> {};

TEST_P(NearlyFullDiskTest, FailsBeforeTouchingTheEarlierPage)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a disk image needs root";
    const NearlyFullCase &c = GetParam();
    TempDir dir;
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    const std::string earlier(c.earlier, 'e');
    Entry entry;
    entry.body = kept(std::string(c.newBody, 'n'));
    const std::string page =
        PageHtml(std::span<const Entry>(&entry, 1), TagSettings{}, TextEncoding::ShiftJis);

    const std::string report = inChild([&] {
        if (std::string why = mountImageDisk(dir / "disk.img", disk, c.fileSystem, c.diskKiB); !why.empty())
            return "skip: " + why;
        const fs::path target = disk / "pages" / "page.html";
        fs::create_directory(disk / "pages");
        writeBytes(target, earlier);
        // The user's page in a folder where they may make no file: written in place.
        if (::chown(target.c_str(), kNobody, kNobody) != 0 || ::chmod((disk / "pages").c_str(), 0555) != 0 ||
            !fillDisk(disk, c.freeLeft)) {
            unmountDisk(disk);
            return std::string("skip: cannot stage the disk");
        }
        const std::string outcome = inChild([&] {
            if (std::string skip = dropPrivileges(); !skip.empty())
                return skip;
            WritePage(target, WordList({entry}, nullptr), TagSettings{});
            return std::string("ok");
        });
        const std::string after = readBytes(target);
        unmountDisk(disk);
        return outcome + "|" + (after == earlier ? "earlier" : after == page ? "new" : "mixed");
    });
    if (report.starts_with("skip: "))
        GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, c.reason ? std::string(c.reason) + "|earlier" : "ok|new");
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, NearlyFullDiskTest,
    testing::Values(
        // About 198 free blocks of 1 KiB hold the 202 data blocks of the new
        // page over the 4 of the earlier one, but not the indirect block
        // that finds them: counting data blocks alone, the write stopped
        // part-way with the earlier page gone.
        NearlyFullCase{"Ext2CountsItsIndirectBlocks", "ext2", 2048, 4000, 206000, 197 * 1024,
                       ReasonName(Reason::DiskFull)},
        NearlyFullCase{"Ext2WritesWhatFits", "ext2", 2048, 4000, 100000, 200 * 1024, nullptr},
        NearlyFullCase{"Ext4", "ext4", 8192, 4000, 400000, 256 * 1024, ReasonName(Reason::DiskFull)},
        // Over its own 4 MB the new page needs 4 MB more, which 2 MB free cannot give.
        NearlyFullCase{"BtrfsCopiesOnWrite", "btrfs", 16384, 4000000, 4000000, 2000000,
                       ReasonName(Reason::DiskFull)},
        NearlyFullCase{"BtrfsWritesWhatFits", "btrfs", 16384, 1000000, 1000000, 4000000, nullptr},
        NearlyFullCase{"Tmpfs", "tmpfs", 1024, 4000, 400000, 256 * 1024, ReasonName(Reason::DiskFull)}),
    [](const testing::TestParamInfo<NearlyFullCase> &info) { return info.param.name; });

} // namespace
