#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>

// One dictionary entry. Every field is Shift_JIS bytes as read from the word
// list, viewed where the table keeps them (TJishoTable::bytes).
struct TJisho {
    // [0] the reading as written, [1] its katakana form, [2] its sort key.
    std::array<std::string_view, 3> Yomi;
    std::string_view MidashiGo; // headword
    std::string_view Hinshi;    // part of speech
    std::string_view Honbun;    // body: the entry's body lines joined with nothing between them

    friend bool operator==(const TJisho &, const TJisho &) = default;
};

// The most entries a word list may hold.
inline constexpr int JishoCapacity = 100;

// Slot 0 collects body lines that stand before the first entry and is never used;
// slots 1 to JishoCount hold the loaded entries.
struct TJishoTable : std::array<TJisho, JishoCapacity + 1> {
    // Owns the bytes the fields view; every copy of the table shares them, so a
    // copy stays whole after the program loads another word list.
    std::shared_ptr<const void> bytes;

    // Tables are equal when their entries hold the same bytes.
    friend bool operator==(const TJishoTable &a, const TJishoTable &b)
    {
        return static_cast<const std::array<TJisho, JishoCapacity + 1> &>(a) ==
               static_cast<const std::array<TJisho, JishoCapacity + 1> &>(b);
    }
};

// The dictionary last loaded, and the number of its entries.
extern TJishoTable Jisho;
extern int JishoCount;

// Empties all six fields of every slot, slot 0 included, and lets their bytes
// go; JishoCount stays.
void ClearJisho();

// Sorts slots 1 to JishoCount by sort key (Yomi[2]).
void SortJisho();

// The sort itself, on any run of entries: an exchange sort comparing keys as
// unsigned bytes. It is not stable; the exact order it gives equal keys is
// part of the program's behaviour and kept on purpose.
void SortJisho(std::span<TJisho> entries);

// The loaded entries, slots 1 to JishoCount, in table order.
std::span<const TJisho> JishoEntries();
