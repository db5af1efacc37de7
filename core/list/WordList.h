#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/files/FileIdentity.h"
#include "core/list/EntryTable.h"

#include <compare>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#include <string_view>
#include <vector>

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
    class Entries;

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
    // The same from the records of a load, in the file's order.
    WordList(EntryTable table, std::vector<std::string_view> orderKeys, std::shared_ptr<const void> bytes,
             WordListSource source, std::vector<LoadNotice> notices, TextEncoding encoding);

    // A list whose table a load has already put in the order of its keys: a
    // stable sort by the whole keys, past kExchangeSortMost entries.
    static WordList FromSorted(EntryTable table, std::shared_ptr<const void> bytes, WordListSource source,
                               std::vector<LoadNotice> notices, TextEncoding encoding);

    // The entries in order, each made as it is asked for.
    Entries entries() const noexcept;
    Entry entry(std::size_t k) const noexcept { return (*table_)[k]; }
    std::size_t size() const noexcept { return table_ ? table_->size() : 0; }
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
    template <typename KeyOf> void sortBy(EntryTable &table, KeyOf keyOf);

    // Shared by copies, like the bytes: a list never changes once sorted.
    std::shared_ptr<const EntryTable> table_;
    std::shared_ptr<const void> bytes_;
    WordListSource source_;
    std::vector<LoadNotice> notices_;
    TextEncoding encoding_ = TextEncoding::ShiftJis;
};

// A list's entries as a random-access range whose elements are Entry values,
// made from the list's records as they are read. It views the list's table:
// it and its iterators last as long as the list or a copy of it.
class WordList::Entries {
  public:
    class iterator {
      public:
        // What `it->field` reads through: the entry made for it.
        struct Arrow {
            Entry entry;
            const Entry *operator->() const noexcept { return &entry; }
        };

        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::input_iterator_tag; // its elements are made, not referred to
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using reference = Entry;
        using pointer = Arrow;

        iterator() = default;
        iterator(const EntryTable *table, std::size_t k) : table_(table), k_(k) {}

        Entry operator*() const noexcept { return (*table_)[k_]; }
        Arrow operator->() const noexcept { return {**this}; }
        Entry operator[](difference_type n) const noexcept { return (*table_)[Add(k_, n)]; }
        iterator &operator++() noexcept { return ++k_, *this; }
        iterator operator++(int) noexcept { return {table_, k_++}; }
        iterator &operator--() noexcept { return --k_, *this; }
        iterator operator--(int) noexcept { return {table_, k_--}; }
        iterator &operator+=(difference_type n) noexcept { return k_ = Add(k_, n), *this; }
        iterator &operator-=(difference_type n) noexcept { return k_ = Add(k_, -n), *this; }
        friend iterator operator+(iterator it, difference_type n) noexcept { return it += n; }
        friend iterator operator+(difference_type n, iterator it) noexcept { return it += n; }
        friend iterator operator-(iterator it, difference_type n) noexcept { return it -= n; }
        friend difference_type operator-(const iterator &a, const iterator &b) noexcept
        {
            return static_cast<difference_type>(a.k_) - static_cast<difference_type>(b.k_);
        }
        friend bool operator==(const iterator &a, const iterator &b) noexcept { return a.k_ == b.k_; }
        friend std::strong_ordering operator<=>(const iterator &a, const iterator &b) noexcept
        {
            return a.k_ <=> b.k_;
        }

      private:
        static std::size_t Add(std::size_t k, difference_type n) noexcept
        {
            return static_cast<std::size_t>(static_cast<difference_type>(k) + n);
        }

        const EntryTable *table_ = nullptr;
        std::size_t k_ = 0;
    };
    using const_iterator = iterator;
    using value_type = Entry;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    Entries() = default;
    explicit Entries(const EntryTable *table) : table_(table) {}

    iterator begin() const noexcept { return {table_, 0}; }
    iterator end() const noexcept { return {table_, size()}; }
    std::size_t size() const noexcept { return table_ ? table_->size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    Entry operator[](std::size_t k) const noexcept { return (*table_)[k]; }
    Entry front() const noexcept { return (*table_)[0]; }
    Entry back() const noexcept { return (*table_)[size() - 1]; }

  private:
    const EntryTable *table_ = nullptr;
};

inline WordList::Entries WordList::entries() const noexcept
{
    return Entries(table_.get());
}

template <> inline constexpr bool std::ranges::enable_borrowed_range<WordList::Entries> = true;

// Whether a page named `page` would reach the file `list` was read from: the
// very file it was read from, or whatever file its name reaches now (an editor
// may have saved over it since). Writing the page there would destroy the word
// list, so both programs refuse it.
bool IsSameFile(const std::filesystem::path &page, const WordList &list);

// Whether `page` and `wordList` name the same file now, through links or by
// another path, before anything is read.
bool IsSameFile(const std::filesystem::path &page, const std::filesystem::path &wordList);
