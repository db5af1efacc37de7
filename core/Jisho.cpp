/*
 * Holds the one loaded dictionary and its count, and sorts or hands out the slots in use.
 */
#include "core/Jisho.h"

#include <utility>

TJishoTable Jisho;
int JishoCount = 0;

void ClearJisho()
{
    for (TJisho &slot : Jisho)
        slot = TJisho{};
    Jisho.bytes.reset();
}

void SortJisho()
{
    SortJisho(std::span<TJisho>(Jisho).subspan(1, static_cast<std::size_t>(JishoCount)));
}

// Equal keys can change places: B1, B2, A becomes A, B2, B1, because the first swap sends B1 to
// the end.
void SortJisho(std::span<TJisho> entries)
{
    // string_view compares through char_traits<char>, which orders bytes as unsigned char.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (entries[i].Yomi[2] > entries[j].Yomi[2])
                std::swap(entries[i], entries[j]);
}

std::span<const TJisho> JishoEntries()
{
    return std::span<const TJisho>(Jisho).subspan(1, static_cast<std::size_t>(JishoCount));
}
