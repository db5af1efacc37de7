// The tags and the list turned into the page's encoding before the page is
// written, for both programs.
#include "core/pipeline/PagePreparation.h"
#include "core/FileError.h"
#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"
#include "core/page/TagSettings.h"
#include "core/pipeline/Pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace {

// The window's start, the command's defaults and the writer's own must not drift apart.
TEST(DefaultTags, AreTheWritersInShiftJis)
{
    // The expected side is a default TagSettings, so a change to the defaults of PageTags or of
    // TagSettings alone makes this fail. The literal checks below pin the values themselves, which
    // comparing the two defaults cannot do.
    EXPECT_EQ(EncodeTags(PageTags{}, false, TextEncoding::ShiftJis), TagSettings{});
    EXPECT_EQ(TagSettings{}.readingOpen, "<FONT COLOR=\"red\"><B>");
    // 81 79 and 81 7A are the Shift_JIS bytes of 【 and 】, written as escapes so that the encoding
    // of this source does not matter.
    EXPECT_EQ(TagSettings{}.headwordOpen, "\x81\x79");
    EXPECT_EQ(TagSettings{}.headwordClose, "\x81\x7A");
}

// One pair of tags and what encoding them must give. The last three fields matter only to a
// refusal, so they have defaults and the accepted cases leave them out.
struct TagCase {
    const char *name;
    std::string readingClose;
    std::string headwordOpen;
    TextEncoding encoding;
    std::optional<std::string> headwordBytes; // nothing: refused
    char32_t refused = 0;
    PageTag refusedTag = PageTag::HeadwordOpen;
    std::string message{};
};

class TagsTurnIntoThePagesEncoding : public testing::TestWithParam<TagCase> {};

TEST_P(TagsTurnIntoThePagesEncoding, OrAreRefused)
{
    const TagCase &c = GetParam();
    // Only two tags are replaced. The others keep their defaults, so a refusal can be traced to
    // one of these two.
    PageTags tags;
    tags[PageTag::ReadingClose] = c.readingClose;
    tags[PageTag::HeadwordOpen] = c.headwordOpen;
    try {
        // The true has to come out again as omitReadings, which is checked below with the bytes.
        const TagSettings bytes = EncodeTags(tags, true, c.encoding);
        // An ASSERT leaves the test at once, so the optional is not dereferenced when a refusal
        // was expected but none came.
        ASSERT_TRUE(c.headwordBytes) << "not refused";
        EXPECT_EQ(bytes.headwordOpen, *c.headwordBytes);
        EXPECT_TRUE(bytes.omitReadings);
    } catch (const UnwritableTag &refusal) {
        // The opposite mistake: a tag that should have been written was refused. Without this
        // check the case would go on to compare against the default refusal fields.
        ASSERT_FALSE(c.headwordBytes) << "refused";
        EXPECT_EQ(refusal.character(), c.refused);
        EXPECT_EQ(refusal.tag(), c.refusedTag);
        EXPECT_EQ(std::string(refusal.what()), c.message);
    }
}

// In "x♫" the x can be written, so the refusal must name ♫ and not simply the tag's first
// character. In the last case both tags are unwritable, and the closing reading tag must win over
// the opening headword tag. The codes in the messages are in hexadecimal, such as U+266B and
// U+1F600.
const TagCase kTagCases[] = {
    {"ShiftJis", "</B>", "【", TextEncoding::ShiftJis, "\x81\x79"},
    {"Utf8", "</B>", "【", TextEncoding::Utf8, "【"},
    {"Utf8TakesWhatShiftJisCannot", "</B>", "♫", TextEncoding::Utf8, "♫"},
    {"ShiftJisRefusesNamingTheCharacter", "</B>", "x♫", TextEncoding::ShiftJis, std::nullopt, U'♫',
     PageTag::HeadwordOpen,
     "見出し語のタグに Shift_JIS で書けない文字「♫」(U+266B) "
     "があります。\nHTMLファイルは出力しませんでした。"},
    {"TheFirstTagRefusedIsTheOneNamed", "😀", "♫", TextEncoding::ShiftJis, std::nullopt, U'😀',
     PageTag::ReadingClose,
     "読みの閉じタグに Shift_JIS で書けない文字「😀」(U+1F600) "
     "があります。\nHTMLファイルは出力しませんでした。"},
};

// The generator turns each case's name into part of the test's name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, TagsTurnIntoThePagesEncoding, testing::ValuesIn(kTagCases),
                         [](const auto &info) { return std::string(info.param.name); });

