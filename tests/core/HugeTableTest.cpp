#include "core/list/HugeTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

struct Pair {
    std::uint64_t key;
    std::uint32_t at;
};

// Growth keeps every element, through the heap, the move into mapped room and
// mapped growth; so does growth after the room was cut to what it holds.
TEST(HugeTable, GrowthKeepsTheElements)
{
    HugeTable<Pair> table;
    const auto fill = [&table](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            table.push_back({k * 7919, static_cast<std::uint32_t>(k)});
    };
    const auto holds = [&table](std::size_t count) {
        if (table.size() != count)
            return false;
        for (std::size_t k = 0; k < count; ++k)
            if (table[k].key != k * 7919 || table[k].at != k)
                return false;
        return true;
    };
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{100}, std::size_t{20000}, std::size_t{1} << 20}) {
        fill(table.size(), count);
        EXPECT_TRUE(holds(count)) << count;
    }
    table.trim();
    fill(table.size(), (std::size_t{1} << 20) + 1000);
    EXPECT_TRUE(holds((std::size_t{1} << 20) + 1000));

    // The room handed to another table keeps its bytes.
    const std::size_t count = table.size();
    HugeTable<Pair> again(std::move(table).release(), count);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(again[count - 1].at, count - 1);
    EXPECT_EQ(again[12345].key, std::uint64_t{12345} * 7919);
}

} // namespace
