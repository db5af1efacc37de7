#pragma once

#include "core/FileIdentity.h"
#include "core/TextEncoding.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// One entry of a word list. Every field is bytes in the word list's encoding,
// viewed where its WordList keeps them.
struct Entry {
    std::string_view reading;      // as written after "*"
    std::string_view sortKey;      // the reading folded into dictionary order
    std::string_view headword;     // after "#"
    std::string_view partOfSpeech; // after "@"
    std::string_view body;         // the entry's body lines joined with nothing between them

    friend bool operator==(const Entry &, const Entry &) = default;
};

// The most entries a word list holds unless the user lifts the limit.
inline constexpr std::size_t kMaxEntries = 100;

// Up to this many entries sort with the exchange sort below, so that a list
// of this size sorts exactly as it always has, whatever limit it was read under.
inline constexpr std::size_t kExchangeSortMost = 100;

// Sorts entries by sort key, comparing keys as unsigned bytes. Up to
// kExchangeSortMost entries, with an exchange sort: it is not stable, and the
// exact order it gives equal keys is part of the program's behaviour and kept
// on purpose. Beyond that, in O(n log n), stable: equal keys keep their order.
void SortEntries(std::span<Entry> entries);

// Where a word list came from.
struct WordListSource {
    enum class Kind { Memory, File, StandardInput };
    Kind kind = Kind::Memory;
    std::filesystem::path path; // the name it was opened by; empty for the others
    FileIdentity identity;      // of the file or of what standard input was opened from
};

// What a load tells the user besides its entries.
enum class LoadNotice {
    TooManyEntries, // the list went on past kMaxEntries: the rest was not read
};

// A loaded word list: its entries in dictionary order, the bytes they view,
// where it came from and what the load has to tell. A value: copies share the
// bytes, which live as long as any copy.
class WordList {
  public:
    WordList() = default;

    // Sorts `entries`, which view `bytes`, by their sort keys.
    WordList(std::vector<Entry> entries, std::shared_ptr<const void> bytes, WordListSource source = {},
             std::vector<LoadNotice> notices = {});

    // A list read as `encoding`, sorted by `orderKeys` (one for each entry,
    // in the same order), or by the sort keys when `orderKeys` is empty, as a
    // Shift_JIS list's are.
    WordList(std::vector<Entry> entries, std::vector<std::string_view> orderKeys,
             std::shared_ptr<const void> bytes, WordListSource source, std::vector<LoadNotice> notices,
             TextEncoding encoding);

    std::span<const Entry> entries() const noexcept { return entries_; }
    std::size_t size() const noexcept { return entries_.size(); }
    const WordListSource &source() const noexcept { return source_; }
    std::span<const LoadNotice> notices() const noexcept { return notices_; }

    // The encoding the word list was read in.
    TextEncoding encoding() const noexcept { return encoding_; }
    // The encoding of the bytes the entries view: a UTF-16 list's are UTF-8.
    TextEncoding bytesEncoding() const noexcept
    {
        return encoding_ == TextEncoding::ShiftJis ? TextEncoding::ShiftJis : TextEncoding::Utf8;
    }

  private:
    std::vector<Entry> entries_;
    std::shared_ptr<const void> bytes_;
    WordListSource source_;
    std::vector<LoadNotice> notices_;
    TextEncoding encoding_ = TextEncoding::ShiftJis;
};

// Whether a page named `page` would reach the file `list` was read from: the
// very file it was read from, or whatever file its name reaches now (an editor
// may have saved over it since). Writing the page there would destroy the word
// list, so both programs refuse it.
bool IsSameFile(const std::filesystem::path &page, const WordList &list);

// Whether `page` and `wordList` name the same file now, through links or by
// another path, before anything is read.
bool IsSameFile(const std::filesystem::path &page, const std::filesystem::path &wordList);
