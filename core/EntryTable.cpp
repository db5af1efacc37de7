/*
 * Keeps one packed record per added entry, in the order added, and puts an entry that does not fit
 * that packing in large_, where its record holds just the index.
 */
#include "core/EntryTable.h"

#include "core/ByteBuffer.h"

#include <cstdint>

// The reading must stay below kLarge because that value in the reading's byte marks a record that
// holds an index instead.
bool EntryRecord::Fits(const EntryPlace &place) noexcept
{
    return place.at <= kAtMask && place.reading < kLarge && place.headword <= 0xFF &&
           place.partOfSpeech <= 0xFF && place.body <= kBodyMask && place.keyAt <= UINT32_MAX &&
           place.key <= 0xFF;
}

// Needs a place that passed Fits, since an oversized field would spill into its neighbour's bits.
// A 5-byte reading at 0x1000, other lengths zero, packs as 0x050000001000.
EntryRecord::EntryRecord(const EntryPlace &place) noexcept
    : place_(place.at | std::uint64_t{place.reading} << 40 | std::uint64_t{place.headword} << 48 |
             std::uint64_t{place.partOfSpeech} << 56),
      keyAt_(static_cast<std::uint32_t>(place.keyAt)),
      sizes_(static_cast<std::uint32_t>(place.body | place.key << 24))
{
}

EntryRecord EntryRecord::Large(std::size_t index) noexcept
{
    EntryRecord record;
    record.place_ = index | std::uint64_t{kLarge} << 40;
    return record;
}

void EntryTable::reserve(std::size_t count)
{
    ReserveInHugePages(records_, count);
}

std::optional<std::size_t> EntryTable::add(const EntryPlace &place)
{
    if (EntryRecord::Fits(place)) {
        records_.emplace_back(place);
        return std::nullopt;
    }
    // The sort key is set once the keys stop moving.
    const char *at = text_ + place.at;
    Entry entry;
    entry.reading = {at, place.reading};
    entry.headword = {at + place.reading, place.headword};
    entry.partOfSpeech = {at + place.reading + place.headword, place.partOfSpeech};
    entry.body = {at + place.reading + place.headword + place.partOfSpeech, place.body};
    for (std::string_view *field : {&entry.reading, &entry.headword, &entry.partOfSpeech, &entry.body})
        if (field->empty())
            *field = {};
    // Taken before the push, so the size is the index the entry is about to get.
    records_.push_back(EntryRecord::Large(large_.size()));
    large_.push_back(entry);
    return large_.size() - 1;
}

void EntryTable::add(const Entry &entry)
{
    records_.push_back(EntryRecord::Large(large_.size()));
    large_.push_back(entry);
}
