/*
 * Loads word lists from memory into the program's table and checks the fields, the derived
 * readings, the entry limit and what a failed load leaves behind. parse wraps the bytes in a
 * stream and hands them to ReadJishoStream with a chosen block size, and loadedEntries copies the
 * result out for comparison. As the table and its count are global, the fixtures derive from
 * TableTest, which empties both after each test. FailingBuffer stands in for a device that fails
 * once its bytes run out, to show both where reading stops and that an error keeps the earlier
 * load.
 */
#include "core/JishoReader.h"
#include "core/Jisho.h"
#include "core/JishoError.h"
#include "core/Yomi.h"

#include "Sjis.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <streambuf>
#include <tuple>
#include <vector>

namespace {

// The fields the reader fills itself; the derived ones are checked apart.
struct Entry {
    std::string yomi, midashi, hinshi, honbun;
    friend bool operator==(const Entry &, const Entry &) = default;
    friend std::ostream &operator<<(std::ostream &os, const Entry &e)
    {
        // PrintToString escapes unprintable bytes, so Shift_JIS fields stay legible in a failure
        // message.
        return os << testing::PrintToString(e.yomi) << " #" << testing::PrintToString(e.midashi) << " @"
                  << testing::PrintToString(e.hinshi) << " body " << testing::PrintToString(e.honbun);
    }
};

// The loaded entries of the program's table.
std::vector<Entry> loadedEntries()
{
    std::vector<Entry> out;
    // The fields are copied into strings, so the result does not depend on the table staying
    // loaded.
    for (const TJisho &e : JishoEntries())
        out.push_back(
            {std::string(e.Yomi[0]), std::string(e.MidashiGo), std::string(e.Hinshi), std::string(e.Honbun)});
    return out;
}

void parse(const std::string &bytes, std::size_t blockSize, const ShowErrorFn &showError = {})
{
    std::istringstream in(bytes);
    ReadJishoStream(in, showError, blockSize);
}

// Every test here loads into the program's table; it starts empty again after each.
class TableTest : public testing::Test {
  protected:
    // Both steps are needed, since ClearJisho empties the slots but leaves the count.
    void TearDown() override
    {
        ClearJisho();
        JishoCount = 0;
    }
};

struct ReadCase {
    const char *name;
    std::string input;
    std::vector<Entry> expected;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

// Block sizes that split CR LF pairs and two-byte characters at every offset,
// and the real one.
const std::size_t kBlockSizes[] = {1, 2, 3, 7, kReadBlockSize};

// Each input runs with each block size and must give the same entries, so no result may depend on
// where a block ends.
class ReaderTest : public TableTest, public testing::WithParamInterface<std::tuple<ReadCase, std::size_t>> {};

TEST_P(ReaderTest, Loads)
{
    const auto &[c, blockSize] = GetParam();
    parse(c.input, blockSize);
    EXPECT_EQ(loadedEntries(), c.expected);
    // The derived forms build on each other: the katakana form comes from the reading, the sort
    // key from the katakana form.
    for (const TJisho &e : JishoEntries()) {
        EXPECT_EQ(e.Yomi[1], ToKatakana(e.Yomi[0]));
        EXPECT_EQ(e.Yomi[2], ToSortKey(e.Yomi[1]));
    }
    // Entries fill slots 1 to JishoCount, so the slots after them must be blank.
    for (std::size_t k = static_cast<std::size_t>(JishoCount) + 1; k < Jisho.size(); ++k)
        EXPECT_EQ(Jisho[k], TJisho{}) << "slot " << k;
}

// A line starting with * opens an entry; within it *, # and @ switch to reading, headword and part
// of speech, and a field chosen again is added to: *a#b@c*d#e@f gives ad, be and cf. Other lines
// join the body, except those starting with a semicolon. A lead byte takes the next byte with it,
// so the 40 in ァ (83 40) is no @ switch, but it never takes a line end. Byte 1A ends the input,
// even in mid-line.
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
    {"EntriesKeepFileOrder", sj("*う\r\n*あ\r\n"), {{sj("う"), "", "", ""}, {sj("あ"), "", "", ""}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest,
                         testing::Combine(testing::ValuesIn(kReadCases), testing::ValuesIn(kBlockSizes)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_block" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Numbering starts at 1, so entry k is expected in slot k with the reading "ek".
std::string entryLines(int count)
{
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += "*e" + std::to_string(k) + "\r\nbody" + std::to_string(k) + "\r\n";
    return text;
}

class EntryLimitTest : public TableTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(EntryLimitTest, StopsAtTheHundredAndFirstEntryLine)
{
    std::vector<std::string> messages;
    // The line more100 still belongs to entry 100, whose body becomes body100more100. The next
    // entry line is the 101st: it brings the message and ends the load, so body101 is added
    // nowhere and *e102 brings no second message.
    parse(entryLines(100) + "more100\r\n*e101#h\r\nbody101\r\n*e102\r\n", GetParam(),
          [&](const std::string &m) { messages.push_back(m); });
    EXPECT_EQ(messages,
              std::vector<std::string>{"ごめんなさい、このバージョンは100語までしか読み込めないの。"});
    ASSERT_EQ(JishoCount, 100);
    EXPECT_EQ(Jisho[100].Yomi[0], "e100");
    EXPECT_EQ(Jisho[100].Honbun, "body100more100");
    EXPECT_EQ(Jisho[100].Yomi[2], "e100") << "a load cut at the limit is still complete";
}

// Filling the table exactly is no error; the message waits for an entry line that has no slot.
TEST_P(EntryLimitTest, HundredEntriesNeedNoMessage)
{
    int messages = 0;
    parse(entryLines(100), GetParam(), [&](const std::string &) { ++messages; });
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(JishoCount, 100);
}

INSTANTIATE_TEST_SUITE_P(Blocks, EntryLimitTest, testing::Values(1, 5, kReadBlockSize));

TEST_F(TableTest, LongLinesLoadWhole)
{
    // Both lengths exceed a block and are no multiple of it, so the reading and the body each have
    // to be joined from several blocks.
    const std::string body(3 * kReadBlockSize + 17, 'x');
    const std::string reading(kReadBlockSize + 5, 'y');
    parse("*" + reading + "\r\n" + body + "\r\n", kReadBlockSize);
    ASSERT_EQ(JishoCount, 1);
    EXPECT_EQ(Jisho[1].Yomi[0], reading);
    EXPECT_EQ(Jisho[1].Honbun, body);
}

TEST_F(TableTest, OneLineOf64MiB)
{
    const std::size_t size = std::size_t{64} << 20;
    std::string bytes = "*a\r\n";
    bytes.append(size, 'x');
    // The lead bytes start well inside the body, and each pairs with the x after it, so none
    // touches the entry line or a line end.
    for (std::size_t i = 1000; i < bytes.size(); i += 4096)
        bytes[i] = '\x82'; // two-byte characters throughout, some split by the blocks
    parse(bytes, kReadBlockSize);
    ASSERT_EQ(JishoCount, 1);
    EXPECT_EQ(Jisho[1].Honbun.size(), size);
    // The body starts at offset 4, after the star, the a and the two bytes of the line end.
    EXPECT_EQ(Jisho[1].Honbun, std::string_view(bytes).substr(4));
}

// A copy of the table keeps the bytes its entries view, whatever loads after it.
TEST_F(TableTest, CopyOutlivesTheNextLoad)
{
    parse(sj("*あ#亜@名\r\nbody\r\n"), 3);
    const TJishoTable copy = Jisho;
    // This input has no entry line, so the load leaves no entries and reads a full block of other
    // bytes. The copy must still show the old text, including the derived sort key.
    parse(std::string(kReadBlockSize, 'y'), kReadBlockSize);
    ClearJisho();
    EXPECT_EQ(copy[1].Yomi[0], sj("あ"));
    EXPECT_EQ(copy[1].Yomi[2], sj("ア"));
    EXPECT_EQ(copy[1].MidashiGo, sj("亜"));
    EXPECT_EQ(copy[1].Honbun, "body");
}

TEST_F(TableTest, RandomBytesLoadTheSameInAnyBlockSize)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20261215);
    std::string bytes(std::size_t{1} << 18, '\0');
    for (char &b : bytes) {
        // About one byte in seven is made a star, so that many lines open an entry and many others
        // switch fields.
        b = static_cast<char>(random() % 7 == 0 ? '*' : random() % 256);
        if (b == '\x1A') // would end the input at once
            b = '#';
    }
    // One block holding the whole input splits nothing, which makes this load the reference for
    // the small blocks below.
    parse(bytes, bytes.size());
    const TJishoTable whole = Jisho;
    const int wholeCount = JishoCount;
    EXPECT_LE(wholeCount, JishoCapacity);
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        parse(bytes, blockSize);
        EXPECT_EQ(JishoCount, wholeCount);
        EXPECT_TRUE(Jisho == whole) << "block size " << blockSize;
    }
}

// A stream that hands out some bytes and then fails, as a disk does.
class FailingBuffer : public std::streambuf {
  public:
    explicit FailingBuffer(std::string bytes) : bytes_(std::move(bytes))
    {
        // The read area points into bytes_, so the buffer relies on that member staying unchanged
        // for as long as a stream reads from it.
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

  protected:
    // Called only once the bytes are used up. An istream's read functions catch the exception and
    // set badbit unless the stream is told to throw, so the reader sees a failed stream, not an
    // ordinary end of file.
    int_type underflow() override { throw std::ios_base::failure("device error"); }

  private:
    std::string bytes_;
};

// The stream must never be asked for what follows the end of the input.
TEST_F(TableTest, ReadingStopsWhereTheInputEnds)
{
    // The two inputs end in different ways: at the end-of-file mark, and at the entry line past
    // the limit.
    for (const std::string &input : {std::string("*a\r\nbody\x1A"), entryLines(100) + "*e101"}) {
        FailingBuffer buffer(input);
        std::istream in(&buffer);
        // With blocks of one byte the reader can stop exactly at the end; a larger block could ask
        // for bytes beyond it and run into the failure.
        EXPECT_NO_THROW(ReadJishoStream(in, {}, 1)) << input.substr(0, 20);
        EXPECT_EQ(Jisho[1].Yomi[0], input[1] == 'a' ? "a" : "e1");
    }
}

class LoadFailureTest : public TableTest {
  protected:
    // Leaves two entries loaded and a copy of the whole table, against which the failure tests
    // compare every slot.
    void SetUp() override
    {
        std::istringstream first(sj("*あ#亜\r\nbody\r\n*い\r\n"));
        ReadJishoStream(first, {});
        ASSERT_EQ(JishoCount, 2);
        before_ = Jisho;
    }

