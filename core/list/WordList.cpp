#include "core/list/WordList.h"

#include "core/files/FileIdentity.h"
#include "core/list/HugeTable.h"
#include "core/list/PrefixSort.h"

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

// The records of `table` in the order of their keys, keyOf(k) being entry
// k's: by the keys' first eight bytes, then within those by size and byte by
// byte, equal keys in the file's order (a stable sort by the whole keys).
// The ranks are sorted in the room the sorted records then take, each record
// written over the rank it is read by: besides the records in the file's
// order, a million entries need one more table of 16 bytes each, not three.
template <typename KeyOf>
HugeTable<EntryRecord> SortedRecords(std::span<const EntryRecord> records, KeyOf keyOf)
{
    const std::size_t count = records.size();
    HugeTable<EntryRecord> room;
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
        if (const int order = CompareEqualPrefixes(
                a.size, b.size, [&] { return keyOf(a.at).substr(8); }, [&] { return keyOf(b.at).substr(8); });
            order != 0)
            return order < 0;
        return a.at < b.at;
    };
    const auto sortRun = [&before](Ranked *first, Ranked *last) { std::sort(first, last, before); };
    std::vector<Ranked> scratch(std::min(count, kCachedGroup));
    SortByPrefix(ranked, ranked + count, 56, std::span<Ranked>(scratch), sortRun);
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
    HugeTable<EntryRecord> sorted = SortedRecords(table.records(), keyOf);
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

WordList WordList::FromSorted(EntryTable table, std::shared_ptr<const void> bytes, WordListSource source,
                              std::vector<LoadNotice> notices, TextEncoding encoding)
{
    WordList list;
    list.table_ = std::make_shared<const EntryTable>(std::move(table));
    list.bytes_ = std::move(bytes);
    list.source_ = std::move(source);
    list.notices_ = std::move(notices);
    list.encoding_ = encoding;
    return list;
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
