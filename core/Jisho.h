#pragma once

#include <array>
#include <span>
#include <string>

// One dictionary entry. Every field holds Shift_JIS bytes as read from the word list.
struct TJisho {
    // [0] the reading as written, [1] its katakana form, [2] its sort key.
    std::array<std::string, 3> Yomi;
    std::string MidashiGo; // headword
    std::string Hinshi;    // part of speech
    std::string Honbun;    // body: the entry's body lines joined with nothing between them

    friend bool operator==(const TJisho &, const TJisho &) = default;
};

// The most entries a word list may hold.
inline constexpr int JishoCapacity = 100;

// Slot 0 collects body lines that stand before the first entry and is never used;
// slots 1 to JishoCount hold the loaded entries.
using TJishoTable = std::array<TJisho, JishoCapacity + 1>;

// The dictionary last loaded, and the number of its entries.
extern TJishoTable Jisho;
extern int JishoCount;

// Empties all six strings of every slot, slot 0 included; JishoCount stays.
void ClearJisho();

// Sorts slots 1 to JishoCount by sort key (Yomi[2]).
void SortJisho();

// The sort itself, on any run of entries: an exchange sort comparing keys as
// unsigned bytes. It is not stable; the exact order it gives equal keys is
// part of the program's behaviour and kept on purpose.
void SortJisho(std::span<TJisho> entries);

// The loaded entries, slots 1 to JishoCount, in table order.
std::span<const TJisho> JishoEntries();