WordList Load(const std::string &bytes, EncodingChoice encoding)
{
    std::istringstream in(bytes);
    return ReadWordList(in, kReadBlockSize, encoding);
}

// A list in the other encoding keeps its entries and their order.
TEST(ConvertWordList, KeepsEntriesAndOrderBothWays)
{
    // The text has か before あ, yet entry 0 below is あ: entries are counted in the order of their
    // readings, not of the file. The second byte of 柿, 8A 60, is also the ASCII backquote, so the
    // bytes have to be converted as pairs and not one at a time.
    const WordList sjis =
        Load("*\x82\xa9#\x8a`\r\nKaki.\r\n*\x82\xa0#\x88\xa4\r\n", EncodingChoice::ShiftJis);
    const WordList utf8 = ConvertWordList(sjis, TextEncoding::Utf8);
    ASSERT_EQ(utf8.size(), 2u);
    EXPECT_EQ(utf8.bytesEncoding(), TextEncoding::Utf8);
    EXPECT_EQ(utf8.entry(0).reading, "あ");
    EXPECT_EQ(utf8.entry(0).headword, "愛");
    EXPECT_EQ(utf8.entry(1).reading, "か");
    EXPECT_EQ(utf8.entry(1).body, "Kaki.");
    // The way back starts from the converted list, so a loss in either direction shows in the
    // bytes of 柿.
    const WordList back = ConvertWordList(utf8, TextEncoding::ShiftJis);
    EXPECT_EQ(back.entry(1).headword, "\x8a`");
}

TEST(ConvertWordList, RefusesACharacterShiftJisCannotHold)
{
    // 𠮷 lies beyond U+FFFF and has no place in Shift_JIS, while the reading よし can be converted.
    // The refusal must name the headword's character as one code point, U+20BB7.
    const WordList utf8 = Load("*よし#𠮷\r\n", EncodingChoice::Utf8);
    try {
        ConvertWordList(utf8, TextEncoding::ShiftJis);
        FAIL() << "not refused";
    } catch (const UnwritableCharacter &refusal) {
        EXPECT_EQ(refusal.character(), U'𠮷');
        EXPECT_EQ(std::string(refusal.what()), "単語帳に Shift_JIS で書けない文字「𠮷」(U+20BB7) "
                                               "があります。\nHTMLファイルは出力しませんでした。");
    }
}

namespace fs = std::filesystem;

// Reads through the ReadOptions overload, where Load above passes a block size. The large lists
// and the template test use this one.
WordList LoadAll(const std::string &bytes, EncodingChoice encoding)
{
    std::istringstream in(bytes);
    return ReadWordList(in, ReadOptions{encoding, 0});
}

std::string Repeated(std::string_view text, std::size_t times)
{
    std::string out;
    for (std::size_t k = 0; k < times; ++k)
        out += text;
    return out;
}

