// The tags and the list turned into the page's encoding before the page is
// written, for both programs.
#include "core/pipeline/PagePreparation.h"
#include "core/list/WordListReader.h"
#include "core/page/TagSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

namespace {

// The window's start, the command's defaults and the writer's own must not drift apart.
TEST(DefaultTags, AreTheWritersInShiftJis)
{
    EXPECT_EQ(EncodeTags(PageTags{}, false, TextEncoding::ShiftJis), TagSettings{});
    EXPECT_EQ(TagSettings{}.readingOpen, "<FONT COLOR=\"red\"><B>");
    EXPECT_EQ(TagSettings{}.headwordOpen, "\x81\x79");
    EXPECT_EQ(TagSettings{}.headwordClose, "\x81\x7A");
}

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
    PageTags tags;
    tags[PageTag::ReadingClose] = c.readingClose;
    tags[PageTag::HeadwordOpen] = c.headwordOpen;
    try {
        const TagSettings bytes = EncodeTags(tags, true, c.encoding);
        ASSERT_TRUE(c.headwordBytes) << "not refused";
        EXPECT_EQ(bytes.headwordOpen, *c.headwordBytes);
        EXPECT_TRUE(bytes.omitReadings);
    } catch (const UnwritableTag &refusal) {
        ASSERT_FALSE(c.headwordBytes) << "refused";
        EXPECT_EQ(refusal.character(), c.refused);
        EXPECT_EQ(refusal.tag(), c.refusedTag);
        EXPECT_EQ(std::string(refusal.what()), c.message);
    }
}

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
    const WordList sjis =
        Load("*\x82\xa9#\x8a`\r\nKaki.\r\n*\x82\xa0#\x88\xa4\r\n", EncodingChoice::ShiftJis);
    const WordList utf8 = ConvertWordList(sjis, TextEncoding::Utf8);
    ASSERT_EQ(utf8.size(), 2u);
    EXPECT_EQ(utf8.bytesEncoding(), TextEncoding::Utf8);
    EXPECT_EQ(utf8.entry(0).reading, "あ");
    EXPECT_EQ(utf8.entry(0).headword, "愛");
    EXPECT_EQ(utf8.entry(1).reading, "か");
    EXPECT_EQ(utf8.entry(1).body, "Kaki.");
    const WordList back = ConvertWordList(utf8, TextEncoding::ShiftJis);
    EXPECT_EQ(back.entry(1).headword, "\x8a`");
}

TEST(ConvertWordList, RefusesACharacterShiftJisCannotHold)
{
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

} // namespace
