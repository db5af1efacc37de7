// Lists of any size: the entry limit as the user chooses it, the order past
// 100 entries, and UTF-16 turned into UTF-8 piece by piece.
#include "core/FileError.h"
#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"
#include "core/list/WordListReader.h"
#include "core/reading/Utf8Readings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace {

// `count` entries, the k-th with reading `readingOf(k)` and headword "hk".
template <typename ReadingOf> std::string EntryLines(int count, ReadingOf readingOf)
{
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += "*" + readingOf(k) + "#h" + std::to_string(k) + "\r\nbody" + std::to_string(k) + "\r\n";
    return text;
}

std::string NumberedLines(int count)
{
    return EntryLines(count, [](int k) { return "e" + std::to_string(1000 + k); });
}

WordList Read(const std::string &bytes, std::size_t maxEntries, std::size_t blockSize = kReadBlockSize)
{
    std::istringstream in(bytes);
    return ReadWordList(in, ReadOptions{.maxEntries = maxEntries}, blockSize);
}

std::vector<std::string> Headwords(const WordList &list)
{
    std::vector<std::string> out;
    for (const Entry &e : list.entries())
        out.emplace_back(e.headword);
    return out;
}

struct LimitCase {
    const char *name;
    int entries;        // in the file
    std::size_t limit;  // ReadOptions::maxEntries
    std::size_t loaded; // entries expected
    bool tooMany;       // whether the load says the limit cut it
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.name;
}

class EntryChoiceTest : public testing::TestWithParam<std::tuple<LimitCase, std::size_t>> {};

TEST_P(EntryChoiceTest, LoadsUpToTheLimit)
{
    const auto &[c, blockSize] = GetParam();
    const WordList list = Read(NumberedLines(c.entries) + "tail\r\n", c.limit, blockSize);
    EXPECT_EQ(list.size(), c.loaded);
    EXPECT_EQ(list.notices().size(), c.tooMany ? 1u : 0u);
    // The last entry loaded is whole: its body and the line after it, never the next entry.
    const std::string last = "h" + std::to_string(c.loaded);
    const auto found = std::ranges::find(list.entries(), std::string_view(last), &Entry::headword);
    ASSERT_NE(found, list.entries().end());
    EXPECT_EQ(found->body,
              "body" + std::to_string(c.loaded) + (c.loaded == std::size_t(c.entries) ? "tail" : ""));
}

const LimitCase kLimitCases[] = {
    {"HundredUnderTheDefault", 100, kMaxEntries, 100, false},
    {"HundredAndOneUnderTheDefault", 101, kMaxEntries, 100, true},
    {"HundredWithNoLimit", 100, 0, 100, false},
    {"HundredAndOneWithNoLimit", 101, 0, 101, false},
    {"ThousandWithNoLimit", 1000, 0, 1000, false},
    {"AtALimitOfTheUsersOwn", 250, 250, 250, false},
    {"PastALimitOfTheUsersOwn", 251, 250, 250, true},
};

