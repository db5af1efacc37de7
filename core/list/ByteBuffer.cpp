/*
 * Manages a growable block of raw bytes that lives on the heap while small and, on systems with
 * page mapping, in its own 2 MiB aligned mapping once a request reaches the mapping threshold.
 * Growing moves the contents across, by remapping pages where the system can and by copying
 * otherwise; trimming hands unused tail pages back. The flag mapped_ records which kind of block
 * is held, and release() relies on it to free the block the matching way.
 */
#include "core/list/ByteBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define QUOLMA_PAGE_MAPPING 1
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a huge page would cost more memory than its faults save.
constexpr std::size_t kMapFrom = ByteBuffer::kMappedFrom;

#ifdef QUOLMA_PAGE_MAPPING
std::size_t RoundUp(std::size_t size, std::size_t unit)
{
    // Refuses sizes where the addition below would wrap round to a small result. With a 2 MiB
    // unit, 5 MiB becomes 6 MiB and 6 MiB stays as it is.
    if (size > SIZE_MAX - unit)
        throw std::bad_alloc();
    return (size + unit - 1) / unit * unit;
}

void AdviseMapping([[maybe_unused]] char *start, [[maybe_unused]] std::size_t size) noexcept
{
#ifdef MADV_HUGEPAGE
    // Only advice: where the system has no huge pages, plain pages serve.
    ::madvise(start, size, MADV_HUGEPAGE);
#endif
}

// `size` bytes, a multiple of kHugePage, starting at a multiple of kHugePage.
char *MapAligned(std::size_t size)
{
    // One huge page extra guarantees an aligned start within the span. For 2 MiB mapped at 3 MiB,
    // the span ends at 7 MiB: the block kept is 4 to 6 MiB, and 1 MiB is unmapped on either side.
    const std::size_t span = size + kHugePage;
    void *mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + span - (aligned + size); tail > 0)
        ::munmap(reinterpret_cast<void *>(aligned + size), tail);
    char *data = reinterpret_cast<char *>(aligned);
    AdviseMapping(data, size);
    return data;
}
#endif

} // namespace

void AdviseHugePages([[maybe_unused]] void *start, [[maybe_unused]] std::size_t size) noexcept
{
#ifdef QUOLMA_PAGE_MAPPING
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    // The start is rounded up and the end down, so that just whole huge pages inside the range are
    // advised: 6 MiB from address 3 MiB gives 4 to 8 MiB. A 2 MiB range from 1 MiB holds none, and
    // first equals end.
    const std::uintptr_t first = (from + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    const std::uintptr_t end = (from + size) & ~(std::uintptr_t{kHugePage} - 1);
    if (start && size >= kHugePage && end > first)
        AdviseMapping(reinterpret_cast<char *>(first), end - first);
#endif
}

ByteBuffer::~ByteBuffer()
{
    release();
}

ByteBuffer::ByteBuffer(ByteBuffer &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false))
{
}

ByteBuffer &ByteBuffer::operator=(ByteBuffer &&other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

void ByteBuffer::grow(std::size_t capacity, std::size_t used)
{
    if (capacity <= capacity_)
        return;
    // Keeps the copies below from reading past the old block.
    used = std::min(used, capacity_);
#ifdef QUOLMA_PAGE_MAPPING
    if (capacity >= kMapFrom) {
        capacity = RoundUp(capacity, kHugePage);
#if defined(MREMAP_MAYMOVE) && defined(MREMAP_FIXED)
        if (mapped_) {
            // The system moves the pages themselves: nothing is copied. Where
            // the room cannot grow where it stands, it moves onto room mapped
            // 2 MiB aligned, so that its huge pages stay whole.
            void *moved = ::mremap(data_, capacity_, capacity, 0);
            if (moved == MAP_FAILED) {
                // If this throws, the members still describe the old mapping, which the failed
                // attempt to grow in place left alone.
                char *target = MapAligned(capacity);
                moved = ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE | MREMAP_FIXED, target);
                if (moved == MAP_FAILED) {
                    ::munmap(target, capacity);
                    throw std::bad_alloc();
                }
            }
            data_ = static_cast<char *>(moved);
            capacity_ = capacity;
            AdviseMapping(data_, capacity_);
            return;
        }
#endif
        char *fresh = MapAligned(capacity);
        if (used > 0)
            std::memcpy(fresh, data_, used);
        // Comes after the copy, which reads the old block, and before the new values are set,
        // because it clears all three members.
        release();
        data_ = fresh;
        capacity_ = capacity;
        mapped_ = true;
        return;
    }
#endif
    char *fresh = static_cast<char *>(::operator new(capacity));
    if (used > 0)
        std::memcpy(fresh, data_, used);
    // The old block may be a mapping that trim() cut below the threshold; release() unmaps it and
    // clears mapped_, as the new heap block needs.
    release();
    data_ = fresh;
    capacity_ = capacity;
}

void ByteBuffer::trim([[maybe_unused]] std::size_t used) noexcept
{
#ifdef QUOLMA_PAGE_MAPPING
    if (!mapped_)
        return;
    // To the system's page, not the huge page: a huge page cut short gives
    // back what lies past its cut.
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // At least one page stays even when `used` is 0, so data_ remains a valid mapping that can
    // grow again.
    const std::size_t keep = std::max(RoundUp(used, page), page);
    if (keep < capacity_) {
        ::munmap(data_ + keep, capacity_ - keep);
        capacity_ = keep;
    }
#endif
}

void ByteBuffer::release() noexcept
{
    if (!data_)
        return;
#ifdef QUOLMA_PAGE_MAPPING
    if (mapped_)
        ::munmap(data_, capacity_);
    else
#endif
        ::operator delete(data_);
    data_ = nullptr;
    capacity_ = 0;
    mapped_ = false;
}
