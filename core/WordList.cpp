#include "core/WordList.h"

#include "core/FileIdentity.h"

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
} // namespace

void SortEntries(std::span<Entry> entries)
{
    ExchangeSort(
        entries.size(), [&](std::size_t i) { return entries[i].sortKey; },
        [&](std::size_t i, std::size_t j) { std::swap(entries[i], entries[j]); });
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
    ExchangeSort(
        entries_.size(), [&](std::size_t i) { return orderKeys[i]; },
        [&](std::size_t i, std::size_t j) {
            std::swap(entries_[i], entries_[j]);
            std::swap(orderKeys[i], orderKeys[j]);
        });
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
