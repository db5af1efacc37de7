// The least work any program does that makes a sorted page from a word list
// held in memory, to time beside cat: read the list into fresh memory
// (aligned and advised for huge pages, as the product's load is), find each
// entry line, and write the bytes back out as they are. With --sort it also
// sorts each entry line's first eight bytes, a far smaller sort than the
// product's. No fields, no keys, no page markup: what a real pipeline costs
// beyond this is its own work.
//
// Usage: read_floor [--sort] LIST > OUT

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const bool sort = argc == 3 && std::string_view(argv[1]) == "--sort";
    if (argc != (sort ? 3 : 2)) {
        std::fprintf(stderr, "usage: read_floor [--sort] LIST > OUT\n");
        return 2;
    }
    const int fd = ::open(argv[argc - 1], O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        std::perror(argv[argc - 1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t room = (size + kHugePage) & ~(kHugePage - 1);
    char *bytes = static_cast<char *>(std::aligned_alloc(kHugePage, room));
    ::madvise(bytes, room, MADV_HUGEPAGE);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(fd, bytes + filled, size - filled);
        if (n <= 0)
            break;
        filled += static_cast<std::size_t>(n);
    }

    std::vector<std::pair<std::uint64_t, std::uint32_t>> lines;
    const char *p = bytes;
    const char *end = bytes + filled;
    while (p < end) {
        if (*p == '*' && end - p > 8) {
            std::uint64_t prefix = 0;
            std::memcpy(&prefix, p + 1, 8);
            if constexpr (std::endian::native == std::endian::little)
                prefix = __builtin_bswap64(prefix);
            lines.emplace_back(prefix, static_cast<std::uint32_t>(lines.size()));
        }
        const void *lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (lf == nullptr)
            break;
        p = static_cast<const char *>(lf) + 1;
    }
    if (sort)
        std::sort(lines.begin(), lines.end());

    for (std::size_t at = 0; at < filled;) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes + at, filled - at);
        if (n <= 0)
            return 1;
        at += static_cast<std::size_t>(n);
    }
    std::fprintf(stderr, "%zu entry lines\n", lines.size());
    std::free(bytes);
    return 0;
}
