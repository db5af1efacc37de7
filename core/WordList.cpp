#include "core/WordList.h"

#include "core/FileIdentity.h"

#include <system_error>
#include <utility>

void SortEntries(std::span<Entry> entries)
{
    // string_view compares through char_traits<char>, which orders bytes as unsigned char.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (entries[i].sortKey > entries[j].sortKey)
                std::swap(entries[i], entries[j]);
}

WordList::WordList(std::vector<Entry> entries, std::shared_ptr<const void> bytes, WordListSource source,
                   std::vector<LoadNotice> notices)
    : entries_(std::move(entries)), bytes_(std::move(bytes)), source_(std::move(source)),
      notices_(std::move(notices))
{
    SortEntries(entries_);
}

bool IsSameFile(const std::filesystem::path &page, const WordList &list)
{
    const WordListSource &source = list.source();
    if (source.identity.known && IdentityOf(page) == source.identity)
        return true;
    std::error_code ec; // a page that does not exist yet is no word list
    return !source.path.empty() && std::filesystem::equivalent(page, source.path, ec);
}
