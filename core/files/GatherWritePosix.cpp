/*
 * Groups the pieces into batches of slices and repeats writev on each batch until all its bytes
 * are out. The slices point into the caller's memory, which must stay unchanged until the call
 * returns. Interrupts and full pipes are waited out; other errors end in FailWrite, with the
 * earlier bytes already written.
 */
#include "core/files/GatherWrite.h"
#include "core/files/SizeLimit.h"

#include "core/files/FileFailure.h"
#include "core/files/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

#ifdef IOV_MAX
constexpr std::size_t kMaxSlices = IOV_MAX;
#else
constexpr std::size_t kMaxSlices = 16; // the least any POSIX system allows
#endif

// Whoever started us may have left the descriptor non-blocking; a full pipe
// then says EAGAIN instead of waiting for its reader.
void WaitUntilWritable(int fd, const fs::path &shown)
{
    pollfd waiting{fd, POLLOUT, 0};
    // No time limit. A reader that has gone also ends the wait, and the next writev then reports
    // the error.
    while (::poll(&waiting, 1, -1) < 0)
        if (errno != EINTR)
            FailWrite(errno, shown);
}

void WriteBatch(int fd, std::vector<iovec> &batch, const fs::path &shown)
{
    iovec *slice = batch.data();
    std::size_t left = batch.size();
    while (left > 0) {
        const ssize_t written = ::writev(fd, slice, static_cast<int>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitUntilWritable(fd, shown);
            continue;
        }
        // Nothing written while bytes are left would repeat forever, so it counts as an I/O error.
        if (written <= 0)
            FailWrite(written < 0 ? errno : EIO, shown);
        auto done = static_cast<std::size_t>(written);
        // Drops the slices written whole, then trims the one cut part-way: with slices of 3, 5 and
        // 4 bytes and 6 written, the first goes and the second keeps its last 2.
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

} // namespace

void WriteAllPieces(int fd, std::span<const std::string_view> pieces, const fs::path &shown)
{
    std::vector<iovec> batch;
    batch.reserve(std::min(pieces.size(), kMaxSlices));
    auto next = pieces.begin();
    while (next != pieces.end()) {
        batch.clear();
        // Empty pieces are left out: a batch of nothing else would make writev return 0, which
        // WriteBatch takes for a failure.
        for (; next != pieces.end() && batch.size() < kMaxSlices; ++next)
            if (!next->empty())
                batch.push_back({const_cast<char *>(next->data()), next->size()});
        WriteBatch(fd, batch, shown);
    }
}

std::size_t TotalSize(std::span<const std::string_view> pieces)
{
    std::size_t size = 0;
    for (std::string_view piece : pieces)
        size += piece.size();
    return size;
}

void WriteToStandardOutput(std::span<const std::string_view> pieces, const fs::path &shown)
{
    // A file past the file-size limit fails as a full disk does, not with
    // the program ended part-way.
    FailWritesBeyondSizeLimit();
    WriteAllPieces(STDOUT_FILENO, pieces, shown);
}