    TJishoTable before_;
};

TEST_F(LoadFailureTest, ReadErrorKeepsEarlierLoad)
{
    // The failure comes after a complete entry line and part of its body. In blocks of 4 the 15
    // bytes give three full blocks and then 3 bytes, so entry x has already been read when the
    // error strikes and must still not show in the table.
    FailingBuffer buffer("*x#y\r\nhalf a bo");
    std::istream in(&buffer);
    try {
        ReadJishoStream(in, {}, 4);
        FAIL() << "a read error must reach the caller";
    } catch (const JishoError &e) {
        EXPECT_EQ(e.reason(), jisho_message::kReadFailed);
    }
    EXPECT_EQ(JishoCount, 2);
    EXPECT_TRUE(Jisho == before_);
}

TEST_F(LoadFailureTest, MissingFileKeepsEarlierLoad)
{
    EXPECT_THROW(ReadJishoFile(testing::TempDir() + "no such word list.txt", {}), JishoError);
    EXPECT_EQ(JishoCount, 2);
    EXPECT_TRUE(Jisho == before_);
}

TEST_F(LoadFailureTest, SuccessfulLoadReplacesEverything)
{
    std::istringstream second("*z\r\n");
    ReadJishoStream(second, {});
    EXPECT_EQ(JishoCount, 1);
    EXPECT_EQ(Jisho[1].Yomi[0], "z");
    // Slot 2 held い from SetUp, and the new list has only one entry, so a load that merely
    // overwrote the slots it needs would fail here.
    EXPECT_EQ(Jisho[2], TJisho{}) << "nothing of the earlier load survives";
}

} // namespace
