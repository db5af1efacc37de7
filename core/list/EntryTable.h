#pragma once

#include "core/list/HugeTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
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

// The `size` bytes at `at`; an empty field views nothing, wherever it stood.
inline std::string_view FieldView(const char *at, std::size_t size) noexcept
{
    return size == 0 ? std::string_view() : std::string_view(at, size);
}

// Where a loaded entry's bytes stand: its reading, headword and part of
// speech one after another from `at` in the list's text, its body right after
// them, and its sort key at `keyAt` in the list's keys.
struct EntryPlace {
    std::size_t at = 0;
    std::size_t reading = 0;
    std::size_t headword = 0;
    std::size_t partOfSpeech = 0;
    std::size_t body = 0;
    std::size_t keyAt = 0;
    std::size_t key = 0;
};

// The entry whose fields stand at `place` in `text`, its sort key not yet set.
inline Entry EntryAt(const char *text, const EntryPlace &place) noexcept
{
    const char *at = text + place.at;
    Entry entry;
    entry.reading = FieldView(at, place.reading);
    entry.headword = FieldView(at + place.reading, place.headword);
    entry.partOfSpeech = FieldView(at + place.reading + place.headword, place.partOfSpeech);
    entry.body = FieldView(at + place.reading + place.headword + place.partOfSpeech, place.body);
    return entry;
}

// An entry as a list keeps it, in 16 bytes: an Entry's five views take 80,
// more than a short entry's own bytes. The sizes are small fields;
// an entry with a field too large for them is kept whole beside the records.
class EntryRecord {
  public:
    EntryRecord() = default;
    // Whether `place` fits a record; if not, its entry is kept whole.
    static bool Fits(const EntryPlace &place) noexcept
    {
        return place.at <= kAtMask && place.reading < kLarge && place.headword <= 0xFF &&
               place.partOfSpeech <= 0xFF && place.body <= kBodyMask && place.keyAt <= UINT32_MAX &&
               place.key <= 0xFF;
    }
    explicit EntryRecord(const EntryPlace &place) noexcept
        : place_(place.at | std::uint64_t{place.reading} << 40 | std::uint64_t{place.headword} << 48 |
                 std::uint64_t{place.partOfSpeech} << 56),
          keyAt_(static_cast<std::uint32_t>(place.keyAt)),
          sizes_(static_cast<std::uint32_t>(place.body | place.key << 24))
    {
    }
    // The record of the entry kept whole at `index`.
    static EntryRecord Large(std::size_t index) noexcept;

    // A record as its parts: where its fields stand and their sizes, where its
    // key stands, and the body's and the key's sizes, so that a sort can carry
    // them in a slot of its own and make the record again.
    static EntryRecord FromParts(std::uint64_t place, std::uint32_t keyAt, std::uint32_t sizes) noexcept
    {
        EntryRecord record;
        record.place_ = place;
        record.keyAt_ = keyAt;
        record.sizes_ = sizes;
        return record;
    }
    std::uint64_t placePart() const noexcept { return place_; }
    std::uint32_t sizesPart() const noexcept { return sizes_; }
    static constexpr std::uint32_t kBodyMask = (std::uint32_t{1} << 24) - 1;

    // Whether a key of `size` bytes at `keyAt` fits this record.
    static bool KeyFits(std::size_t keyAt, std::size_t size) noexcept
    {
        return keyAt <= UINT32_MAX && size <= 0xFF;
    }
    // Sets where the key stands, which KeyFits allows.
    void setKey(std::size_t keyAt, std::size_t size) noexcept
    {
        keyAt_ = static_cast<std::uint32_t>(keyAt);
        sizes_ = (sizes_ & kBodyMask) | static_cast<std::uint32_t>(size) << 24;
    }
    // The reading's bytes, for a record that is not large.
    std::string_view reading(const char *text) const noexcept
    {
        return FieldView(text + (place_ & kAtMask), readingSize());
    }

    bool large() const noexcept { return readingSize() == kLarge; }
    std::size_t largeIndex() const noexcept { return static_cast<std::size_t>(place_ & kAtMask); }

