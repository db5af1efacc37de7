/*
 * Builds pages from dictionary entries and compares them byte for byte, first as strings from
 * JishoHtml, then as files from WriteJishoHtml. The string tests put a few fields into TJisho
 * values, pick a set of tags and expect the blocks between kHead and kTail. The file tests write
 * into a temporary folder and read the bytes back, so they also cover replacing a page, its
 * permissions and links. One test goes through the program's global table, which it empties before
 * and after use.
 */
#include "core/JishoHtml.h"

#include "Kept.h"
#include "Sjis.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const std::string kHead =
    "<HTML>\r\n<HEAD>\r\n"
    "<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma 1.1\">\r\n"
    "</HEAD>\r\n<BODY>\r\n";
const std::string kTail = "</BODY>\r\n</HTML>\r\n";

// Only Yomi[0] belongs in the page. The other two forms hold marker text, so a writer that took
// the wrong one would fail the exact comparisons.
TJisho entry(std::string yomi, std::string midashi, std::string hinshi, std::string honbun)
{
    TJisho e;
    e.Yomi[0] = kept(std::move(yomi));
    e.Yomi[1] = "katakana form, never written";
    e.Yomi[2] = "sort key, never written";
    e.MidashiGo = kept(std::move(midashi));
    e.Hinshi = kept(std::move(hinshi));
    e.Honbun = kept(std::move(honbun));
    return e;
}

TagSettings tags(bool nonPhone)
{
    // The order is the reading's opening and closing tag, then the headword's, then the switch
    // that leaves out the reading of entries with a headword.
    TagSettings t{"<y>", "</y>", "<m>", "</m>", nonPhone};
    return t;
}

TEST(JishoHtml, DefaultTagsWriteTheUsualEntry)
{
    const std::vector<TJisho> entries{entry(sj("あい"), sj("愛"), sj("名"), "Love.")};
    EXPECT_EQ(JishoHtml(entries, TagSettings{}),
              kHead + sj("<FONT COLOR=\"red\"><B>あい</B></FONT>【愛】〔名〕\r\n<BR>Love.<P>\r\n") + kTail);
}

TEST(JishoHtml, FixedTextIsShiftJis)
{
    const TagSettings defaults;
    // The bytes are spelled out instead of going through sj(), so this check does not depend on
    // the conversion helper: 81 79 and 81 7A are 【 and 】, and 81 6B and 81 6C below are 〔 and 〕.
    EXPECT_EQ(defaults.MidashiTag, "\x81\x79");
    EXPECT_EQ(defaults.MidashiToji, "\x81\x7A");
    const std::vector<TJisho> entries{entry("", "", "n", "")};
    EXPECT_NE(JishoHtml(entries, defaults).find("\x81\x6Bn\x81\x6C\r\n"), std::string::npos);
}

TEST(JishoHtml, EmptyTableWritesHeadAndTail)
{
    EXPECT_EQ(JishoHtml({}, TagSettings{}), kHead + kTail);
}

struct BlockCase {
    const char *name;
    bool nonPhone;
    TJisho entry;
    std::string expected;
};

void PrintTo(const BlockCase &c, std::ostream *os)
{
    *os << c.name;
}

class EntryBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(EntryBlockTest, Writes)
{
    const std::vector<TJisho> entries{GetParam().entry};
    EXPECT_EQ(JishoHtml(entries, tags(GetParam().nonPhone)), kHead + GetParam().expected + kTail);
}

// The reading is left out only when the switch is on and there is a headword: r and h give
// <m>h</m>, but r alone still gives <y>r</y>. An empty headword loses its tags, while an empty
// reading keeps them. The line break before <BR> comes with the part of speech, so without one the
// body follows on the same line.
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

TEST(JishoHtml, EmptyTagsWriteNothingAroundFields)
{
    const std::vector<TJisho> entries{entry("r", "h", "", "b")};
    EXPECT_EQ(JishoHtml(entries, TagSettings{"", "", "", "", false}), kHead + "rh<BR>b<P>\r\n" + kTail);
}

TEST(JishoHtml, EntriesInTableOrder)
{
    // The readings stand in descending order, so a writer that sorted them would fail.
    const std::vector<TJisho> entries{entry("2", "", "", ""), entry("1", "", "", "")};
    EXPECT_EQ(JishoHtml(entries, tags(false)), kHead + "<y>2</y><BR><P>\r\n<y>1</y><BR><P>\r\n" + kTail);
}

TEST(WriteJishoHtml, FileHoldsThePageAndSecondWriteReplacesIt)
{
    TempDir dir;
    const auto file = dir / "page.html";
    // The first page is far longer than the second, so writing over it without cutting it would
    // leave old bytes at the end.
    const std::vector<TJisho> first{entry("a", "b", "c", std::string(200000, 'x'))};
    const std::vector<TJisho> second{entry("z", "", "", "")};
    WriteJishoHtml(file, first, TagSettings{});
    EXPECT_EQ(readBytes(file), JishoHtml(first, TagSettings{}));
    WriteJishoHtml(file, second, TagSettings{});
    EXPECT_EQ(readBytes(file), JishoHtml(second, TagSettings{}));
    EXPECT_EQ(dir.countEntries(), 1u) << "no temporary file stays behind";
}

TEST(WriteJishoHtml, LoadedTableIsWritten)
{
    TempDir dir;
    ClearJisho();
    // Loaded entries start at slot 1. Slot 0 and slot 2, which lies past the count, hold text that
    // must not reach the page.
    Jisho[0] = entry("never", "written", "", "");
    Jisho[1] = entry("a", "", "", "");
    Jisho[2] = entry("not loaded", "", "", "");
    JishoCount = 1;
    WriteJishoHtml(dir / "page.html", tags(false));
    EXPECT_EQ(readBytes(dir / "page.html"), kHead + "<y>a</y><BR><P>\r\n" + kTail);
    ClearJisho();
    JishoCount = 0;
}

TEST(WriteJishoHtml, KeepsPermissionsOfTheFileItReplaces)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no permission bits beyond read-only";
#endif
    namespace fs = std::filesystem;
    TempDir dir;
    const auto file = dir / "page.html";
    writeBytes(file, "old");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022 and from the 0600
    // of a private temporary file, so a match means the mode was carried over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteJishoHtml(file, {}, TagSettings{});
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WriteJishoHtml, WritesThroughALink)
{
    namespace fs = std::filesystem;
    TempDir dir;
    writeBytes(dir / "real.html", "old");
    std::error_code ec;
    // The target is relative and counts from the link's own folder, not from the working
    // directory.
    fs::create_symlink("real.html", dir / "link.html", ec);
    if (ec)
        GTEST_SKIP() << "this system lets us make no symbolic link: " << ec.message();
    WriteJishoHtml(dir / "link.html", {}, TagSettings{});
    EXPECT_TRUE(fs::is_symlink(dir / "link.html")) << "the link stays a link";
    EXPECT_EQ(readBytes(dir / "real.html"), kHead + kTail);
}

} // namespace
