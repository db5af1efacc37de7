/*
 * Checks that ReadWordList turns bytes into a sorted WordList with the right fields, sort keys and
 * notices, whatever the size of the blocks it reads. parse() wraps bytes in a stream and loads
 * them, and fieldsOf() copies the text of the entries into Fields values that can be compared and
 * printed. Tables of cases drive the tests over block sizes, field sizes and the entry limit.
 * Others compare the loader with a split made one character at a time, load seeded random bytes,
 * and use a stream that throws once its bytes are used up.
 */
#include "core/list/WordListReader.h"
#include "core/FileError.h"
#include "core/reading/ReadingForms.h"

#include "Sjis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <sstream>
#include <streambuf>
#include <tuple>
#include <vector>

namespace {

// The fields the reader fills itself; the sort key is checked apart.
struct Fields {
    std::string yomi, midashi, hinshi, honbun;
    friend bool operator==(const Fields &, const Fields &) = default;
    friend std::ostream &operator<<(std::ostream &os, const Fields &e)
    {
        // PrintToString quotes the text and escapes unprintable bytes, so Shift_JIS fields stay
        // readable in a failure.
        return os << testing::PrintToString(e.yomi) << " #" << testing::PrintToString(e.midashi) << " @"
                  << testing::PrintToString(e.hinshi) << " body " << testing::PrintToString(e.honbun);
    }
};

// Makes strings of its own, so the result does not depend on the list staying alive. The order is
// the list's, which lets a comparison check the sorting too.
std::vector<Fields> fieldsOf(const WordList &list)
{
    std::vector<Fields> out;
    for (const Entry &e : list.entries())
        out.push_back({std::string(e.reading), std::string(e.headword), std::string(e.partOfSpeech),
                       std::string(e.body)});
    return out;
}

WordList parse(const std::string &bytes, std::size_t blockSize = kReadBlockSize)
{
    std::istringstream in(bytes);
    return ReadWordList(in, blockSize);
}

struct ReadCase {
    const char *name;
    std::string input;
    std::vector<Fields> expected; // in dictionary order
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

// Block sizes that split CR LF pairs and two-byte characters at every offset,
// and the real one.
const std::size_t kBlockSizes[] = {1, 2, 3, 7, kReadBlockSize};

// Each case is paired with each block size, so a field or line end cut by a block boundary must
// load as it does when whole.
class ReaderTest : public testing::TestWithParam<std::tuple<ReadCase, std::size_t>> {};

TEST_P(ReaderTest, Loads)
{
    const auto &[c, blockSize] = GetParam();
    const WordList list = parse(c.input, blockSize);
    EXPECT_EQ(fieldsOf(list), c.expected);
    // The key is worked out again from the loaded reading, so the cases need not spell it out.
    for (const Entry &e : list.entries())
        EXPECT_EQ(e.sortKey, ToSortKey(ToKatakana(e.reading)));
    EXPECT_TRUE(list.notices().empty());
}

// In the expected lists {} means no entry, while {{}} means one entry with four empty fields.
// Switches may return to a field: "*a#b@c*d#e@f" gives "ad", "be" and "cf". A lead byte takes the
// next byte with it, so in "*\x88#x" the "#" selects nothing and the reading is all three bytes; ァ
// is 83 40, whose second byte equals "@".
const ReadCase kReadCases[] = {
    {"Empty", "", {}},
    {"NoEntries", ";comment\r\n\r\nbody before any entry\r\n", {}},
    {"StarAlone", "*", {{}}},
    {"TypicalEntry", sj("*あい#愛@名\r\nLove.\r\n"), {{sj("あい"), sj("愛"), sj("名"), "Love."}}},
    {"SwitchesInAnyOrder", sj("*@名#愛*あい"), {{sj("あい"), sj("愛"), sj("名"), ""}}},
    {"FieldSelectedTwiceJoins", sj("*あ#亜#阿"), {{sj("あ"), sj("亜阿"), "", ""}}},
    {"EveryFieldTwiceThenBody",
     "*a#b@c*d#e@f\r\nbody\r\n*g\r\nx",
     {{"ad", "be", "cf", "body"}, {"g", "", "", "x"}}},
    {"TrailByteIsNoSwitch", sj("*ァ#亜"), {{sj("ァ"), sj("亜"), "", ""}}},
    {"LeadByteTakesHash", "*\x88#x", {{"\x88#x", "", "", ""}}},
    {"HalfWidthKanaStandsAlone", sj("*ｱ#亜"), {{sj("ｱ"), sj("亜"), "", ""}}},
    {"LeadByteLastInLine", "*a\x82\r\nbody\x82\r\n", {{"a\x82", "", "", "body\x82"}}},
    {"LeadByteLastInFile", "*a\x88", {{"a\x88", "", "", ""}}},
    {"BodyLinesJoin", "*a\r\nabc\r\ndef\r\n", {{"a", "", "", "abcdef"}}},
    {"BlankLineKeepsEntry", "*a\r\nabc\r\n\r\ndef", {{"a", "", "", "abcdef"}}},
    {"CommentInsideEntry", "*a\r\nabc\r\n;* not an entry\r\ndef", {{"a", "", "", "abcdef"}}},
    {"BodyMayStartWithSwitch", "*a\r\n#not@a switch\r\n", {{"a", "", "", "#not@a switch"}}},
    {"NothingTrimmed", "* a #b \r\n  x  \r\n", {{" a ", "b ", "", "  x  "}}},
    {"PreambleGoesNowhere", "before\r\n*a\r\nbody\r\n", {{"a", "", "", "body"}}},
    {"LineFeedEndsLine", "*a\nx\n*b\ny\n", {{"a", "", "", "x"}, {"b", "", "", "y"}}},
    {"CarriageReturnEndsLine", "*a\rx\r*b\ry", {{"a", "", "", "x"}, {"b", "", "", "y"}}},
    {"CrLfIsOneLineEnd", "*a\r\nx\r\n*b\r\ny", {{"a", "", "", "x"}, {"b", "", "", "y"}}},
    {"LfCrIsTwoLineEnds", "*a\n\rx\n\r*b", {{"a", "", "", "x"}, {"b", "", "", ""}}},
    {"MixedLineEnds", "*a\r\nx\ny\rz\r\n", {{"a", "", "", "xyz"}}},
    {"EndOfFileMarkMidLine",
     "*a\r\nbo\x1A"
     "dy\r\n*b\r\n",
     {{"a", "", "", "bo"}}},
    {"EndOfFileMarkAfterCr", "*a\r\x1A\n*b", {{"a", "", "", ""}}},
    // Loading sorts: no caller can forget it.
    {"EntriesInDictionaryOrder",
     sj("*う#1\r\n*ガッコー#2\r\n*あ#3\r\n"),
     {{sj("あ"), "3", "", ""}, {sj("う"), "1", "", ""}, {sj("ガッコー"), "2", "", ""}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest,
                         testing::Combine(testing::ValuesIn(kReadCases), testing::ValuesIn(kBlockSizes)),
                         [](const auto &info) {
                             // Gives names such as TypicalEntry_block3. GoogleTest needs them
                             // unique within the suite and made of letters, digits and
                             // underscores.
                             return std::string(std::get<0>(info.param).name) + "_block" +
                                    std::to_string(std::get<1>(info.param));
                         });

// For count = 2 this gives "*e1", "body1", "*e2" and "body2", each ended by CR LF. The last line
// is ended as well, so a test can append a further line directly.
std::string entryLines(int count)
{
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += "*e" + std::to_string(k) + "\r\nbody" + std::to_string(k) + "\r\n";
    return text;
}

class EntryLimitTest : public testing::TestWithParam<std::size_t> {};

// The "more100" line still belongs to the hundredth entry, so its body must become
// "body100more100". Loading stops at "*e101#h", and neither that entry nor what follows may leave
// a trace.
TEST_P(EntryLimitTest, StopsAtTheHundredAndFirstEntryLine)
{
    const WordList list = parse(entryLines(100) + "more100\r\n*e101#h\r\nbody101\r\n*e102\r\n", GetParam());
    EXPECT_EQ(std::vector<LoadNotice>(list.notices().begin(), list.notices().end()),
              std::vector<LoadNotice>{LoadNotice::TooManyEntries});
    ASSERT_EQ(list.size(), 100u);
    // Searched by reading, because the list is sorted and the last entry of the file need not be
    // the last of the list.
    const auto last = std::find_if(list.entries().begin(), list.entries().end(),
                                   [](const Entry &e) { return e.reading == "e100"; });
    ASSERT_NE(last, list.entries().end());
    EXPECT_EQ(last->body, "body100more100");
    EXPECT_EQ(last->sortKey, "e100") << "a load cut at the limit is still complete";
}

// The other side of the limit: exactly 100 entries fill the list without a notice, so the notice
// must come from meeting another entry line, not from reaching the count.
TEST_P(EntryLimitTest, HundredEntriesNeedNoNotice)
{
    const WordList list = parse(entryLines(100), GetParam());
    EXPECT_TRUE(list.notices().empty());
    EXPECT_EQ(list.size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Blocks, EntryLimitTest, testing::Values(1, 5, kReadBlockSize));

// Both fields are longer than one block, and the odd 17 and 5 bytes keep their ends off the block
// boundaries, so each has to be pieced together from several reads.
TEST(Reader, LongLinesLoadWhole)
{
    const std::string body(3 * kReadBlockSize + 17, 'x');
    const std::string reading(kReadBlockSize + 5, 'y');
    const WordList list = parse("*" + reading + "\r\n" + body + "\r\n", kReadBlockSize);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.entries()[0].reading, reading);
    EXPECT_EQ(list.entries()[0].body, body);
}

TEST(Reader, OneLineOf64MiB)
{
    const std::size_t size = std::size_t{64} << 20;
    std::string bytes = "*a\r\n";
    bytes.append(size, 'x');
    // Starts at 1000, well past the four bytes of "*a\r\n", so only the body changes. Each 0x82
    // takes the "x" after it as its second byte, and the length stays the same.
    for (std::size_t i = 1000; i < bytes.size(); i += 4096)
        bytes[i] = '\x82'; // two-byte characters throughout, some split by the blocks
    const WordList list = parse(bytes, kReadBlockSize);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.entries()[0].body.size(), size);
    // Skips the four bytes of the entry line. The view spares a second copy of 64 MiB.
    EXPECT_EQ(list.entries()[0].body, std::string_view(bytes).substr(4));
}

// An entry loads whole whatever its fields' sizes, on either side of what a
// list's compact record of an entry holds (255 bytes of reading, of headword,
// of part of speech and of sort key, 16 MiB of body), among entries that fit it.
struct FieldSizeCase {
    const char *name;
    std::size_t reading, headword, partOfSpeech, body;
};

void PrintTo(const FieldSizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class FieldSizeTest : public testing::TestWithParam<FieldSizeCase> {};

// In a short list, and in a long one, which is sorted as it loads: more than
// 100 entries, the large one among them.
TEST_P(FieldSizeTest, LoadsWhole)
{
    const FieldSizeCase &c = GetParam();
    const Fields sized{std::string(c.reading, 'm'), std::string(c.headword, 'h'),
                       std::string(c.partOfSpeech, 'p'), std::string(c.body, 'b')};
    // The three fixed entries stand in the text as n, m and a, and are expected as a, m and n. A
    // reading made only of "m" sorts between the other two at any length above zero, so the
    // expected order holds for each size.
    for (const int others : {0, 150}) {
        std::string text = "*n#after\r\nx\r\n*" + sized.yomi + "#" + sized.midashi + "@" + sized.hinshi +
                           "\r\n" + sized.honbun + "\r\n*a#before\r\ny\r\n";
        std::vector<Fields> expected{{"a", "before", "", "y"}, sized, {"n", "after", "", "x"}};
        for (int k = 0; k < others; ++k) {
            // Counting from 100 gives z100 to z249, all with three digits, so text order equals
            // number order and these can simply be appended to the sorted expectation.
            const std::string reading = "z" + std::to_string(100 + k);
            text += "*" + reading + "#w\r\nb" + std::to_string(k) + "\r\n";
            expected.push_back({reading, "w", "", "b" + std::to_string(k)});
        }
        std::istringstream in(text);
        // With maxEntries = 0 the usual limit does not apply; the long list has 153 entries and
        // all of them are expected.
        const WordList list = ReadWordList(in, ReadOptions{.maxEntries = 0});
        EXPECT_EQ(fieldsOf(list), expected) << others << " others";
        for (const Entry &e : list.entries())
            EXPECT_EQ(e.sortKey, ToSortKey(ToKatakana(e.reading)));
    }
}

// The sizes sit on both sides of each bound: 255 and 256 bytes for the short fields, 16777215 and
// 16777216 for the body.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FieldSizeTest,
    testing::Values(FieldSizeCase{"AllSmall", 1, 1, 1, 1}, FieldSizeCase{"ReadingOf254", 254, 1, 1, 1},
                    FieldSizeCase{"ReadingOf255", 255, 1, 1, 1}, FieldSizeCase{"ReadingOf256", 256, 0, 0, 0},
                    FieldSizeCase{"HeadwordOf255", 1, 255, 1, 1},
                    FieldSizeCase{"HeadwordOf256", 1, 256, 1, 1},
                    FieldSizeCase{"PartOfSpeechOf255", 1, 1, 255, 1},
                    FieldSizeCase{"PartOfSpeechOf256", 1, 1, 256, 1},
                    FieldSizeCase{"BodyJustUnder16MiB", 1, 1, 1, (std::size_t{1} << 24) - 1},
                    FieldSizeCase{"BodyOf16MiB", 1, 1, 1, std::size_t{1} << 24}),
    [](const auto &info) { return std::string(info.param.name); });

// A copy of a list keeps the bytes its entries view, whatever happens to the original.
// In UTF-8 every "#", "@" and "*" of an entry line is a switch, wherever it
// falls among the sixteen-byte blocks the line is searched in, and wherever
// the line stands in the text.
TEST(Reader, Utf8SwitchesAtEveryOffset)
{
    // before shifts the entry line through 20 starting offsets, more than one sixteen-byte block,
    // and size moves the first "#" across more than two blocks.
    for (std::size_t before = 0; before < 20; ++before)
        for (std::size_t size = 0; size < 40; ++size) {
            std::string reading; // `size` bytes of kana and ASCII
            // Whole three-byte characters first, then ASCII for the rest: a size of 7 gives two あ
            // and one "a", so no character is cut.
            while (reading.size() + 3 <= size)
                reading += "あ";
            reading.append(size - reading.size(), 'a');
            const std::string headword = "見" + std::string(size % 17, 'h');
            const std::string text = "*ん#first\r\n" + std::string(before, 'b') + "\r\n*" + reading + "#" +
                                     headword + "@名*" + reading + "\r\nbody";
            const WordList list = parse(text);
            ASSERT_EQ(list.encoding(), TextEncoding::Utf8);
            const std::vector<Fields> fields = fieldsOf(list);
            // The line selects the reading a second time after "@名", so the same text is joined to
            // itself.
            const Fields expected{reading + reading, headword, "名", "body"};
            // Where this entry sorts against the first one depends on its reading, so it is
            // searched for, not indexed.
            EXPECT_NE(std::find(fields.begin(), fields.end(), expected), fields.end())
                << "before " << before << ", reading of " << size << " bytes";
        }
}

// In Shift_JIS a switch byte that a lead byte takes as its second is none,
// wherever the two fall among the sixteen-byte blocks the line is searched
// in: the split agrees with reading the line a character at a time.
TEST(Reader, ShiftJisSwitchesAfterLeadBytesAtEveryOffset)
{
    // Lone lead bytes are among the pieces so that they swallow whatever follows: "\x88" before
    // "#" hides the switch, and before "\x82\xA0" it takes the 82 and leaves A0 on its own. In
    // "\x83\x40" the second byte equals "@".
    const std::vector<std::string> pieces = {"\x82\xA0", "\x83\x40", "\x88", "\x81", "#",
                                             "@",        "*",        "a",    "\xB1"};
    // The seed is fixed and the numbers are reduced with %, not by a library distribution, so the
    // same lines are made on each run and platform. One more or one fewer draw changes all later
    // lines.
    std::mt19937 random(20261218);
    for (int n = 0; n < 4000; ++n) {
        std::string line;
        for (std::size_t k = random() % 24; k > 0; --k)
            line += pieces[random() % pieces.size()];
        // The fields a character at a time: a lead byte takes the byte after it.
        std::array<std::string, 3> fields;
        // Starts in the reading, since the "*" that opens the entry line has already selected it.
        std::size_t field = 0;
        for (std::size_t p = 0; p < line.size();) {
            const auto byte = static_cast<unsigned char>(line[p]);
            const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
            if (line[p] == '#' || line[p] == '@' || line[p] == '*') {
                field = line[p] == '*' ? 0 : line[p] == '#' ? 1 : 2;
                ++p;
                continue;
            }
            // A lead byte at the end of the line has nothing to take and stands alone, as in the
            // LeadByteLastInLine case.
            const std::size_t size = lead && p + 1 < line.size() ? 2 : 1;
            fields[field] += line.substr(p, size);
            p += size;
        }
        const std::string before(random() % 20, 'b');
        std::istringstream in("*a\r\n" + before + "\r\n*" + line + "\r\nbody");
        // The encoding is fixed because the expected split holds only for Shift_JIS, and random
        // pieces should not be left to detection.
        const WordList list = ReadWordList(in, ReadOptions{.encoding = EncodingChoice::ShiftJis});
        const std::vector<Fields> loaded = fieldsOf(list);
        const Fields expected{fields[0], fields[1], fields[2], "body"};
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), expected), loaded.end())
            << testing::PrintToString(line) << " after " << before.size() << " bytes";
    }
}

