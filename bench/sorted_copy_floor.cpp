// The floor under any program that makes a sorted page from a word list: read
// the list, find its entry lines, sort the entries by the first eight bytes of
// their lines, and write every entry in that order (a sorted copy, no markup).
// Its memory is what the machine hands out cheaply, so the figure is the
// machine's and not this program's: 2 MiB-aligned regions advised for huge
// pages and sized from the file (grown in place for a pipe), 12-byte records
// sorted by their key with a radix sort, and one reused output buffer.
//
// Usage: sorted_copy_floor LIST > OUT     (LIST may be - for standard input)

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t n)
{
    return (n + kHugePage - 1) & ~(kHugePage - 1);
}

// Address space of `size` bytes starting on a 2 MiB boundary; pages are
// touched only as they are used.
struct Region {
    char *bytes = nullptr;
    std::size_t size = 0;

    explicit Region(std::size_t wanted)
    {
        size = RoundUp(std::max<std::size_t>(wanted, 1));
        void *raw =
            ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) {
            std::perror("mmap");
            std::exit(1);
        }
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
        if (aligned > start)
            ::munmap(raw, aligned - start);
        ::munmap(reinterpret_cast<void *>(aligned + size), kHugePage - (aligned - start));
        bytes = reinterpret_cast<char *>(aligned);
        ::madvise(bytes, size, MADV_HUGEPAGE);
    }
    ~Region() { ::munmap(bytes, size); }
    Region(const Region &) = delete;
    Region &operator=(const Region &) = delete;

    // Grows without copying where the system can move the mapping.
    void grow(std::size_t wanted)
    {
        const std::size_t bigger = RoundUp(wanted);
        void *moved = ::mremap(bytes, size, bigger, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) {
            std::perror("mremap");
            std::exit(1);
        }
        bytes = static_cast<char *>(moved);
        size = bigger;
        ::madvise(bytes, size, MADV_HUGEPAGE);
    }
};

#pragma pack(push, 4)
struct Record {
    std::uint64_t key; // the line's first eight bytes after "*", most significant first
    std::uint32_t entry;
};
#pragma pack(pop)
static_assert(sizeof(Record) == 12);

// Least significant byte first, skipping the bytes every key shares.
void RadixSort(Record *records, Record *scratch, std::size_t count)
{
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t b = 0; b < 8; ++b)
            ++counts[b][(records[i].key >> (8 * b)) & 0xFF];
    Record *from = records;
    Record *to = scratch;
    for (std::size_t b = 0; b < 8; ++b) {
        if (std::any_of(counts[b].begin(), counts[b].end(), [&](std::size_t c) { return c == count; }))
            continue;
        std::size_t at = 0;
        for (std::size_t &c : counts[b])
            at += std::exchange(c, at);
        for (std::size_t i = 0; i < count; ++i)
            to[counts[b][(from[i].key >> (8 * b)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != records)
        std::memcpy(records, from, count * sizeof(Record));
}

class Output {
  public:
    explicit Output(std::size_t size) : buffer_(size) {}
    ~Output() { flush(); }

    void put(const char *bytes, std::size_t n)
    {
        while (n > 0) {
            const std::size_t room = buffer_.size - used_;
            const std::size_t take = std::min(room, n);
            std::memcpy(buffer_.bytes + used_, bytes, take);
            used_ += take;
            bytes += take;
            n -= take;
            if (used_ == buffer_.size)
                flush();
        }
    }

    void flush()
    {
        for (std::size_t at = 0; at < used_;) {
            const ssize_t n = ::write(STDOUT_FILENO, buffer_.bytes + at, used_ - at);
            if (n <= 0) {
                std::perror("write");
                std::exit(1);
            }
            at += static_cast<std::size_t>(n);
        }
        used_ = 0;
    }

  private:
    Region buffer_;
    std::size_t used_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sorted_copy_floor LIST > OUT\n");
        return 2;
    }
    const bool standardInput = std::string_view(argv[1]) == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const bool sized = S_ISREG(status.st_mode);
    Region input(sized ? static_cast<std::size_t>(status.st_size) + 1 : kHugePage);
    std::size_t filled = 0;
    for (;;) {
        if (filled == input.size)
            input.grow(input.size * 2);
        const ssize_t n = ::read(fd, input.bytes + filled, input.size - filled);
        if (n < 0) {
            std::perror("read");
            return 1;
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }

    // An entry line is at least "*\n": at most one entry in two bytes.
    const std::size_t most = filled / 2 + 1;
    Region starts(most * sizeof(std::uint64_t));
    Region records(most * sizeof(Record));
    auto *start = reinterpret_cast<std::uint64_t *>(starts.bytes);
    auto *record = reinterpret_cast<Record *>(records.bytes);
    std::size_t count = 0;
    const char *const begin = input.bytes;
    const char *const end = begin + filled;
    for (const char *line = begin; line < end;) {
        if (*line == '*') {
            std::uint64_t key = 0;
            std::memcpy(&key, line + 1, std::min<std::size_t>(8, static_cast<std::size_t>(end - line - 1)));
            if constexpr (std::endian::native == std::endian::little)
                key = __builtin_bswap64(key);
            start[count] = static_cast<std::uint64_t>(line - begin);
            record[count] = {key, static_cast<std::uint32_t>(count)};
            ++count;
        }
        const void *lf = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        line = lf ? static_cast<const char *>(lf) + 1 : end;
    }
    {
        Region scratch(count * sizeof(Record));
        RadixSort(record, reinterpret_cast<Record *>(scratch.bytes), count);
    }

    Output out(kHugePage);
    out.put(begin, count ? start[0] : filled); // what stands before the first entry
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t e = record[i].entry;
        const std::uint64_t to = e + 1 < count ? start[e + 1] : filled;
        out.put(begin + start[e], to - start[e]);
    }
    return 0;
}
