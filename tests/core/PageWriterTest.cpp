#include "core/page/PageWriter.h"
#include "core/Version.h"

#include "Kept.h"
#include "Sjis.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kHead = "<HTML>\r\n<HEAD>\r\n"
                          "<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma " +
                          std::string(kProgramVersion) + "\">\r\n</HEAD>\r\n<BODY>\r\n";
const std::string kTail = "</BODY>\r\n</HTML>\r\n";

Entry entry(std::string reading, std::string headword, std::string partOfSpeech, std::string body)
{
    return {kept(std::move(reading)), "sort key, never written", kept(std::move(headword)),
            kept(std::move(partOfSpeech)), kept(std::move(body))};
}

TagSettings tags(bool omitReadings)
{
    return {"<y>", "</y>", "<m>", "</m>", omitReadings};
}

TEST(PageHtml, DefaultTagsWriteTheUsualEntry)
{
    const std::vector<Entry> entries{entry(sj("あい"), sj("愛"), sj("名"), "Love.")};
    EXPECT_EQ(PageHtml(entries, TagSettings{}, TextEncoding::ShiftJis),
              kHead + sj("<FONT COLOR=\"red\"><B>あい</B></FONT>【愛】〔名〕\r\n<BR>Love.<P>\r\n") + kTail);
}

TEST(PageHtml, FixedTextIsShiftJis)
{
    const TagSettings defaults;
    EXPECT_EQ(defaults.headwordOpen, "\x81\x79");
    EXPECT_EQ(defaults.headwordClose, "\x81\x7A");
    const std::vector<Entry> entries{entry("", "", "n", "")};
    EXPECT_NE(PageHtml(entries, defaults, TextEncoding::ShiftJis).find("\x81\x6Bn\x81\x6C\r\n"),
              std::string::npos);
}

TEST(PageHtml, EmptyTableWritesHeadAndTail)
{
    EXPECT_EQ(PageHtml(WordList(), TagSettings{}), kHead + kTail);
}

struct BlockCase {
    const char *name;
    bool omitReadings;
    Entry entry;
    std::string expected;
};

void PrintTo(const BlockCase &c, std::ostream *os)
{
    *os << c.name;
}

class EntryBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(EntryBlockTest, Writes)
{
    const std::vector<Entry> entries{GetParam().entry};
    EXPECT_EQ(PageHtml(entries, tags(GetParam().omitReadings), TextEncoding::ShiftJis),
              kHead + GetParam().expected + kTail);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, EntryBlockTest,
    testing::Values(
        BlockCase{"AllFields", false, entry("r", "h", "p", "b"),
                  "<y>r</y><m>h</m>\x81\x6Bp\x81\x6C\r\n<BR>b<P>\r\n"},
        BlockCase{"OmitReadingWithHeadword", true, entry("r", "h", "p", "b"),
                  "<m>h</m>\x81\x6Bp\x81\x6C\r\n<BR>b<P>\r\n"},
        BlockCase{"OmitKeepsReadingWithoutHeadword", true, entry("r", "", "", "b"), "<y>r</y><BR>b<P>\r\n"},
        BlockCase{"NoHeadwordNoPartOfSpeech", false, entry("r", "", "", "b"), "<y>r</y><BR>b<P>\r\n"},
        BlockCase{"NoHeadwordWithPartOfSpeech", false, entry("r", "", "p", ""),
                  "<y>r</y>\x81\x6Bp\x81\x6C\r\n<BR><P>\r\n"},
        BlockCase{"AllEmptyOmitOff", false, entry("", "", "", "b"), "<y></y><BR>b<P>\r\n"},
        BlockCase{"AllEmptyOmitOn", true, entry("", "", "", "b"), "<y></y><BR>b<P>\r\n"},
        BlockCase{"MarkupUnescaped", false, entry("a&b", "<i>", "", "x < y & \"z\""),
                  "<y>a&b</y><m><i></m><BR>x < y & \"z\"<P>\r\n"}),
    [](const testing::TestParamInfo<BlockCase> &info) { return info.param.name; });

TEST(PageHtml, EmptyTagsWriteNothingAroundFields)
{
    const std::vector<Entry> entries{entry("r", "h", "", "b")};
    EXPECT_EQ(PageHtml(entries, TagSettings{"", "", "", "", false}, TextEncoding::ShiftJis),
              kHead + "rh<BR>b<P>\r\n" + kTail);
}

TEST(PageHtml, EntriesInTableOrder)
{
    const std::vector<Entry> entries{entry("2", "", "", ""), entry("1", "", "", "")};
    EXPECT_EQ(PageHtml(entries, tags(false), TextEncoding::ShiftJis),
              kHead + "<y>2</y><BR><P>\r\n<y>1</y><BR><P>\r\n" + kTail);
}