// Binary mode keeps CR LF as it stands on Windows too, which a byte-for-byte comparison needs. A
// file that cannot be opened reads as an empty string, so it shows up as a mismatch.
std::string ReadAll(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The page as the whole converted list gives it: what a page in another
// encoding has always been, byte for byte.
std::string WholeListPage(const WordList &list, const PageChoices &choices)
{
    const PreparedPage prepared = PreparePage(list, choices);
    // PreparePage settles the encoding first, because the list must be converted to the same
    // encoding as the prepared tags.
    return PageHtml(ConvertWordList(list, prepared.encoding), prepared.tags, prepared.options());
}

// The page sent a part at a time, its entries converted as they go.
std::string SentPage(const WordList &list, const PageChoices &choices)
{
    const PreparedPage prepared = PreparePage(list, choices);
    ConvertedEntries entries(list, prepared.encoding);
    std::string page;
    SendPage(entries, prepared.tags, prepared.encoding, prepared.options(),
             [&page](std::span<const std::string_view> part) {
                 // The pieces are views, so their bytes are copied here, inside the callback, and
                 // no view is kept after it returns.
                 for (std::string_view piece : part)
                     page += piece;
             });
    return page;
}

// A folder with a random number in its name for one test's files, made by the constructor and
// removed with its contents by the destructor. It cannot be copied, since each copy would remove
// the same folder.
class ScratchFolder {
  public:
    ScratchFolder()
        : path_(fs::temp_directory_path() / ("quolma-convert-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(path_);
    }
    ~ScratchFolder()
    {
        // The overload with an error code does not throw for a file system error, so a failed
        // removal cannot end the program from the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    const fs::path &path() const { return path_; }

  private:
    fs::path path_;
};

// File goes through OutputPage to a path, Stream through SendPage to a callback.
enum class Output { File, Stream };

struct ConvertedPageCase {
    const char *name;
    std::string list;
    EncodingChoice listEncoding;
    TextEncoding page;
    bool kanaIndex;
    Output output;
};

// Long enough that an entry's body goes out as a piece of its own.
const std::string kLongUtf8Body = Repeated("長い本文。", 400);
// The same five characters at two bytes each: 10 × 400 = 4,000 bytes, against 15 × 400 = 6,000 in
// UTF-8.
const std::string kLongShiftJisBody = Repeated("\x92\xb7\x82\xa2\x96\x7b\x95\xb6\x81\x42", 400);

// Mixes the shapes an entry can take: with and without a headword or an @ part, a long body,
// markup in a body, and plain ASCII. It must stand below the long bodies, since these constants
// are initialized from top to bottom.
const std::string kUtf8List = "*かき#柿@名\r\nKaki.\r\n*あい#愛\r\n" + kLongUtf8Body +
                              "\r\n*カード\r\n<B>札</B>\r\n*ab#abc@n\r\nascii only\r\n";
const std::string kShiftJisList = "*\x82\xa9\x82\xab#\x8a`@\x96\xbc\r\nKaki.\r\n*\x82\xa0#\x88\xa4\r\n" +
                                  kLongShiftJisBody + "\r\n*ab#abc\r\nascii only\r\n";

class ConvertedPageTest : public testing::TestWithParam<ConvertedPageCase> {};

// Converted as it goes out, the page is the one the whole converted list gives.
TEST_P(ConvertedPageTest, IsTheWholeListsPageByteForByte)
{
    const ConvertedPageCase &c = GetParam();
    const WordList list = Load(c.list, c.listEncoding);
    PageChoices choices;
    choices.pageEncoding = c.page;
    choices.kanaIndex = c.kanaIndex;
    // The expected page is built in memory from the same list and choices, so only the way of
    // converting and sending differs.
    const std::string expected = WholeListPage(list, choices);
    if (c.output == Output::Stream) {
        EXPECT_EQ(SentPage(list, choices), expected);
        return;
    }
    const ScratchFolder scratch;
    const fs::path page = scratch.path() / "page.html";
    OutputPage(page, list, choices);
    EXPECT_EQ(ReadAll(page), expected);
}

// In each row the page's encoding differs from the list's, so the entries really are converted.
// Both directions are also run with the kana index on.
const ConvertedPageCase kConvertedPages[] = {
    {"Utf8ToShiftJisFile", kUtf8List, EncodingChoice::Utf8, TextEncoding::ShiftJis, false, Output::File},
    {"Utf8ToShiftJisStream", kUtf8List, EncodingChoice::Utf8, TextEncoding::ShiftJis, false, Output::Stream},
    {"Utf8ToShiftJisIndexed", kUtf8List, EncodingChoice::Utf8, TextEncoding::ShiftJis, true, Output::File},
    {"ShiftJisToUtf8File", kShiftJisList, EncodingChoice::ShiftJis, TextEncoding::Utf8, false, Output::File},
    {"ShiftJisToUtf8Stream", kShiftJisList, EncodingChoice::ShiftJis, TextEncoding::Utf8, false,
     Output::Stream},
    {"ShiftJisToUtf8Indexed", kShiftJisList, EncodingChoice::ShiftJis, TextEncoding::Utf8, true,
     Output::Stream},
};
INSTANTIATE_TEST_SUITE_P(Pages, ConvertedPageTest, testing::ValuesIn(kConvertedPages),
                         [](const auto &info) { return std::string(info.param.name); });

// A list of many long entries: converting it whole would hold all of it again.
TEST(ConvertedEntries, HoldOneEntryAndBoundedPartsWhateverTheListsLength)
{
    constexpr std::size_t kEntries = 2000;
    const std::string body = Repeated("本文", 1200); // 7,200 bytes, 4,800 in Shift_JIS
    std::string text;
    // The headwords run from 語0 to 語1999 under one reading, so no two entries are the same.
    for (std::size_t k = 0; k < kEntries; ++k)
        text += "*あ#語" + std::to_string(k) + "\r\n" + body + "\r\n";
    const WordList list = LoadAll(text, EncodingChoice::Utf8);
    ConvertedEntries entries(list, TextEncoding::ShiftJis);
    const TagSettings tags = EncodeTags(PageTags{}, false, TextEncoding::ShiftJis);
    std::size_t mostHeld = 0;
    std::size_t largestPart = 0;
    std::size_t pageBytes = 0;
    SendPage(entries, tags, TextEncoding::ShiftJis, {}, [&](std::span<const std::string_view> part) {
        // Measured each time a part is handed over, while the entries converted for it are still
        // in use.
        mostHeld = std::max(mostHeld, entries.heldBytes());
        std::size_t bytes = 0;
        for (std::string_view piece : part)
            bytes += piece.size();
        largestPart = std::max(largestPart, bytes);
        pageBytes += bytes;
    });
    // 2,000 × 4,800 is 9,600,000 bytes, so the page needs at least ten parts of 1 MiB. The bound
    // on held bytes is 19,200, which a copy of the converted list would far exceed.
    EXPECT_GT(pageBytes, kEntries * 4800);
    EXPECT_LE(mostHeld, 4 * 4800u); // one entry's fields, never the list's
    EXPECT_LE(largestPart, std::size_t{1} << 20);
}

// A character the page cannot hold, in the list's last entry, after more than
// a part's worth of entries: refused before any of the page goes out, and the
// old page is left whole.
class RefusedPageTest : public testing::TestWithParam<Output> {};

TEST_P(RefusedPageTest, RefusesAnUnwritableCharacterBeforeAnythingGoesOut)
{
    // The 300 added bodies come to 300 × 4,000 = 1,200,000 bytes in Shift_JIS, more than the
    // 1,048,576 a part may hold. A sender that checked entries only as it went would have sent a
    // part before reaching 𠮷.
    std::string text = kUtf8List;
    for (std::size_t k = 0; k < 300; ++k)
        text += "*い\r\n" + kLongUtf8Body + "\r\n";
    text += "*んん#𠮷\r\n";
    const WordList list = LoadAll(text, EncodingChoice::Utf8);
    PageChoices choices;
    choices.pageEncoding = TextEncoding::ShiftJis;
    if (GetParam() == Output::Stream) {
        std::size_t parts = 0;
        // PreparePage stands outside EXPECT_THROW, so without a template it must accept this list
        // and leave the refusal to SendPage.
        const PreparedPage prepared = PreparePage(list, choices);
        ConvertedEntries entries(list, prepared.encoding);
        EXPECT_THROW(SendPage(entries, prepared.tags, prepared.encoding, {},
                              [&parts](std::span<const std::string_view>) { ++parts; }),
                     UnwritableCharacter);
        EXPECT_EQ(parts, 0u);
        return;
    }
    const ScratchFolder scratch;
    const fs::path page = scratch.path() / "page.html";
    // The temporary stream is closed at the end of this statement, so the old page is on disk
    // before OutputPage runs.
    std::ofstream(page, std::ios::binary) << "the old page";
    EXPECT_THROW(OutputPage(page, list, choices), UnwritableCharacter);
    EXPECT_EQ(ReadAll(page), "the old page");
}

INSTANTIATE_TEST_SUITE_P(Outputs, RefusedPageTest, testing::Values(Output::File, Output::Stream),
                         [](const auto &info) { return info.param == Output::File ? "File" : "Stream"; });

// A template and a list that both hold a character the page cannot: the
// list's is named, as it always was, though its entries are no longer
// converted before the template is.
TEST(PreparePage, NamesTheListsCharacterBeforeTheTemplates)
{
    const ScratchFolder scratch;
    const fs::path frame = scratch.path() / "frame.html";
    // The template holds ✓ (U+2713), which Shift_JIS lacks, beside a valid entries marker, so its
    // character is the only thing wrong with it.
    std::ofstream(frame, std::ios::binary) << "<p>\xE2\x9C\x93</p><!--quolma:entries-->";
    PageChoices choices;
    choices.pageEncoding = TextEncoding::ShiftJis;
    choices.pageTemplate = frame;
    // The type of the exception tells which was named: UnwritableCharacter for the list's 𠮷,
    // FileError for the template. The second list has only the reading よ, so there the template's
    // character comes to light.
    EXPECT_THROW(PreparePage(LoadAll("*\xE3\x82\x88#\xF0\xA0\xAE\xB7\r\n", EncodingChoice::Utf8), choices),
                 UnwritableCharacter);
    EXPECT_THROW(PreparePage(LoadAll("*\xE3\x82\x88\r\n", EncodingChoice::Utf8), choices), FileError);
}

} // namespace
