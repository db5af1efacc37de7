/*
 * Keeps whole entries in large_, each behind a record that holds only its index there.
 */
#include "core/list/EntryTable.h"

#include <cstdint>

EntryRecord EntryRecord::Large(std::size_t index) noexcept
{
    EntryRecord record;
    // A reading size of 0xFF marks the record large; Fits admits only smaller readings.
    record.place_ = index | std::uint64_t{kLarge} << 40;
    return record;
}

void EntryTable::reserve(std::size_t count)
{
    records_.reserve(count);
}

std::size_t EntryTable::addLarge(const EntryPlace &place)
{
    // The sort key is set once the keys stop moving.
    records_.push_back(EntryRecord::Large(large_.size()));
    large_.push_back(EntryAt(text_, place));
    return large_.size() - 1;
}

void EntryTable::add(const Entry &entry)
{
    // Read before the push below, large_.size() is the index the entry will get.
    records_.push_back(EntryRecord::Large(large_.size()));
    large_.push_back(entry);
}
