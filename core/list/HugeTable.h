#pragma once

#include "core/list/ByteBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

// A growing table of plain values in a ByteBuffer: a large table lies in 2 MiB
// aligned memory advised for huge pages and grows where it stands or by moving
// its pages, never by copying its elements into a table twice its size; a
// small one takes plain memory. Only the elements held are ever touched.
template <typename T> class HugeTable {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    HugeTable() = default;
    // The first `size` elements already written in `bytes`.
    HugeTable(ByteBuffer bytes, std::size_t size) noexcept : bytes_(std::move(bytes)), size_(size) {}

    HugeTable(HugeTable &&other) noexcept
        : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0))
    {
    }
    HugeTable &operator=(HugeTable &&other) noexcept
    {
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::size_t capacity() const noexcept { return bytes_.capacity() / sizeof(T); }
    T *data() noexcept { return reinterpret_cast<T *>(bytes_.data()); }
    const T *data() const noexcept { return reinterpret_cast<const T *>(bytes_.data()); }
    T &operator[](std::size_t k) noexcept { return data()[k]; }
    const T &operator[](std::size_t k) const noexcept { return data()[k]; }
    T *begin() noexcept { return data(); }
    T *end() noexcept { return data() + size_; }
    const T *begin() const noexcept { return data(); }
    const T *end() const noexcept { return data() + size_; }
    operator std::span<const T>() const noexcept { return {data(), size_}; }

    // Room for `count` elements, none of it touched.
    void reserve(std::size_t count)
    {
        if (count <= capacity())
            return;
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        bytes_.grow(count * sizeof(T), size_ * sizeof(T));
    }

    void push_back(const T &value)
    {
        if (size_ == capacity())
            reserve(nextCapacity());
        ::new (static_cast<void *>(data() + size_)) T(value);
        ++size_;
    }

    // `count` elements, those added made as T{}.
    void resize(std::size_t count)
    {
        reserve(count);
        for (std::size_t k = size_; k < count; ++k)
            ::new (static_cast<void *>(data() + k)) T{};
        size_ = count;
    }

    // Gives back the room past the elements, where that moves nothing.
    void trim() noexcept { bytes_.trim(size_ * sizeof(T)); }

    // The room itself, to be used as another table; this one is left empty.
    ByteBuffer release() &&noexcept
    {
        size_ = 0;
        return std::move(bytes_);
    }

  private:
    static constexpr std::size_t kFirstRoom = 64;
    // Past this a table that still grows is taken for a large one: it moves
    // at once into mapped room, of which it touches only what it fills,
    // rather than through more copies on the heap, each in fresh small pages.
    static constexpr std::size_t kLargeFrom = std::size_t{256} << 10;

    std::size_t nextCapacity() const noexcept
    {
        if (size_ < kFirstRoom)
            return kFirstRoom;
        const std::size_t doubled = size_ * 2; // mapped room doubles without a copy
        if (doubled * sizeof(T) > kLargeFrom)
            return std::max(doubled, ByteBuffer::kMappedFrom / sizeof(T));
        return doubled;
    }

    ByteBuffer bytes_;
    std::size_t size_ = 0;
};
