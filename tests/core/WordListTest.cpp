#include "core/list/WordList.h"

#include "Kept.h"
#include "Sjis.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Entry entry(std::string key, std::string headword = {})
{
    Entry e;
    e.sortKey = kept(std::move(key));
    e.headword = kept(std::move(headword));
    return e;
}

std::vector<std::string> headwords(const WordList::Entries &entries)
{
    std::vector<std::string> out;
    for (const Entry &e : entries)
        out.emplace_back(e.headword);
    return out;
}

struct SortCase {
    const char *name;
    std::vector<Entry> entries;
    std::vector<std::string> expectedOrder; // headwords after sorting
};

void PrintTo(const SortCase &c, std::ostream *os)
{
    *os << c.name;
}

class SortTest : public testing::TestWithParam<SortCase> {};

// A word list is in dictionary order from the moment it exists.
TEST_P(SortTest, WordListOrders)
{
    const WordList list(GetParam().entries, nullptr);
    EXPECT_EQ(headwords(list.entries()), GetParam().expectedOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SortTest,
    testing::Values(
        // The exchange of slots 1 and 3 swaps the two Bs: the sort is not stable.
        SortCase{
            "EqualKeysChangeOrder", {entry("B", "b1"), entry("B", "b2"), entry("A", "a")}, {"a", "b2", "b1"}},
        // Equal keys are never exchanged, so two of them alone keep their order.
        SortCase{"EqualKeysStay", {entry("B", "b1"), entry("B", "b2")}, {"b1", "b2"}},
        SortCase{"PrefixFirst", {entry(sj("カア"), "long"), entry(sj("カ"), "short")}, {"short", "long"}},
        SortCase{"AsciiBeforeTwoByte", {entry(sj("ア"), "kana"), entry("A", "ascii")}, {"ascii", "kana"}},
        // Bytes compare unsigned: 0x83 (katakana) after 0x82 (hiragana), both after ASCII.
        SortCase{
            "UnsignedBytes", {entry(sj("ア"), "k"), entry(sj("あ"), "h"), entry("z", "z")}, {"z", "h", "k"}},
        SortCase{"EmptyKeyFirst", {entry("A", "a"), entry("", "empty")}, {"empty", "a"}},
        SortCase{"One", {entry("A", "a")}, {"a"}}, SortCase{"None", {}, {}},
        SortCase{"Syllabary",
                 {entry(sj("ツ"), "tsu"), entry(sj("カ"), "ka"), entry(sj("ア"), "a"), entry(sj("ン"), "n"),
                  entry(sj("サ"), "sa")},
                 {"a", "ka", "sa", "tsu", "n"}}),
    [](const testing::TestParamInfo<SortCase> &info) { return info.param.name; });

TEST(Sort, WholeEntriesTravelTogether)
{
    const Entry b{"b0", "B", "bh", "bp", "bb"};
    const Entry a{"a0", "A", "ah", "ap", "ab"};
    std::vector<Entry> entries{b, a};
    SortEntries(entries);
    EXPECT_EQ(entries, (std::vector<Entry>{a, b}));
}

} // namespace
