#include "core/WordList.h"

#include "core/FileIdentity.h"

#include <algorithm>
#include <numeric>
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
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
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
