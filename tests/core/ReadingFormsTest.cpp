#include "core/reading/ReadingForms.h"

#include "Sjis.h"
#include "fuzz/ReadingReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Case {
    const char *name;
    std::string input;
    std::string expected;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

class ToKatakanaTest : public testing::TestWithParam<Case> {};

TEST_P(ToKatakanaTest, Converts)
{
    EXPECT_EQ(ToKatakana(GetParam().input), GetParam().expected);
}

TEST_P(ToKatakanaTest, ConvertsOnTheScalarPass)
{
    EXPECT_EQ(NormaliseReadingWith(ReadingPass::Scalar, GetParam().input, ReadingSource::AsTyped).katakana,
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ToKatakanaTest,
    testing::Values(Case{"Hiragana", sj("あいう"), sj("アイウ")},
                    // み is the last kana before the gap at 0x837F; む is the first after it.
                    Case{"AcrossTheGap", sj("みむ"), "\x83\x7E\x83\x80"},
                    Case{"FirstAndLastHiragana", sj("ぁん"), sj("ァン")},
                    Case{"KatakanaUnchanged", sj("カタカナ"), sj("カタカナ")},
                    Case{"HyphensRemovedMarksKept", sj("あ‐ー―い‐"), sj("アー―イ")},
                    Case{"AsciiUnchanged", "abc-123", "abc-123"}, Case{"Empty", "", ""},
                    Case{"KanjiUnchanged", sj("漢字あ"), sj("漢字ア")},
                    Case{"LeadByteLastIsCopied", sj("あ") + "\x82", sj("ア") + "\x82"},
                    // Half-width katakana is one byte: the hiragana after it still converts.
                    Case{"HalfWidthThenHiragana", sj("ｱあい"), sj("ｱアイ")},
                    Case{"HalfWidthVoicedMark", sj("ｶﾞあ"), sj("ｶﾞア")},
                    // Bytes outside the lead ranges stand alone too.
                    Case{"StrayHighBytes", std::string("\x80\xA0\xFD\xFE\xFF") + sj("あ"),
                         std::string("\x80\xA0\xFD\xFE\xFF") + sj("ア")},
                    // The byte after a lead byte is never a character of its own, even 0x82.
                    Case{"TrailByteNotReread", "\x88\x82\xA0", "\x88\x82\xA0"}),
    caseName);

class ToSortKeyTest : public testing::TestWithParam<Case> {};

TEST_P(ToSortKeyTest, Folds)
{
    EXPECT_EQ(ToSortKey(GetParam().input), GetParam().expected);
}

TEST_P(ToSortKeyTest, FoldsOnTheScalarPass)
{
    EXPECT_EQ(NormaliseReadingWith(ReadingPass::Scalar, GetParam().input, ReadingSource::Katakana).key,
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ToSortKeyTest,
    testing::Values(
        Case{"VoicedSmallAndLongMark", sj("ガッコー"), sj("カツコオ")},
        Case{"SemiVoicedAndRepeatedMarks", sj("パーティー"), sj("ハアテイイ")},
        Case{"VuAndSmallA", sj("ヴァイオリン"), sj("ウアイオリン")},
        Case{"LeadingMarkDropped", sj("ーア"), sj("ア")}, Case{"MarkAfterN", sj("ンー"), sj("ンン")},
        Case{"ConsecutiveMarks", sj("カーーー"), sj("カアアア")},
        Case{"MarkSkipsOtherCharacters", sj("カ漢ー"), sj("カ漢ア")},
        Case{"SmallYaSetsA", sj("キャー"), sj("キヤア")}, Case{"SmallTsuSetsU", sj("ッー"), sj("ツウ")},
        Case{"SmallKaAndKe", sj("ヵヶ"), sj("カケ")}, Case{"SmallWa", sj("ヮー"), sj("ワア")},
        Case{"WiWeWo", sj("ヰーヱーヲー"), sj("ヰイヱエヲオ")},
        Case{"HiraganaKanjiAsciiStay", sj("あa漢ー"), sj("あa漢")},
        Case{"EveryFold", sj("ァィゥェォガギグゲゴザジズゼゾダヂヅデドバパビピブプベペボポャュョ"),
             sj("アイウエオカキクケコサシスセソタチツテトハハヒヒフフヘヘホホヤユヨ")},
        Case{"LeadByteLastIsCopied", sj("カ") + "\x83", sj("カ") + "\x83"},
        Case{"HalfWidthStaysOneByte", sj("ｱガ"), sj("ｱカ")}),
    caseName);

// The one-pass form that loads use gives exactly what the two steps give.
TEST(ReadingNormalisation, OnePassMatchesTheTwoSteps)
{
    std::vector<std::string> inputs;
    for (const char *text : {"", "a", "-", "\x82", "\x83\x81", "\xA0\x82\xA0", "\x81\x5B\x82\xA0\x81\x5B"})
        inputs.emplace_back(text);
    for (const char *text : {"あ‐ー―い‐", "ガッコー", "パーティー", "ーア", "ンー", "ｱあい", "ｶﾞあ", "カ漢ー",
                             "キャー", "ヰーヱーヲー", "みむ"})
        inputs.push_back(sj(text));
    inputs.push_back(sj("がっこー") + "\x82");
    inputs.push_back(std::string(100, '\x82') + sj("ー"));
    for (const std::string &input : inputs) {
        const auto [katakana, key] = NormaliseReading(input);
        EXPECT_EQ(katakana, ToKatakana(input)) << testing::PrintToString(input);
        EXPECT_EQ(key, ToSortKey(ToKatakana(input))) << testing::PrintToString(input);
    }
}

// All three, and each pass behind them, give what the rules, written out
// plainly, give. (Where the processor has no vector pass, Best is the scalar
// pass again.)
void expectRulesFollowed(const std::string &input)
{
    const std::string katakana = reference::toKatakana(input);
    const std::string key = reference::toSortKey(katakana);
    const std::string keyOfInput = reference::toSortKey(input);
    EXPECT_EQ(ToKatakana(input), katakana) << testing::PrintToString(input);
    EXPECT_EQ(ToSortKey(input), keyOfInput) << testing::PrintToString(input);
    const auto [oneKatakana, oneKey] = NormaliseReading(input);
    EXPECT_EQ(oneKatakana, katakana) << testing::PrintToString(input);
    EXPECT_EQ(oneKey, key) << testing::PrintToString(input);
    for (const ReadingPass pass : {ReadingPass::Best, ReadingPass::Scalar}) {
        const auto [passKatakana, passKey] = NormaliseReadingWith(pass, input, ReadingSource::AsTyped);
        EXPECT_EQ(passKatakana, katakana) << testing::PrintToString(input);
        EXPECT_EQ(passKey, key) << testing::PrintToString(input);
        EXPECT_EQ(NormaliseReadingWith(pass, input, ReadingSource::Katakana).key, keyOfInput)
            << testing::PrintToString(input);
    }
}

// Every text of up to four pieces from a small set that holds each kind of
// character the rules tell apart: ー and ‐, a kana that sets a vowel and one
// that folds, hiragana either side of the gap at 0x837F, ン, a kanji, and
// bytes that stand alone or start a pair with whatever follows them. After a
// prefix or none, so that ー finds its vowel from near and far, and pairs
// start on even and on odd bytes.
TEST(ReadingNormalisation, EveryShortMixFollowsTheRules)
{
    const std::vector<std::string> pieces = {sj("ー"), sj("‐"), sj("カ"), sj("ガ"), sj("ぁ"), sj("む"),
                                             sj("ン"), "a",     "\x82",   sj("ｱ"),  sj("漢")};
    const std::string prefixes[] = {"", sj("ン漢漢"), "a" + sj("キ漢")};
    std::vector<std::size_t> digits;
    for (std::size_t count = 0; count <= 4; ++count) {
        digits.assign(count, 0);
        for (bool more = true; more;) {
            std::string mix;
            for (std::size_t d : digits)
                mix += pieces[d];
            for (const std::string &prefix : prefixes)
                expectRulesFollowed(prefix + mix);
            more = false;
            for (std::size_t i = 0; i < count && !more; ++i) {
                more = ++digits[i] < pieces.size();
                if (!more)
                    digits[i] = 0;
            }
        }
    }
}

// Every two-byte character that starts with 0x81 to 0x84, plus two unchanged
// pages, alone and where the long-vowel mark's memory matters.
TEST(ReadingNormalisation, EveryCharacterFollowsTheRules)
{
    for (unsigned high : {0x81u, 0x82u, 0x83u, 0x84u, 0x88u, 0xE0u})
        for (unsigned low = 0; low < 256; ++low) {
            const std::string c{static_cast<char>(high), static_cast<char>(low)};
            for (const std::string &input :
                 {c, c + sj("ー"), sj("カ") + c + sj("ー"), sj("ン") + c + sj("ーあ")})
                expectRulesFollowed(input);
        }
}

class RulesTest : public testing::TestWithParam<Case> {};

TEST_P(RulesTest, Followed)
{
    expectRulesFollowed(GetParam().input);
}

// Lengths around the short-text room (15 bytes) and well past it, where the
// forms are made on the heap.
INSTANTIATE_TEST_SUITE_P(
    Lengths, RulesTest,
    testing::Values(Case{"FourteenBytes", sj("がっこうとせん"), ""},
                    Case{"FifteenBytesLoneLeadLast", sj("がっこうとせん") + "\x82", ""},
                    Case{"SixteenBytes", sj("ぱーてぃーとよる"), ""},
                    Case{"SeventeenBytesOddStart", "a" + sj("ぱーてぃーとよる"), ""},
                    Case{"LongMixed",
                         sj("ーあ‐ｱがっこー漢字ー") + "abc" + sj("ヴァイオリン‐ー") + "\xFF" + sj("ンー"),
                         ""},
                    Case{"LongOnlyMarks", sj("ーーーーーーーーーーーー"), ""},
                    Case{"LongHyphensOnly", sj("‐‐‐‐‐‐‐‐‐‐"), ""},
                    Case{"LongEndingInLoneLead", std::string(40, 'x') + sj("キャー") + "\x83", ""}),
    caseName);

// Each text in a buffer of exactly its length, so that the sanitizers catch a
// read past its end; every length up to well past the short-text room, odd
// lengths ending in a lead byte included.
TEST(ReadingNormalisation, ReadsNoFurtherThanTheText)
{
    const std::string kana = sj("がっこーとぱーてぃー").substr(0, 20) + "\x82";
    for (const std::string &source : {kana, sj("ｱ") + kana, std::string(21, '\x81')})
        for (std::size_t size = 0; size <= source.size(); ++size) {
            const auto exact = std::make_unique<char[]>(size);
            std::copy_n(source.data(), size, exact.get());
            const std::string_view text(exact.get(), size);
            expectRulesFollowed(std::string(text));
            EXPECT_EQ(ToKatakana(text), reference::toKatakana(text)) << size;
            EXPECT_EQ(ToSortKey(text), reference::toSortKey(text)) << size;
            EXPECT_EQ(NormaliseReading(text).key, reference::toSortKey(reference::toKatakana(text))) << size;
        }
}

TEST(ReadingNormalisation, SortKeyOfKatakanaMatchesHiraganaSpelling)
{
    // Whatever the user types, hiragana or katakana, the key is the same.
    EXPECT_EQ(ToSortKey(ToKatakana(sj("がっこー"))), ToSortKey(ToKatakana(sj("ガッコー"))));
}

} // namespace
