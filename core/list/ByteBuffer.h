#pragma once

#include <cstddef>

// Room for a whole input, or for a table (HugeTable), grown as it arrives.
// Large room is 2 MiB aligned, stays so as it grows (its pages move, nothing is
// copied), and asks for huge pages where the system offers them, so that
// filling it costs a few page faults instead of one per 4 KiB; small room, and
// systems without such memory, take plain memory. Raises std::bad_alloc when
// memory is short.
//
// One of the places where the core talks to the operating system directly.
class ByteBuffer {
  public:
    // Room of this size or more is mapped 2 MiB aligned where the system can.
    static constexpr std::size_t kMappedFrom = std::size_t{4} << 20;

    ByteBuffer() = default;
    ~ByteBuffer();

    ByteBuffer(ByteBuffer &&other) noexcept;
    ByteBuffer &operator=(ByteBuffer &&other) noexcept;
    ByteBuffer(const ByteBuffer &) = delete;
    ByteBuffer &operator=(const ByteBuffer &) = delete;

    char *data() noexcept { return data_; }
    const char *data() const noexcept { return data_; }
    std::size_t capacity() const noexcept { return capacity_; }

    // Makes room for at least `capacity` bytes, keeping the first `used`. The
    // bytes may move: anything that points into them must be an offset.
    void grow(std::size_t capacity, std::size_t used);

    // Gives back what lies past the first `used` bytes, where the system can do
    // that without moving them.
    void trim(std::size_t used) noexcept;

  private:
    void release() noexcept;

    char *data_ = nullptr;
    std::size_t capacity_ = 0;
    bool mapped_ = false; // from the system's page mapping rather than the heap
};

// Asks the system to back the whole 2 MiB pages within [start, start + size)
// with huge pages once they are touched, so that filling a large table costs a
// few page faults instead of one per 4 KiB. Only advice: where the system has
// no huge pages, nothing changes.
void AdviseHugePages(void *start, std::size_t size) noexcept;