TEST(Reader, CopyOutlivesTheOriginal)
{
    std::optional<WordList> original = parse(sj("*あ#亜@名\r\nbody\r\n"), 3);
    const WordList copy = *original;
    // Assigning another list and then resetting gives up the bytes first loaded. If the copy's
    // entries still viewed those, the checks below would read freed memory.
    original = parse(std::string(kReadBlockSize, 'y'));
    original.reset();
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy.entries()[0].reading, sj("あ"));
    EXPECT_EQ(copy.entries()[0].sortKey, sj("ア"));
    EXPECT_EQ(copy.entries()[0].headword, sj("亜"));
    EXPECT_EQ(copy.entries()[0].body, "body");
}

TEST(Reader, RandomBytesLoadTheSameInAnyBlockSize)
{
    std::mt19937 random(20261215);
    std::string bytes(std::size_t{1} << 18, '\0');
    for (char &b : bytes) {
        // About one byte in seven is "*", so that many lines open an entry; the rest range over
        // all byte values, line ends and lead bytes included.
        b = static_cast<char>(random() % 7 == 0 ? '*' : random() % 256);
        if (b == '\x1A') // would end the input at once
            b = '#';
    }
    // One block as large as the input splits nothing, which makes this load the reference for the
    // smaller blocks.
    const WordList whole = parse(bytes, bytes.size());
    EXPECT_LE(whole.size(), kMaxEntries);
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        const WordList list = parse(bytes, blockSize);
        EXPECT_TRUE(std::ranges::equal(list.entries(), whole.entries())) << "block size " << blockSize;
    }
}

