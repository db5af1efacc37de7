#include "core/WordList.h"

#include "core/FileIdentity.h"

#include <algorithm>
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

// Puts `entries` in the order of `keys` (one for each entry): the exchange sort
// for a short list, else a stable sort of their positions, then one move each.
void SortByKeys(std::vector<Entry> &entries, std::vector<std::string_view> &keys)
{
    if (entries.size() <= kExchangeSortMost) {
        ExchangeSort(
            entries.size(), [&](std::size_t i) { return keys[i]; },
            [&](std::size_t i, std::size_t j) {
                std::swap(entries[i], entries[j]);
                std::swap(keys[i], keys[j]);
            });
        return;
    }
    // Each key's first eight bytes as one number compare most pairs at once;
    // only keys that share them are compared byte by byte.
    struct Ranked {
        std::uint64_t prefix;
        std::size_t at;
    };
    std::vector<Ranked> ranked(entries.size());
    for (std::size_t k = 0; k < ranked.size(); ++k) {
        std::uint64_t prefix = 0;
        const std::string_view key = keys[k];
        for (std::size_t b = 0; b < 8; ++b)
            prefix = prefix << 8 | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
        ranked[k] = {prefix, k};
    }
    std::stable_sort(ranked.begin(), ranked.end(), [&](const Ranked &a, const Ranked &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return keys[a.at] < keys[b.at];
    });
    std::vector<std::size_t> order(entries.size());
    for (std::size_t k = 0; k < ranked.size(); ++k)
        order[k] = ranked[k].at;
    std::vector<Ranked>().swap(ranked);
    // Entry j of the sorted list is entries[order[j]]: follow each cycle, so
    // that no second list of entries is ever held.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == i)
            continue;
        const Entry first = entries[i];
        std::size_t j = i;
        for (;;) {
            const std::size_t k = std::exchange(order[j], j);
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
    SortByKeys(entries_, orderKeys);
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
