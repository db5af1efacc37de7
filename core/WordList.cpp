#include "core/WordList.h"

#include "core/ByteBuffer.h"
#include "core/FileIdentity.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// An entry's place in the file and its key's first eight bytes as one number,
// which orders most pairs of keys at once.
struct Ranked {
    std::uint64_t prefix;
    std::size_t at;
};

// Sorts `ranked` by prefix, stably: one counting pass for each byte of the
// prefix, from the last, skipping the bytes that all prefixes share (a
// katakana key's lead bytes).
void RadixSortByPrefix(std::vector<Ranked> &ranked)
{
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (const Ranked &r : ranked)
        for (std::size_t b = 0; b < 8; ++b)
            ++counts[b][(r.prefix >> (8 * b)) & 0xFF];
    std::vector<Ranked> other;
    for (std::size_t b = 0; b < 8; ++b) {
        std::array<std::size_t, 256> &next = counts[b];
        if (std::ranges::find(next, ranked.size()) != next.end())
            continue;
        std::size_t sum = 0;
        for (std::size_t &count : next)
            sum += std::exchange(count, sum);
        if (other.empty()) {
            ReserveInHugePages(other, ranked.size());
            other.resize(ranked.size());
        }
        for (const Ranked &r : ranked)
            other[next[(r.prefix >> (8 * b)) & 0xFF]++] = r;
        ranked.swap(other);
    }
}

// Puts `entries` in the order of their keys, keyOf(k) being entry k's: the
// exchange sort for a short list, else a stable sort of their positions, then
// one move each.
template <typename KeyOf> void SortByKeys(std::vector<Entry> &entries, KeyOf keyOf)
{
    if (entries.size() <= kExchangeSortMost) {
        // The exchange sort swaps the keys' owners only: keyOf follows them.
        std::vector<std::string_view> keys(entries.size());
        for (std::size_t k = 0; k < keys.size(); ++k)
            keys[k] = keyOf(k);
        ExchangeSort(
            entries.size(), [&](std::size_t i) { return keys[i]; },
            [&](std::size_t i, std::size_t j) {
                std::swap(entries[i], entries[j]);
                std::swap(keys[i], keys[j]);
            });
        return;
    }
    // Sorted by the keys' first eight bytes, then each run of keys that share
    // them byte by byte: a stable sort by the whole keys.
    std::vector<Ranked> ranked;
    ReserveInHugePages(ranked, entries.size());
    ranked.resize(entries.size());
    for (std::size_t k = 0; k < ranked.size(); ++k) {
        std::uint64_t prefix = 0;
        const std::string_view key = keyOf(k);
        for (std::size_t b = 0; b < 8; ++b)
            prefix = prefix << 8 | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
        ranked[k] = {prefix, k};
    }
    RadixSortByPrefix(ranked);
    for (auto run = ranked.begin(); run != ranked.end();) {
        const auto end =
            std::find_if(run + 1, ranked.end(), [&](const Ranked &r) { return r.prefix != run->prefix; });
        if (end - run > 1)
            std::stable_sort(run, end,
                             [&](const Ranked &a, const Ranked &b) { return keyOf(a.at) < keyOf(b.at); });
        run = end;
    }
    // Entry j of the sorted list is entries[ranked[j].at]: follow each cycle,
    // so that no second list of entries is ever held.
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (ranked[i].at == i)
            continue;
        const Entry first = entries[i];
        std::size_t j = i;
        for (;;) {
            const std::size_t k = std::exchange(ranked[j].at, j);
            if (k == i)
                break;
            entries[j] = entries[k];
            j = k;
        }
        entries[j] = first;
    }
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

WordList::WordList(std::vector<Entry> entries, std::shared_ptr<const void> bytes, WordListSource source,
                   std::vector<LoadNotice> notices)
    : entries_(std::move(entries)), bytes_(std::move(bytes)), source_(std::move(source)),
      notices_(std::move(notices))
{
    SortEntries(entries_);
}

WordList::WordList(std::vector<Entry> entries, std::vector<std::string_view> orderKeys,
                   std::shared_ptr<const void> bytes, WordListSource source, std::vector<LoadNotice> notices,
                   TextEncoding encoding)
    : entries_(std::move(entries)), bytes_(std::move(bytes)), source_(std::move(source)),
      notices_(std::move(notices)), encoding_(encoding)
{
    if (orderKeys.empty())
        SortByKeys(entries_, [this](std::size_t k) { return entries_[k].sortKey; });
    else
        SortByKeys(entries_, [&orderKeys](std::size_t k) { return orderKeys[k]; });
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
