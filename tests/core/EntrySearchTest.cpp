/*
 * Checks the search over a word list and the byte match of ContainsText beneath whole characters.
 * One small list is joined into text, read by ReadWordList and searched with EntrySearch, once in
 * Shift_JIS and once in UTF-8; the positions found are turned back into readings for comparison.
 * List, typed text and expected readings go through the same conversion, so their bytes agree. A
 * second table gives ContainsText raw Shift_JIS bytes, where equal bytes may begin in the middle
 * of a character.
 */
#include "core/list/EntrySearch.h"
#include "core/list/WordListReader.h"
#include "core/reading/ReadingSearch.h"

#include "Sjis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The list every row searches, in UTF-8; a Shift_JIS twin is made with sj().
const std::vector<std::string> kEntryLines = {
    "*がき#漢字@名", "*カキ#愛", "*かぎ", "*きゃく#語@名", "*かーど", "*ぱん",
};

// A row names the entries it expects by reading alone, which works because the six readings in
// kEntryLines all differ. Their order in the row is free, since the test sorts both sides.
struct SearchCase {
    const char *name;
    std::string typed;                 // UTF-8
    std::vector<std::string> readings; // of the entries found, UTF-8
};

// GoogleTest picks this up by its name and argument type, so a failure shows the row's name
// instead of a dump of its bytes.
void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class EntrySearchTest : public testing::TestWithParam<std::tuple<SearchCase, TextEncoding>> {
  protected:
    static std::string InList(std::string_view utf8, TextEncoding encoding)
    {
        return encoding == TextEncoding::ShiftJis ? sj(utf8) : std::string(utf8);
    }
};

TEST_P(EntrySearchTest, FindsTheEntriesWhoseReadingHeadwordOrPartOfSpeechHoldIt)
{
    const auto &[search, encoding] = GetParam();
    std::string text;
    for (const std::string &line : kEntryLines)
        text += InList(line, encoding) + "\r\nbody\r\n";
    std::istringstream in(text);
    const WordList list = ReadWordList(in);
    // The typed text is converted for this encoding, so had the reader settled on another, the
    // search would compare unlike bytes and the results below would mean nothing.
    ASSERT_EQ(list.bytesEncoding(), encoding);

    const std::vector<std::uint32_t> found = EntrySearch(InList(search.typed, encoding), encoding).find(list);

    EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << "the list's order";
    std::vector<std::string> readings;
    for (std::uint32_t k : found)
        readings.emplace_back(list.entry(k).reading);
    std::vector<std::string> expected;
    for (const std::string &reading : search.readings)
        expected.push_back(InList(reading, encoding));
    // Positions follow the list's order, not the row's, so both sides are sorted by bytes. The
    // order of the positions themselves was checked above, before this loses it.
    std::sort(readings.begin(), readings.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(readings, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folding, EntrySearchTest,
    testing::Combine(
        testing::Values(
            SearchCase{"HiraganaFindsVoicedAndKatakana", "かき", {"がき", "カキ", "かぎ"}},
            SearchCase{"KatakanaFindsHiragana", "カキ", {"がき", "カキ", "かぎ"}},
            SearchCase{"VoicedFindsPlain", "がき", {"がき", "カキ", "かぎ"}},
            SearchCase{"PlainKanaFindsSmallKana", "や", {"きゃく"}},
            SearchCase{"SmallKanaFindsItself", "ゃく", {"きゃく"}},
            SearchCase{"PlainFindsSemiVoiced", "は", {"ぱん"}},
            SearchCase{"LongMarkAsItsVowel", "かあ", {"かーど"}},
            SearchCase{"PartOfAReading", "ど", {"かーど"}},
            // Folded, a lone ー is nothing, which every key holds: it finds the readings that hold it.
            SearchCase{"LoneLongMark", "ー", {"かーど"}}, SearchCase{"Headword", "漢", {"がき"}},
            SearchCase{"PartOfSpeech", "名", {"がき", "きゃく"}}, SearchCase{"Nothing", "そ", {}}),
        testing::Values(TextEncoding::ShiftJis, TextEncoding::Utf8)),
    [](const auto &info) {
        // Combine runs each row in two encodings, and test names must be unique: "Headword"
        // becomes Headword_ShiftJis and Headword_Utf8.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == TextEncoding::ShiftJis ? "_ShiftJis" : "_Utf8");
    });

struct ContainsCase {
    const char *name;
    std::string text;
    std::string part;
    bool contains;
};

class ContainsTextTest : public testing::TestWithParam<ContainsCase> {};

// Only Shift_JIS is tried because there a second byte can equal a first byte or an ASCII letter,
// which UTF-8 rules out. The literals are split before "A" since a hex escape takes every hex
// digit after it: "\x83A" would be one escape, not two bytes.
TEST_P(ContainsTextTest, MatchesOnlyFromTheStartOfACharacter)
{
    EXPECT_EQ(ContainsText(GetParam().text, GetParam().part, TextEncoding::ShiftJis), GetParam().contains);
}

INSTANTIATE_TEST_SUITE_P(ShiftJis, ContainsTextTest,
                         testing::Values(
                             // ＜ (81 83) then A: ア (83 41) stands across the two characters.
                             ContainsCase{"NotAcrossTwoCharacters",
                                          "\x81\x83"
                                          "A",
                                          "\x83\x41", false},
                             ContainsCase{"LaterWholeMatch",
                                          "\x81\x83"
                                          "A\x83\x41",
                                          "\x83\x41", true},
                             // 83 83 41: ャ then A; the match at its second byte is no character's start.
                             ContainsCase{"SecondByteOfTheSame",
                                          "\x83\x83"
                                          "A",
                                          "\x83"
                                          "A",
                                          false},
                             ContainsCase{"AfterSingleBytes", "ab\x83\x41", "\x83\x41", true},
                             ContainsCase{"EmptyPartIsEverywhere", "abc", "", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
