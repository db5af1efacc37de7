/*
 * Populates the whole pages inside a string's buffer where the system offers MADV_POPULATE_WRITE,
 * leaving its length and contents alone.
 */
#include "core/Prefault.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void prefault([[maybe_unused]] std::string &reserved)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::size_t kWorthIt = std::size_t{1} << 16;
    if (reserved.capacity() < kWorthIt)
        return;
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(reserved.data());
    // Rounded inward, as madvise needs a page-aligned start: with 4096-byte pages, start 4100 and
    // capacity 70000 give 8192 to 73728, 16 pages.
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t last = (start + reserved.capacity()) & ~(page - 1);
    // Only advice: where the kernel is older or says no, pages come as faults.
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
#endif
}