// A stream that hands out some bytes and then fails, as a disk does.
class FailingBuffer : public std::streambuf {
  public:
    explicit FailingBuffer(std::string bytes) : bytes_(std::move(bytes))
    {
        // The pointers must lead into bytes_, not the parameter, whose contents have been moved
        // away. bytes_ must not change afterwards.
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

  protected:
    // Called only when the bytes given are used up, so they are all delivered before the failure.
    int_type underflow() override { throw std::ios_base::failure("device error"); }

  private:
    std::string bytes_;
};

// The stream must never be asked for what follows the end of the input.
TEST(Reader, ReadingStopsWhereTheInputEnds)
{
    // One input ends at the end-of-file mark, the other at the entry line past the limit. In both,
    // nothing is left in the buffer, so asking for one byte more throws.
    for (const std::string &input : {std::string("*a\r\nbody\x1A"), entryLines(100) + "*e101"}) {
        FailingBuffer buffer(input);
        std::istream in(&buffer);
        WordList list;
        // Blocks of one byte let the reader stop exactly at the end; a larger block would itself
        // ask for bytes beyond it.
        EXPECT_NO_THROW(list = ReadWordList(in, 1)) << input.substr(0, 20);
        ASSERT_FALSE(list.entries().empty());
        EXPECT_EQ(list.entries()[0].reading, input[1] == 'a' ? "a" : "e1");
    }
}

TEST(Reader, ReadErrorReachesTheCaller)
{
    // These 15 bytes fill three blocks of four and part of a fourth, so the error comes in the
    // middle of a body, when an entry has already been started.
    FailingBuffer buffer("*x#y\r\nhalf a bo");
    std::istream in(&buffer);
    try {
        ReadWordList(in, 4);
        // Reached only if the load returns, which would pass off half an entry as a finished list.
        // An exception of another type is not caught here and fails the test as well.
        FAIL() << "a read error must reach the caller";
    } catch (const FileError &e) {
        EXPECT_EQ(e.reason(), Reason::ReadFailed);
    }
}

} // namespace