TEST(WritePage, FileHoldsThePageAndSecondWriteReplacesIt)
{
    TempDir dir;
    const auto file = dir / "page.html";
    const WordList first({entry("a", "b", "c", std::string(200000, 'x'))}, nullptr);
    const WordList second({entry("z", "", "", "")}, nullptr);
    WritePage(file, first, TagSettings{});
    EXPECT_EQ(readBytes(file), PageHtml(first, TagSettings{}));
    WritePage(file, second, TagSettings{});
    EXPECT_EQ(readBytes(file), PageHtml(second, TagSettings{}));
    EXPECT_EQ(dir.countEntries(), 1u) << "no temporary file stays behind";
}

// A long list's page: more short entries than one part holds, whose pieces
// are copied into parts, among long bodies sent as they stand, with and
// without the index.
WordList LongList()
{
    std::vector<Entry> entries;
    for (int k = 0; k < 120000; ++k)
        entries.push_back(
            entry(sj(k % 2 ? "か" : "あ") + std::to_string(k), "h", k % 3 ? "" : "p",
                  k % 20000 == 0 ? std::string(static_cast<std::size_t>(70000 + k), 'b') : "body"));
    return WordList(std::move(entries), nullptr);
}

TEST(SendPage, PartsMakeThePageInBoundedParts)
{
    const WordList list = LongList();
    for (const bool index : {false, true}) {
        std::string sent;
        std::size_t parts = 0;
        SendPage(list, tags(false), {.kanaIndex = index}, [&](std::span<const std::string_view> part) {
            EXPECT_LE(part.size(), 1024u);
            ++parts;
            for (std::string_view piece : part)
                sent += piece;
        });
        EXPECT_EQ(sent, PageHtml(list, tags(false), {.kanaIndex = index}));
        EXPECT_GT(parts, 1u) << "the page goes a part at a time";
    }
}

// A long list's page goes to the file a part at a time, whichever way the
// file is written: new, replacing a page, or in place over a page that has
// another name (which must see the whole new page, not its last part).
struct LongPageCase {
    const char *name;
    std::function<void(const TempDir &)> before; // what stands at page.html first
    const char *otherName;                       // a second name of the page, or nullptr
};

void PrintTo(const LongPageCase &c, std::ostream *os)
{
    *os << c.name;
}

class LongPageTest : public testing::TestWithParam<LongPageCase> {};

TEST_P(LongPageTest, FileHoldsTheWholePage)
{
    TempDir dir;
    GetParam().before(dir);
    const WordList list = LongList();
    WritePage(dir / "page.html", list, tags(true), {.kanaIndex = true});
    const std::string page = PageHtml(list, tags(true), {.kanaIndex = true});
    EXPECT_EQ(readBytes(dir / "page.html"), page);
    if (GetParam().otherName) {
        EXPECT_EQ(readBytes(dir / GetParam().otherName), page);
    }
}

const LongPageCase kLongPageCases[] = {
    {"NewFile", [](const TempDir &) {}, nullptr},
    {"ReplacesALongerPage", [](const TempDir &d) { writeBytes(d / "page.html", std::string(5 << 20, 'o')); },
     nullptr},
#ifndef _WIN32
    {"InPlaceUnderTwoNames",
     [](const TempDir &d) {
         writeBytes(d / "page.html", std::string(5 << 20, 'o'));
         std::filesystem::create_hard_link(d / "page.html", d / "other.html");
     },
     "other.html"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Files, LongPageTest, testing::ValuesIn(kLongPageCases),
                         [](const testing::TestParamInfo<LongPageCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(WritePage, KeepsPermissionsOfTheFileItReplaces)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no permission bits beyond read-only";
#endif
    namespace fs = std::filesystem;
    TempDir dir;
    const auto file = dir / "page.html";
    writeBytes(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WritePage(file, WordList(), TagSettings{});
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WritePage, WritesThroughALink)
{
    namespace fs = std::filesystem;
    TempDir dir;
    writeBytes(dir / "real.html", "old");
    std::error_code ec;
    fs::create_symlink("real.html", dir / "link.html", ec);
    if (ec)
        GTEST_SKIP() << "this system lets us make no symbolic link: " << ec.message();
    WritePage(dir / "link.html", WordList(), TagSettings{});
    EXPECT_TRUE(fs::is_symlink(dir / "link.html")) << "the link stays a link";
    EXPECT_EQ(readBytes(dir / "real.html"), kHead + kTail);
}

} // namespace
