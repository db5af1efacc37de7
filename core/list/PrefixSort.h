#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

// A sort of elements by `prefix`, a key's first eight bytes as one number
// (the first the highest), with the order of equal prefixes left to the
// caller: a radix sort in place that skips the bytes every prefix of a group
// shares, and hands each run of equal prefixes, once it is together, to
// sortRun(first, last).

// The first eight bytes of `key`, the first the highest, zeros past its end.
inline std::uint64_t PrefixOf(std::string_view key) noexcept
{
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b)
        prefix = prefix << 8 | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    return prefix;
}

// How two keys (or two keys' codes, KeyCode.h) whose first eight bytes are
// equal compare: one that ends within them is the start of any longer one,
// and two that end there at one size are equal, so only those that both run
// past them are read again, through restOfA() and restOfB(): the rest of
// each from its ninth byte, or the whole keys of two codes. Negative, zero
// or positive.
template <typename RestOfA, typename RestOfB>
int CompareEqualPrefixes(std::size_t aSize, std::size_t bSize, const RestOfA &restOfA, const RestOfB &restOfB)
{
    if (aSize <= 8 || bSize <= 8)
        return aSize < bSize ? -1 : aSize > bSize ? 1 : 0;
    return std::string_view(restOfA()).compare(restOfB());
}

// A group this small fits the processor's caches with its scratch: it is
// sorted by counting passes from its last byte up, through the scratch.
inline constexpr std::size_t kCachedGroup = std::size_t{1} << 15;

namespace prefix_sort {

// Sorts [first, last), whose prefixes agree above the byte at `shift`: one
// stable counting pass for each byte from the last up to that one that the
// group does not all share, through `scratch`, then each run of equal
// prefixes by sortRun.
template <typename T, typename SortRun>
void SortCachedGroup(T *first, T *last, int shift, std::span<T> scratch, SortRun &sortRun)
{
    const std::size_t size = static_cast<std::size_t>(last - first);
    const std::size_t bytes = static_cast<std::size_t>(shift / 8 + 1);
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (const T *r = first; r != last; ++r)
        for (std::size_t b = 0; b < bytes; ++b)
            ++counts[b][(r->prefix >> (8 * b)) & 0xFF];
    T *from = first;
    T *to = scratch.data();
    for (std::size_t b = 0; b < bytes; ++b) {
        std::array<std::size_t, 256> &next = counts[b];
        if (std::ranges::find(next, size) != next.end())
            continue;
        std::size_t sum = 0;
        for (std::size_t &count : next)
            sum += std::exchange(count, sum);
        for (const T *r = from; r != from + size; ++r)
            to[next[(r->prefix >> (8 * b)) & 0xFF]++] = *r;
        std::swap(from, to);
    }
    if (from != first)
        std::copy(from, from + size, first);
    for (T *run = first; run != last;) {
        T *end = run + 1;
        while (end != last && end->prefix == run->prefix)
            ++end;
        if (end - run > 1)
            sortRun(run, end);
        run = end;
    }
}

} // namespace prefix_sort

// Sorts [first, last), whose prefixes agree above the byte at `shift` (56 for
// any elements), by prefix, each run of equal prefixes by sortRun: a group
// larger than the caches is split in place by its first byte that its
// prefixes do not all share (a katakana key's lead bytes they mostly do), and
// each part sorted the same way, until the parts fit the caches. `scratch`
// holds min(size, kCachedGroup) elements.
template <typename T, typename SortRun>
void SortByPrefix(T *first, T *last, int shift, std::span<T> scratch, SortRun &sortRun)
{
    if (static_cast<std::size_t>(last - first) <= scratch.size()) {
        prefix_sort::SortCachedGroup(first, last, shift, scratch, sortRun);
        return;
    }
    const auto digit = [&shift](const T &r) { return static_cast<std::size_t>((r.prefix >> shift) & 0xFF); };
    std::array<std::size_t, 256> counts{};
    for (;;) {
        if (shift < 0) { // equal prefixes throughout
            sortRun(first, last);
            return;
        }
        counts.fill(0);
        for (const T *r = first; r != last; ++r)
            ++counts[digit(*r)];
        if (std::ranges::find(counts, static_cast<std::size_t>(last - first)) == counts.end())
            break;
        shift -= 8;
    }
    std::array<T *, 256> next{};
    std::array<T *, 256> end{};
    T *at = first;
    for (std::size_t d = 0; d < 256; ++d) {
        next[d] = at;
        at += counts[d];
        end[d] = at;
    }
    // Each element out of place is carried round its cycle until one comes home.
    for (std::size_t d = 0; d < 256; ++d)
        while (next[d] != end[d]) {
            T carried = *next[d];
            for (std::size_t home = digit(carried); home != d; home = digit(carried))
                std::swap(carried, *next[home]++);
            *next[d]++ = carried;
        }
    T *group = first;
    for (std::size_t d = 0; d < 256; ++d) {
        if (end[d] - group > 1)
            SortByPrefix(group, end[d], shift - 8, scratch, sortRun);
        group = end[d];
    }
}
