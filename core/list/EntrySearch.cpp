#include "core/list/EntrySearch.h"

#include "core/reading/ReadingSearch.h"

EntrySearch::EntrySearch(std::string_view text, TextEncoding encoding)
    : text_(text), folded_(FoldForReadingSearch(text, encoding)), encoding_(encoding)
{
}

bool EntrySearch::matches(const Entry &entry) const noexcept
{
    // A text that folds to nothing (a lone ー) would otherwise find every reading.
    if (!folded_.empty() && ContainsText(entry.sortKey, folded_, encoding_))
        return true;
    return ContainsText(entry.reading, text_, encoding_) || ContainsText(entry.headword, text_, encoding_) ||
           ContainsText(entry.partOfSpeech, text_, encoding_);
}

namespace {
// In sorted order an entry's bytes lie anywhere in the list: asking for those
// of an entry a few places ahead means reading them seldom waits.
constexpr std::size_t kPrefetchAhead = 16;

void Prefetch([[maybe_unused]] const Entry &entry) noexcept
{
#if defined(__GNUC__)
    __builtin_prefetch(entry.sortKey.data());
    __builtin_prefetch(entry.reading.data());
#endif
}
} // namespace

std::vector<std::uint32_t> EntrySearch::find(const WordList &list) const
{
    std::vector<std::uint32_t> found;
    const WordList::Entries entries = list.entries();
    const std::size_t size = entries.size();
    for (std::size_t k = 0; k < size; ++k) {
        if (k + kPrefetchAhead < size)
            Prefetch(entries[k + kPrefetchAhead]);
        if (matches(entries[k]))
            found.push_back(static_cast<std::uint32_t>(k));
    }
    return found;
}
