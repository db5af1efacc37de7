#include "core/list/WordList.h"

#include "core/files/FileIdentity.h"
#include "core/list/ByteBuffer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

namespace {
// string_view compares through char_traits<char>, which orders bytes as unsigned char.
template <typename KeyOf, typename Swap> void ExchangeSort(std::size_t size, KeyOf keyOf, Swap swap)
{
    for (std::size_t i = 0; i + 1 < size; ++i)
        for (std::size_t j = i + 1; j < size; ++j)
            if (keyOf(i) > keyOf(j))
                swap(i, j);
}

// An entry's place in the file, its key's first eight bytes as one number,
// which orders most pairs of keys at once, and its key's size, which orders
// most of the rest: keys that share their first bytes and end within them.
struct Ranked {
    std::uint64_t prefix;
    std::uint32_t at;
    std::uint32_t size; // at most UINT32_MAX, which is past eight all the same
};
static_assert(sizeof(Ranked) == sizeof(EntryRecord) && alignof(Ranked) <= alignof(EntryRecord));

// The first eight bytes of `key`, the first the highest, zeros past its end.
std::uint64_t PrefixOf(std::string_view key) noexcept
{
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b)
        prefix = prefix << 8 | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    return prefix;
}

// A group of ranks this small fits the processor's caches with its scratch:
// it is sorted by counting passes from its last byte up, through the scratch.
constexpr std::size_t kCachedGroup = std::size_t{1} << 15;

// Sorts [first, last), whose prefixes agree above the byte at `shift`, by
// `before`, which orders by prefix first and equal prefixes by more: one
// stable counting pass for each byte from the last up to that one that the
// group does not all share, through `scratch`, then each run of equal
// prefixes whole.
template <typename Before>
void SortCachedGroup(Ranked *first, Ranked *last, int shift, std::span<Ranked> scratch, const Before &before)
{
    const std::size_t size = static_cast<std::size_t>(last - first);
    const std::size_t bytes = static_cast<std::size_t>(shift / 8 + 1);
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (const Ranked *r = first; r != last; ++r)
        for (std::size_t b = 0; b < bytes; ++b)
            ++counts[b][(r->prefix >> (8 * b)) & 0xFF];
    Ranked *from = first;
    Ranked *to = scratch.data();
    for (std::size_t b = 0; b < bytes; ++b) {
        std::array<std::size_t, 256> &next = counts[b];
        if (std::ranges::find(next, size) != next.end())
            continue;
        std::size_t sum = 0;
        for (std::size_t &count : next)
            sum += std::exchange(count, sum);
        for (const Ranked *r = from; r != from + size; ++r)
            to[next[(r->prefix >> (8 * b)) & 0xFF]++] = *r;
        std::swap(from, to);
    }
    if (from != first)
        std::copy(from, from + size, first);
    for (Ranked *run = first; run != last;) {
        Ranked *end = run + 1;
        while (end != last && end->prefix == run->prefix)
            ++end;
        if (end - run > 1)
            std::sort(run, end, before);
        run = end;
    }
}

// Sorts [first, last), whose prefixes agree above the byte at `shift`, by
// `before`, which orders by prefix first: a group larger than the caches is
// split in place by its first byte that its prefixes do not all share (a
// katakana key's lead bytes they mostly do), and each part sorted the same
// way, until the parts fit the caches.
template <typename Before>
void SortRanks(Ranked *first, Ranked *last, int shift, std::span<Ranked> scratch, const Before &before)
{
    if (static_cast<std::size_t>(last - first) <= scratch.size()) {
        SortCachedGroup(first, last, shift, scratch, before);
        return;
    }
    const auto digit = [&shift](const Ranked &r) {
        return static_cast<std::size_t>((r.prefix >> shift) & 0xFF);
    };
    std::array<std::size_t, 256> counts{};
    for (;;) {
        if (shift < 0) { // equal prefixes throughout
            std::sort(first, last, before);
            return;
        }
        counts.fill(0);
        for (const Ranked *r = first; r != last; ++r)
            ++counts[digit(*r)];
        if (std::ranges::find(counts, static_cast<std::size_t>(last - first)) == counts.end())
            break;
        shift -= 8;
    }
    std::array<Ranked *, 256> next{};
    std::array<Ranked *, 256> end{};
    Ranked *at = first;
    for (std::size_t d = 0; d < 256; ++d) {
        next[d] = at;
        at += counts[d];
        end[d] = at;
    }
    // Each rank out of place is carried round its cycle until one comes home.
    for (std::size_t d = 0; d < 256; ++d)
        while (next[d] != end[d]) {
            Ranked carried = *next[d];
            for (std::size_t home = digit(carried); home != d; home = digit(carried))
                std::swap(carried, *next[home]++);
            *next[d]++ = carried;
        }
    Ranked *group = first;
    for (std::size_t d = 0; d < 256; ++d) {
        if (end[d] - group > 1)
            SortRanks(group, end[d], shift - 8, scratch, before);
        group = end[d];
    }
}

