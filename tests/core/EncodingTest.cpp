// Word lists as editors save them: Shift_JIS, UTF-8 with or without a mark,
// and UTF-16 with a mark all load into the same entries in the same order.
#include "core/Version.h"
#include "core/encoding/TextEncoding.h"
#include "core/encoding/Utf8Detector.h"
#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"

#include "Sjis.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Equal keys (かさ, カサ), voiced and small kana, long marks, half-width katakana.
const std::string kList = "; a comment\r\n"
                          "*ガッコー#辞書@名\r\nbody <b>1</b>\r\n"
                          "*あい#愛@名\r\nLove.\r\n"
                          "*パーティー#語\r\n"
                          "*ｱｲ#亜\r\n"
                          "*ヴァイオリン#阿\r\n"
                          "*かさ#字\r\n"
                          "*カサ#書\r\n";
// Headwords in the order their readings must sort; each occurs once, so it identifies its entry.
// かさ and カサ have equal keys and keep their file order, 字 before 書. ガッコー follows them because its
// key is カツコオ. The half-width ｱｲ comes last instead of beside あい.
const std::vector<std::string> kOrder = {"愛", "阿", "字", "書", "辞書", "語", "亜"};

// Makes UTF-16 input from a UTF-8 literal, with the mark in front. The text must be valid UTF-8,
// since it is walked one whole character at a time.
std::string utf16(std::string_view utf8, bool bigEndian)
{
    // U+FEFF in the chosen byte order, which tells the reader which order the rest is in.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t p = 0; p < utf8.size();) {
        const std::size_t length = Utf8CharacterLength(utf8.substr(p));
        const char32_t c = Utf8CodePoint(utf8, p, length);
        p += length;
        // Appends one 16-bit unit. あ is 0x3042, so it goes out as 30 42 in big-endian order and 42
        // 30 in little-endian. The braces build the string from two characters, which keeps the
        // zero byte that ASCII letters have.
        const auto unit = [&](char32_t u) {
            const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
            out += bigEndian ? std::string{high, low} : std::string{low, high};
        };
        // Past U+FFFF a character takes two units, ten bits in each. For 𠮷, U+20BB7, the remainder
        // 0x10BB7 splits into 0x42 and 0x3B7, giving D842 DFB7.
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

// Reads a list from memory. The stream is gone when this returns, so what callers check has to
// live in the WordList itself. A small block size makes the reader meet characters cut between two
// reads.
WordList load(const std::string &bytes, std::size_t blockSize = kReadBlockSize,
              EncodingChoice choice = EncodingChoice::Detect)
{
    std::istringstream in(bytes);
    return ReadWordList(in, blockSize, choice);
}

// One way of saving kList, with the encoding the reader should report for it.
struct EncodingCase {
    const char *name;
    std::string bytes;
    TextEncoding encoding;
    bool shiftJis; // the entries' bytes are Shift_JIS
};

void PrintTo(const EncodingCase &c, std::ostream *os)
{
    *os << c.name;
}

// Pairs an encoding with a block size, so each encoding is read with each size.
class SameListTest : public testing::TestWithParam<std::tuple<EncodingCase, std::size_t>> {};

TEST_P(SameListTest, GivesTheSameEntriesInTheSameOrder)
{
    const auto &[c, blockSize] = GetParam();
    const WordList list = load(c.bytes, blockSize);
    EXPECT_EQ(list.encoding(), c.encoding);
    std::vector<std::string> headwords;
    for (const Entry &e : list.entries())
        headwords.emplace_back(e.headword);
    // A Shift_JIS list keeps its own bytes, so the expected text is converted to match. UTF-16
    // lists are compared as UTF-8, the form their entries are held in.
    std::vector<std::string> expected;
    for (const std::string &h : kOrder)
        expected.push_back(c.shiftJis ? sj(h) : h);
    EXPECT_EQ(headwords, expected);
    // ASSERT, because the lines below index into the entries.
    ASSERT_EQ(list.size(), kOrder.size());
    // ガッコー, fifth in kOrder, chosen because its key needs three changes: ガ loses its voicing,
    // small ッ becomes ツ, and the long mark becomes オ, the vowel of コ before it.
    const Entry &first = list.entries()[4];
    EXPECT_EQ(first.reading, c.shiftJis ? sj("ガッコー") : "ガッコー");
    EXPECT_EQ(first.sortKey, c.shiftJis ? sj("カツコオ") : "カツコオ");
    EXPECT_EQ(first.partOfSpeech, c.shiftJis ? sj("名") : "名");
    // The markup comes through as written and the line's CR LF is not part of the body. Being
    // ASCII, it is the same in every encoding here.
    EXPECT_EQ(first.body, "body <b>1</b>");
}

// These are built from kList at start-up, so kList must stay above them: objects in one file are
// initialized in the order they are defined.
const EncodingCase kEncodings[] = {
    {"ShiftJis", sj(kList), TextEncoding::ShiftJis, true},
    {"Utf8", kList, TextEncoding::Utf8, false},
    {"Utf8WithMark", "\xEF\xBB\xBF" + kList, TextEncoding::Utf8, false},
    {"Utf16LittleEndian", utf16(kList, false), TextEncoding::Utf16, false},
    {"Utf16BigEndian", utf16(kList, true), TextEncoding::Utf16, false},
};

// Five encodings by three block sizes make fifteen tests. Blocks of one byte split the marks and
// every multi-byte character; blocks of two hold a whole UTF-16 unit but still cut three-byte
// UTF-8.
INSTANTIATE_TEST_SUITE_P(Encodings, SameListTest,
                         testing::Combine(testing::ValuesIn(kEncodings),
                                          testing::Values(1, 2, kReadBlockSize)),
                         [](const auto &info) {
                             // Gives names such as ShiftJis_block1. The size is needed in the
                             // name, or three tests would share one.
                             return std::string(std::get<0>(info.param).name) + "_block" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The program's first tags, as a UTF-8 page takes them.
TagSettings Utf8Tags()
{
    // Filled by position, the reading's pair before the headword's, so the order of the fields in
    // TagSettings matters.
    return {"<FONT COLOR=\"red\"><B>", "</B></FONT>", "【", "】", false};
}

const std::string kHeadTail = "<HTML>\r\n<HEAD>\r\n";

// Takes the version from the program's own constant, so a new version number does not break the
// page tests.
std::string generator()
{
    return "<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma " +
           std::string(kProgramVersion) + "\">\r\n";
}

TEST(Utf8Page, DeclaresItsEncodingAndHoldsTheSameLines)
{
    const WordList list = load("*あい#愛@名\r\nLove.\r\n");
    // The encoding must be declared ahead of the generator line. Comparing the whole page also
    // fixes the line ends and the <BR> in front of the body.
    EXPECT_EQ(
        PageHtml(list, Utf8Tags()),
        "<HTML>\r\n<HEAD>\r\n<META charset=\"UTF-8\">\r\n" + generator() +
            "</HEAD>\r\n<BODY>\r\n"
            "<FONT COLOR=\"red\"><B>あい</B></FONT>【愛】〔名〕\r\n<BR>Love.<P>\r\n</BODY>\r\n</HTML>\r\n");
}

TEST(Utf8Page, TakesAnyCharacterInItsTags)
{
    const WordList list = load("*よし#𠮷\r\n");
    TagSettings tags = Utf8Tags();
    // Just the opening tag changes. Finding "𠮷😀𠮷】" then shows the new tag, the headword and the
    // old closing tag side by side, none of the characters replaced.
    tags.headwordOpen = "𠮷😀";
    EXPECT_NE(PageHtml(list, tags).find("𠮷😀𠮷】"), std::string::npos);
}

TEST(ShiftJisPage, DeclaresNothing)
{
    const WordList list = load(sj("*あい#愛@名\r\nLove.\r\n"));
    // The two lines of kHeadTail are 8 bytes each, 16 together. A charset line would stand right
    // after them, as it does in the UTF-8 page, and push the generator line out of the compared
    // part.
    EXPECT_EQ(PageHtml(list, TagSettings{}).substr(0, 16 + generator().size()), kHeadTail + generator());
}

// Fills the reader up to its default limit of 100 with plain ASCII. Counting from 1000 to 1099
// keeps the numbers equally long, so sorting as text leaves them in file order.
std::string HundredEntries()
{
    std::string text;
    for (int k = 0; k < 100; ++k)
        text += "*e" + std::to_string(1000 + k) + "\r\n";
    return text;
}

// The readings HundredEntries should give; the two loops must stay in step.
std::vector<std::string> HundredReadings()
{
    std::vector<std::string> readings;
    for (int k = 0; k < 100; ++k)
        readings.push_back("e" + std::to_string(1000 + k));
    return readings;
}

// Raw bytes with the encoding the reader should settle on. They are held in a std::string because
// some contain zero bytes.
struct DetectCase {
    const char *name;
    std::string bytes;
    TextEncoding encoding;
    std::vector<std::string> readings; // in dictionary order
};

void PrintTo(const DetectCase &c, std::ostream *os)
{
    *os << c.name;
}

class DetectionTest : public testing::TestWithParam<DetectCase> {};

TEST_P(DetectionTest, Detects)
{
    // Byte by byte and in full blocks, the verdict has to be the same. The block size is added to
    // each message, since both runs share one test name.
    for (std::size_t blockSize : {std::size_t{1}, kReadBlockSize}) {
        const WordList list = load(GetParam().bytes, blockSize);
        EXPECT_EQ(list.encoding(), GetParam().encoding) << "block size " << blockSize;
        std::vector<std::string> readings;
        for (const Entry &e : list.entries())
            readings.emplace_back(e.reading);
        EXPECT_EQ(readings, GetParam().readings) << "block size " << blockSize;
    }
}

// C2 B1 and DE B6 would decode as U+00B1 and U+07B6, so being valid UTF-8 is not enough by itself.
// A mark has to be removed before the first line is read, or its "*" would not stand at the start
// and い would be lost. The odd UTF-16 case is given its length, 7, because the literal contains
// zero bytes; its last lone byte becomes U+FFFD, EF BF BD. In the last case everything up to the
// limit is ASCII, so the answer is the same as for the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectionTest,
    testing::Values(
        DetectCase{"AsciiOnlyStaysShiftJis", "*abc#x\r\n", TextEncoding::ShiftJis, {"abc"}},
        // ｶﾞ (B6 DE) and ｱ... pairs that happen to be valid two-byte UTF-8.
        DetectCase{"HalfWidthPairsStayShiftJis",
                   "*\xC2\xB1\xDE\xB6#x\r\n",
                   TextEncoding::ShiftJis,
                   {"\xC2\xB1\xDE\xB6"}},
        DetectCase{"MarkAlone", "\xEF\xBB\xBF", TextEncoding::Utf8, {}},
        DetectCase{"MarkThenEntryOnTheFirstLine", "\xEF\xBB\xBF*い\r\n*あ", TextEncoding::Utf8, {"あ", "い"}},
        DetectCase{"InvalidUtf8AfterAMarkIsKept", "\xEF\xBB\xBF*a\xFF#b\r\n", TextEncoding::Utf8, {"a\xFF"}},
        DetectCase{
            "OddLengthUtf16", std::string("\xFF\xFE*\0a\0\r", 7), TextEncoding::Utf16, {"a\xEF\xBF\xBD"}},
        // The lead byte of a Shift_JIS character swallows the "@" after it; in UTF-8 nothing does.
        DetectCase{"Utf8SwitchesAreNeverSwallowed", "*あい#愛@名", TextEncoding::Utf8, {"あい"}},
        DetectCase{"InvalidUtf8IsShiftJis", sj("*あい#愛@名"), TextEncoding::ShiftJis, {sj("あい")}},
        // What stands past the entry limit is never read, so it cannot decide.
        DetectCase{"Utf8PastTheEntryLimitIsNotRead", HundredEntries() + "*past\r\nあ", TextEncoding::ShiftJis,
                   HundredReadings()}),
    [](const testing::TestParamInfo<DetectCase> &info) { return info.param.name; });

TEST(Detection, SwitchAfterUtf8CharacterSelectsItsField)
{
    // 愛 is E6 84 9B in UTF-8. Read as Shift_JIS, 9B would be a lead byte and take the "@" (40) as
    // its second half, and the part of speech would be lost.
    const WordList list = load("*あい#愛@名");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.entries()[0].headword, "愛");
    EXPECT_EQ(list.entries()[0].partOfSpeech, "名");
}

TEST(Detection, ChoiceOverridesTheGuess)
{
    // These bytes are valid UTF-8, which the choice must override.
    const WordList asShiftJis = load("*あ\r\n", kReadBlockSize, EncodingChoice::ShiftJis);
    EXPECT_EQ(asShiftJis.encoding(), TextEncoding::ShiftJis);
    // ASCII alone is detected as Shift_JIS, so UTF-8 here can come just from the choice.
    const WordList asUtf8 = load("*abc\r\n", kReadBlockSize, EncodingChoice::Utf8);
    EXPECT_EQ(asUtf8.encoding(), TextEncoding::Utf8);
    // No mark and low byte first. The length is passed because the literal would otherwise end at
    // its first zero byte.
    const WordList asUtf16 = load(std::string("*\0a\0", 4), kReadBlockSize, EncodingChoice::Utf16);
    ASSERT_EQ(asUtf16.size(), 1u);
    EXPECT_EQ(asUtf16.entries()[0].reading, "a");
}

// A character Shift_JIS cannot hold sorts after every one it can, by code point.
TEST(Utf8Order, CharactersWithoutShiftJisComeLast)
{
    // The file runs backwards, 3 to 0, so leaving it unsorted cannot pass. 😀 is U+1F600 and 𠮷 is
    // U+20BB7, which puts 😀 first of the two.
    const WordList list = load("*𠮷#3\r\n*😀#2\r\n*ｱ#1\r\n*あ#0\r\n");
    std::vector<std::string> headwords;
    for (const Entry &e : list.entries())
        headwords.emplace_back(e.headword);
    EXPECT_EQ(headwords, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(list.entries()[3].sortKey, "𠮷");
}

// The vector check and the byte-by-byte one agree on any bytes, however they
// arrive: sequences cut at every offset, overlong forms, surrogates, code
// points past U+10FFFF, and lists cut in the middle of a character.
TEST(Utf8Detection, VectorAndScalarChecksAgree)
{
    // A fixed seed gives the same 3000 inputs on each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    // The order matters: the first five are ordinary valid text, and the loop picks from them by
    // index. The next seven are valid sequences at the edges of their ranges, such as ED 9F BF
    // just below the surrogates. The last nine are invalid, ending with two characters cut short.
    const std::vector<std::string> pieces = {"a",
                                             "\r\n",
                                             "あ",
                                             "ｱ",
                                             "😀",
                                             "\xC2\x80",
                                             "\xDF\xBF",
                                             "\xE0\xA0\x80",
                                             "\xED\x9F\xBF",
                                             "\xEF\xBF\xBF",
                                             "\xF0\x90\x80\x80",
                                             "\xF4\x8F\xBF\xBF",
                                             "\xC0\x80",
                                             "\xE0\x80\x80",
                                             "\xED\xA0\x80",
                                             "\xF4\x90\x80\x80",
                                             "\xF5",
                                             "\xFF",
                                             "\x80",
                                             "\xE3\x81",
                                             "\xF0\x9F"};
    int utf8 = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // From 0 to 79 pieces. With none, the scalar detector is fed an empty string and the other
        // is not fed at all, and they must still agree.
        const std::size_t count = random() % 80;
        // Mostly valid pieces, so that both answers come up.
        for (std::size_t i = 0; i < count; ++i)
            bytes += pieces[random() % 8 == 0 ? random() % pieces.size() : random() % 5];
        // The byte-by-byte answer, from the whole input in one go, is the reference for each way
        // of cutting it below.
        Utf8Detector scalar(Utf8Detector::Pass::Scalar);
        scalar.feed(bytes);
        utf8 += scalar.saysUtf8();
        // One byte at a time cuts at each offset, the odd sizes 7 and 33 cut at shifting places
        // within characters, and one more than the length hands over everything at once.
        for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{33}, bytes.size() + 1}) {
            // A new detector for each size, because it carries what it has seen from one feed to
            // the next.
            Utf8Detector best;
            for (std::size_t at = 0; at < bytes.size(); at += chunk)
                best.feed(std::string_view(bytes).substr(at, chunk));
            ASSERT_EQ(best.saysUtf8(), scalar.saysUtf8())
                << testing::PrintToString(bytes) << " in pieces of " << chunk;
        }
    }
    // Each answer must come up in more than a tenth of the 3000 rounds. If the random mix gave
    // nearly always the same one, agreement would prove little.
    EXPECT_GT(utf8, 300);
    EXPECT_LT(utf8, 2700);
}

} // namespace
