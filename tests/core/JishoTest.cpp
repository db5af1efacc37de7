/*
 * Checks the order SortJisho gives, on lists of entries and on the program's own table, and what
 * ClearJisho resets. Entries carry a sort key and a headword that serves as a label, so the order
 * after sorting can be read off the headwords, even among equal keys. The tests on the global
 * table set its slots and count by hand and empty both afterwards.
 */
#include "core/Jisho.h"

#include "Kept.h"
#include "Sjis.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The key goes straight into Yomi[2], the form the sort compares, without being derived from a
// reading.
TJisho entry(std::string key, std::string headword = {})
{
    TJisho e;
    e.Yomi[2] = kept(std::move(key));
    e.MidashiGo = kept(std::move(headword));
    return e;
}

std::vector<std::string> headwords(const std::vector<TJisho> &entries)
{
    std::vector<std::string> out;
    for (const TJisho &e : entries)
        out.emplace_back(e.MidashiGo);
    return out;
}

struct SortCase {
    const char *name;
    std::vector<TJisho> entries;
    std::vector<std::string> expectedOrder; // headwords after sorting
};

void PrintTo(const SortCase &c, std::ostream *os)
{
    *os << c.name;
}

class SortJishoTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortJishoTest, Orders)
{
    std::vector<TJisho> entries = GetParam().entries;
    SortJisho(entries);
    EXPECT_EQ(headwords(entries), GetParam().expectedOrder);
}

// Keys compare byte by byte, and a key that is the start of another comes first: カ (83 4A) before
// カア (83 4A 83 41). Within katakana the byte order follows the syllabary, as ア, カ, サ, ツ and ン end
// in 41, 4A, 54, 63 and 93.
INSTANTIATE_TEST_SUITE_P(
    Orders, SortJishoTest,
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

TEST(SortJisho, WholeEntriesTravelTogether)
{
    // Every field differs between the two entries, so an exchange that moved only some of them
    // would show.
    TJisho b{{"b0", "b1", "B"}, "bh", "bp", "bb"};
    TJisho a{{"a0", "a1", "A"}, "ah", "ap", "ab"};
    std::vector<TJisho> entries{b, a};
    SortJisho(entries);
    EXPECT_EQ(entries, (std::vector<TJisho>{a, b}));
}

// Tests of the program's own table leave it empty, even when a check stops them early.
class JishoTableTest : public testing::Test {
  protected:
    void TearDown() override
    {
        ClearJisho();
        JishoCount = 0;
    }
};

TEST_F(JishoTableTest, ProgramTableSortsOnlyLoadedSlots)
{
    ClearJisho();
    // Slots 0 and 3 are bait: with a count of 2 only slots 1 and 2 may be sorted. If slot 3 took
    // part, its key A would move to the front, and slot 0 with Z would move back.
    Jisho[0] = entry("Z", "slot0");
    Jisho[1] = entry("C", "c");
    Jisho[2] = entry("B", "b");
    Jisho[3] = entry("A", "not loaded");
    JishoCount = 2;
    SortJisho();
    EXPECT_EQ(Jisho[0].MidashiGo, "slot0");
    EXPECT_EQ(Jisho[1].MidashiGo, "b");
    EXPECT_EQ(Jisho[2].MidashiGo, "c");
    EXPECT_EQ(Jisho[3].MidashiGo, "not loaded");

    ClearJisho();
    EXPECT_EQ(JishoCount, 2) << "clearing empties the slots, not the count";
    for (const TJisho &slot : Jisho)
        EXPECT_EQ(slot, TJisho{});
}

} // namespace