// The records of `table` in the order of their keys, keyOf(k) being entry
// k's: by the keys' first eight bytes, then within those by size and byte by
// byte, equal keys in the file's order (a stable sort by the whole keys).
// The ranks are sorted in the room the sorted records then take, each record
// written over the rank it is read by: besides the records in the file's
// order, a million entries need one more table of 16 bytes each, not three.
template <typename KeyOf>
std::vector<EntryRecord> SortedRecords(std::span<const EntryRecord> records, KeyOf keyOf)
{
    const std::size_t count = records.size();
    std::vector<EntryRecord> room;
    ReserveInHugePages(room, count);
    room.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view key = keyOf(k);
        ::new (static_cast<void *>(&room[k]))
            Ranked{PrefixOf(key), static_cast<std::uint32_t>(k),
                   static_cast<std::uint32_t>(std::min<std::size_t>(key.size(), UINT32_MAX))};
    }
    Ranked *ranked = std::launder(reinterpret_cast<Ranked *>(room.data()));
    // With equal first eight bytes, a key that ends within them is the start
    // of any longer key, and two that end there at one size are equal: only
    // keys longer than eight bytes are read again.
    const auto before = [&keyOf](const Ranked &a, const Ranked &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (a.size <= 8 || b.size <= 8) {
            if (a.size != b.size)
                return a.size < b.size;
        } else if (const int order = keyOf(a.at).substr(8).compare(keyOf(b.at).substr(8)); order != 0) {
            return order < 0;
        }
        return a.at < b.at;
    };
    std::vector<Ranked> scratch(std::min(count, kCachedGroup));
    SortRanks(ranked, ranked + count, 56, scratch, before);
    // The records are read in sorted order, all over the table: ask for them a
    // few entries ahead.
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < count; ++k) {
#if defined(__GNUC__)
        if (k + kAhead < count)
            __builtin_prefetch(&records[ranked[k + kAhead].at]);
#endif
        const std::size_t at = ranked[k].at;
        ::new (static_cast<void *>(&room[k])) EntryRecord(records[at]);
    }
    return room;
}
} // namespace

void SortEntries(std::span<Entry> entries)
{
    if (entries.size() <= kExchangeSortMost) {
        ExchangeSort(
            entries.size(), [&](std::size_t i) { return entries[i].sortKey; },
            [&](std::size_t i, std::size_t j) { std::swap(entries[i], entries[j]); });
        return;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.sortKey < b.sortKey; });
}

namespace {
EntryTable TableOf(const std::vector<Entry> &entries)
{
    EntryTable table;
    table.reserve(entries.size());
    for (const Entry &entry : entries)
        table.add(entry);
    return table;
}
} // namespace

// Puts the entries of `table` in the order of their keys, keyOf(k) being
// entry k's, and keeps them: the exchange sort for a short list, else a
// stable sort of their positions; the records are then written once, in
// order. `table` is used up.
template <typename KeyOf> void WordList::sortBy(EntryTable &table, KeyOf keyOf)
{
    const std::size_t count = table.size();
    if (count <= kExchangeSortMost) {
        // The exchange sort swaps the keys' owners only: keyOf follows them.
        std::vector<std::size_t> order(count);
        std::vector<std::string_view> keys(count);
        for (std::size_t k = 0; k < count; ++k) {
            order[k] = k;
            keys[k] = keyOf(k);
        }
        ExchangeSort(
            count, [&](std::size_t i) { return keys[i]; },
            [&](std::size_t i, std::size_t j) {
                std::swap(order[i], order[j]);
                std::swap(keys[i], keys[j]);
            });
        table_ = std::make_shared<const EntryTable>(
            std::move(table).reordered([&](std::size_t k) { return order[k]; }));
        return;
    }
    if (count > UINT32_MAX) { // beyond what a position in Ranked holds
        std::vector<std::size_t> order(count);
        for (std::size_t k = 0; k < count; ++k)
            order[k] = k;
        std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return keyOf(a) < keyOf(b); });
        table_ = std::make_shared<const EntryTable>(
            std::move(table).reordered([&](std::size_t k) { return order[k]; }));
        return;
    }
    std::vector<EntryRecord> sorted = SortedRecords(table.records(), keyOf);
    table_ = std::make_shared<const EntryTable>(std::move(table).withRecords(std::move(sorted)));
}

WordList::WordList(std::vector<Entry> entries, std::shared_ptr<const void> bytes, WordListSource source,
                   std::vector<LoadNotice> notices)
    : WordList(std::move(entries), {}, std::move(bytes), std::move(source), std::move(notices),
               TextEncoding::ShiftJis)
{
}

WordList::WordList(std::vector<Entry> entries, std::vector<std::string_view> orderKeys,
                   std::shared_ptr<const void> bytes, WordListSource source, std::vector<LoadNotice> notices,
                   TextEncoding encoding)
    : WordList(TableOf(entries), std::move(orderKeys), std::move(bytes), std::move(source),
               std::move(notices), encoding)
{
}

WordList::WordList(EntryTable table, std::vector<std::string_view> orderKeys,
                   std::shared_ptr<const void> bytes, WordListSource source, std::vector<LoadNotice> notices,
                   TextEncoding encoding)
    : bytes_(std::move(bytes)), source_(std::move(source)), notices_(std::move(notices)), encoding_(encoding)
{
    if (orderKeys.empty())
        sortBy(table, [&table](std::size_t k) { return table.sortKey(k); });
    else
        sortBy(table, [&orderKeys](std::size_t k) { return orderKeys[k]; });
}

bool IsSameFile(const std::filesystem::path &page, const WordList &list)
{
    const WordListSource &source = list.source();
    if (source.identity.known && IdentityOf(page) == source.identity)
        return true;
    std::error_code ec; // a page that does not exist yet is no word list
    return !source.path.empty() && std::filesystem::equivalent(page, source.path, ec);
}

bool IsSameFile(const std::filesystem::path &page, const std::filesystem::path &wordList)
{
    std::error_code ec;
    return std::filesystem::equivalent(page, wordList, ec);
}