    Entry view(const char *text, const char *keys) const noexcept
    {
        Entry entry = EntryAt(text, {.at = static_cast<std::size_t>(place_ & kAtMask),
                                     .reading = readingSize(),
                                     .headword = (place_ >> 48) & 0xFF,
                                     .partOfSpeech = place_ >> 56,
                                     .body = sizes_ & kBodyMask});
        entry.sortKey = sortKey(keys);
        return entry;
    }

    std::string_view sortKey(const char *keys) const noexcept
    {
        return FieldView(keys + keyAt_, sizes_ >> 24);
    }

  private:
    static constexpr std::uint64_t kAtMask = (std::uint64_t{1} << 40) - 1;
    static constexpr std::size_t kLarge = 0xFF;

    std::size_t readingSize() const noexcept { return (place_ >> 40) & 0xFF; }

    std::uint64_t place_ = 0; // at (40 bits), then the sizes of reading, headword, part of speech (8 each)
    std::uint32_t keyAt_ = 0;
    std::uint32_t sizes_ = 0; // the body's (24 bits) and the sort key's (8 bits)
};

// A list's entries: records over its text and its keys, an Entry made from a
// record only when it is asked for.
class EntryTable {
  public:
    EntryTable() = default;
    // Records that view `text`; keys are set once they stop moving.
    explicit EntryTable(const char *text) : text_(text) {}
    // Records over `text` and `keys`, those of entries kept whole indexing `large`.
    EntryTable(const char *text, HugeTable<EntryRecord> records, std::vector<Entry> large, const char *keys)
        : records_(std::move(records)), large_(std::move(large)), text_(text), keys_(keys)
    {
    }

    std::size_t size() const noexcept { return records_.size(); }

    Entry operator[](std::size_t k) const noexcept
    {
        const EntryRecord &record = records_[k];
        return record.large() ? large_[record.largeIndex()] : record.view(text_, keys_);
    }
    std::string_view sortKey(std::size_t k) const noexcept
    {
        const EntryRecord &record = records_[k];
        return record.large() ? large_[record.largeIndex()].sortKey : record.sortKey(keys_);
    }

    // Room for `count` records, in memory advised for huge pages.
    void reserve(std::size_t count);
    // Adds the entry at `place`, as a record when it fits; otherwise it is
    // kept whole, and the index it is kept at is returned, for its sort key to
    // be set once the keys stop moving.
    std::optional<std::size_t> add(const EntryPlace &place)
    {
        if (!EntryRecord::Fits(place))
            return addLarge(place);
        records_.push_back(EntryRecord(place));
        return std::nullopt;
    }
    // Adds an entry whose views stand anywhere, kept whole.
    void add(const Entry &entry);
    // Where the records' sort keys start, now that they stop moving.
    void setKeys(const char *keys) noexcept { keys_ = keys; }
    Entry &largeEntry(std::size_t index) noexcept { return large_[index]; }

    std::span<const EntryRecord> records() const noexcept { return records_; }
    // The entries of `records`, which are this table's in another order.
    EntryTable withRecords(HugeTable<EntryRecord> records) &&
    {
        records_ = std::move(records);
        return std::move(*this);
    }

    // The same entries in the order `from` gives: entry k of the result is
    // entry from(k) of this one. The records are read where `from` points, a
    // few entries ahead, so that the reads seldom wait.
    template <typename From> EntryTable reordered(From from) &&
    {
        constexpr std::size_t kAhead = 16;
        HugeTable<EntryRecord> records;
        records.reserve(size());
        for (std::size_t k = 0; k < size(); ++k) {
#if defined(__GNUC__)
            if (k + kAhead < size())
                __builtin_prefetch(&records_[from(k + kAhead)]);
#endif
            records.push_back(records_[from(k)]);
        }
        return std::move(*this).withRecords(std::move(records));
    }

  private:
    std::size_t addLarge(const EntryPlace &place);

    HugeTable<EntryRecord> records_;
    std::vector<Entry> large_;
    const char *text_ = nullptr;
    const char *keys_ = nullptr;
};