INSTANTIATE_TEST_SUITE_P(Limits, EntryChoiceTest,
                         testing::Combine(testing::ValuesIn(kLimitCases),
                                          testing::Values(1, 7, kReadBlockSize)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_block" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Equal keys: at most 100 entries keep the exchange sort's order whatever the
// limit, so lifting it never reorders a list that loaded before; past 100,
// equal keys keep their file order.
TEST(EntryOrder, EqualKeysAcrossTheHundredBoundary)
{
    // Two keys, alternating, so the exchange sort moves equal keys about.
    const auto reading = [](int k) { return std::string(k % 2 == 0 ? "b" : "a"); };
    const std::string hundred = EntryLines(100, reading);
    const WordList underDefault = Read(hundred, kMaxEntries);
    const WordList withNoLimit = Read(hundred, 0);
    EXPECT_EQ(Headwords(withNoLimit), Headwords(underDefault));
    std::vector<std::string> fileOrder;
    for (int k = 1; k <= 100; ++k)
        fileOrder.push_back("h" + std::to_string(k));
    std::vector<std::string> stable = fileOrder;
    std::ranges::stable_partition(stable,
                                  [](const std::string &h) { return std::stoi(h.substr(1)) % 2 == 1; });
    EXPECT_NE(Headwords(underDefault), stable) << "the exchange sort reorders equal keys";

    const WordList past = Read(EntryLines(101, reading), 0);
    std::vector<std::string> expected;
    for (int parity : {1, 0})
        for (int k = 1; k <= 101; ++k)
            if (k % 2 == parity)
                expected.push_back("h" + std::to_string(k));
    EXPECT_EQ(Headwords(past), expected);
}

// Past 100 entries, the order is a plain sort of (key, place in the file):
// with short keys, many of them equal, and with keys that share their first
// eight bytes and differ after them, or end within them; in lists small
// enough to sort at once, and in lists that are split by their keys' bytes
// first, some of them with all keys sharing their first eight bytes; and the
// same with katakana, eight of which share a sort's first eight bytes.
TEST(EntryOrder, LongListsSortStablyByTheirBytes)
{
    std::mt19937 random(20261216);
    struct Lengths {
        int count;
        std::size_t least;
        std::size_t most;
        std::string_view start = {}; // of every reading
        bool katakana = false;       // ア, カ, ン and "a", which are their own keys
    };
    const std::string kKatakana[] = {"\x83\x41", "\x83\x4A", "\x83\x93", "a"};
    for (const auto [count, least, most, start, katakana] :
         {Lengths{101, 1, 3}, Lengths{5000, 1, 3}, Lengths{5000, 6, 12}, Lengths{70000, 1, 12},
          Lengths{40000, 1, 4, "abababab"}, Lengths{40000, 1, 4, "\xB1\xB1\xB1"},
          Lengths{40000, 1, 12, {}, true},
          Lengths{40000, 1, 4, "\x83\x41\x83\x4A\x83\x41\x83\x4A\x83\x41\x83\x4A\x83\x41", true}}) {
        std::vector<std::string> readings;
        for (int k = 0; k < count; ++k) {
            std::string reading(start);
            for (std::size_t n = least + random() % (most - least + 1); n > 0; --n)
                // Few letters, so that many keys are equal or share their first
                // bytes; one past 0x7F.
                reading += katakana ? kKatakana[random() % std::size(kKatakana)]
                                    : std::string(1, "ab\xB1z"[random() % (most > 3 ? 2 : 4)]);
            readings.push_back(reading);
        }
        const WordList list =
            Read(EntryLines(count, [&](int k) { return readings[static_cast<std::size_t>(k - 1)]; }), 0);
        std::vector<std::pair<std::string, int>> reference;
        for (int k = 0; k < count; ++k)
            reference.emplace_back(readings[static_cast<std::size_t>(k)], k + 1);
        std::ranges::sort(reference, [](const auto &a, const auto &b) {
            const int order = std::string_view(a.first).compare(b.first);
            return order != 0 ? order < 0 : a.second < b.second;
        });
        std::vector<std::string> expected;
        for (const auto &[reading, k] : reference)
            expected.push_back("h" + std::to_string(k));
        EXPECT_EQ(Headwords(list), expected) << count << " entries";
    }
}

// A long UTF-8 list sorts by its order keys, equal ones in the file's order,
// and every entry carries the key its own reading makes: kana that fold
// together, characters Shift_JIS cannot hold, U+FFFD, a byte that is no
// UTF-8, keys that share their first eight bytes and differ after them;
// enough entries to be split by their first bytes before the counting passes.
TEST(EntryOrder, LongUtf8ListsSortByTheirOrderKeys)
{
    std::mt19937 random(20261218);
    const char *const pieces[] = {"か",           "が",  "ー", "あ", "ア", "a", "\xF0\x9F\x98\x80",
                                  "\xEF\xBF\xBD", "\xFF"};
    for (const auto &[count, start] :
         {std::pair{150, ""}, std::pair{40000, ""}, std::pair{40000, "かかかか"}}) {
        std::vector<std::string> readings;
        for (int k = 0; k < count; ++k) {
            std::string reading(start);
            for (std::size_t n = 1 + random() % 5; n > 0; --n)
                reading += pieces[random() % std::size(pieces)];
            readings.push_back(reading);
        }
        std::istringstream in(
            EntryLines(count, [&](int k) { return readings[static_cast<std::size_t>(k - 1)]; }));
        const WordList list =
            ReadWordList(in, ReadOptions{.encoding = EncodingChoice::Utf8, .maxEntries = 0});
        std::vector<std::pair<std::string, int>> reference;
        for (int k = 0; k < count; ++k)
            reference.emplace_back(NormaliseUtf8Reading(readings[static_cast<std::size_t>(k)]).order, k);
        std::ranges::stable_sort(reference, [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<std::string> expected;
        for (const auto &[order, k] : reference)
            expected.push_back("h" + std::to_string(k + 1));
        EXPECT_EQ(Headwords(list), expected) << count << " entries";
        for (const Entry &e : list.entries())
            ASSERT_EQ(e.sortKey, NormaliseUtf8Reading(e.reading).key) << count << " entries";
    }
}

// UTF-16 split anywhere turns into the same UTF-8 as the whole: odd bytes and
// surrogate pairs split across pieces, and lone surrogates.
TEST(Utf16Decoder, AnySplitGivesTheWhole)
{
    std::mt19937 random(16);
    std::string bytes;
    const char16_t units[] = {u'a', u'\r', u'あ', 0xD83D, 0xDE00, 0xD800, u'x', 0xDC00, 0xFFFD, 0xDBFF};
    for (int k = 0; k < 400; ++k) {
        const char16_t unit = units[random() % std::size(units)];
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    for (bool odd : {false, true}) {
        const std::string input = odd ? bytes + "\x41" : bytes;
        const std::string whole = Utf16ToUtf8(input, false);
        for (std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{64}}) {
            Utf16Decoder decoder(false);
            std::string out;
            for (std::size_t at = 0; at < input.size(); at += piece) {
                const std::string_view part = std::string_view(input).substr(at, piece);
                std::string room(Utf16Decoder::mostOutput(part.size()), '\0');
                room.resize(decoder.feed(part, room.data()));
                out += room;
            }
            std::string rest(Utf16Decoder::mostOutput(0), '\0');
            rest.resize(decoder.finish(rest.data()));
            out += rest;
            EXPECT_EQ(out, whole) << "pieces of " << piece << (odd ? ", odd length" : "");
        }
    }
}

} // namespace

namespace {

// `head`, then `repeated` over and over up to `size` bytes in all: an input
// that would go on for good, cut far past the reader's bound so that a
// reader without one finishes and shows it.
class Endless : public std::streambuf {
  public:
    Endless(std::string head, std::string repeated, std::uint64_t size) : head_(std::move(head)), left_(size)
    {
        while (block_.size() < (std::size_t{1} << 16))
            block_ += repeated;
    }

  protected:
    int_type underflow() override
    {
        if (left_ == 0)
            return traits_type::eof();
        std::string &next = headSent_ || head_.empty() ? block_ : head_;
        headSent_ = true;
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(next.size(), left_));
        setg(next.data(), next.data(), next.data() + size);
        left_ -= size;
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::string head_, block_;
    bool headSent_ = false;
    std::uint64_t left_;
};

struct EndlessCase {
    const char *name;
    std::string head;
    std::string repeated;
    std::size_t maxEntries;
    std::size_t loaded; // SIZE_MAX: refused with kNoEndInSight
};

void PrintTo(const EndlessCase &c, std::ostream *os)
{
    *os << c.name;
}

class EndlessInputTest : public testing::TestWithParam<EndlessCase> {};

// Input that never ends a line nor opens an entry (/dev/zero, `yes` on
// standard input) stops once kLongestStretch bytes came without an entry
// line; entries that keep coming stop at the limit, as always.
TEST_P(EndlessInputTest, StopsAtTheBound)
{
    const EndlessCase &c = GetParam();
    Endless source(c.head, c.repeated, kLongestStretch + (std::uint64_t{64} << 20));
    std::istream in(&source);
    if (c.loaded == SIZE_MAX) {
        try {
            ReadWordList(in, ReadOptions{.maxEntries = c.maxEntries});
            ADD_FAILURE() << "loaded";
        } catch (const FileError &e) {
            EXPECT_EQ(e.reason(), Reason::NoEndInSight);
        }
    } else {
        const WordList list = ReadWordList(in, ReadOptions{.maxEntries = c.maxEntries});
        EXPECT_EQ(list.size(), c.loaded);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, EndlessInputTest,
    testing::Values(EndlessCase{"Zeros", "", std::string(1, '\0'), kMaxEntries, SIZE_MAX},
                    EndlessCase{"LinesWithoutEntries", "", "y\n", kMaxEntries, SIZE_MAX},
                    EndlessCase{"EndlessBodyOfOneEntry", "*a\r\n", "y\n", 0, SIZE_MAX},
                    EndlessCase{"EntriesStopAtTheLimit", "", "*a\r\nbody\r\n", kMaxEntries, 100}),
    [](const testing::TestParamInfo<EndlessCase> &info) { return std::string(info.param.name); });

} // namespace
