// The page's index of kana rows: links at the top to the rows present, and a
// heading with an anchor before the first entry of each row, in a Shift_JIS
// page and a UTF-8 page alike; with the index off, the page as always.
#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"

#include "Sjis.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct IndexCase {
    const char *name;
    std::vector<std::string> readings; // as typed, UTF-8 text
    std::vector<std::string> rows;     // anchors in page order, one for each heading
};

void PrintTo(const IndexCase &c, std::ostream *os)
{
    *os << c.name;
}

// The word list of `readings`, each with its number as headword, in Shift_JIS or UTF-8.
WordList ListOf(const std::vector<std::string> &readings, bool utf8)
{
    std::string text = utf8 ? "\xEF\xBB\xBF" : "";
    for (std::size_t k = 0; k < readings.size(); ++k)
        text += "*" + (utf8 ? readings[k] : sj(readings[k])) + "#" + std::to_string(k) + "\r\nbody\r\n";
    std::istringstream in(text);
    return ReadWordList(in);
}

// Every place `needle` stands in `page`.
std::vector<std::size_t> PlacesOf(const std::string &page, const std::string &needle)
{
    std::vector<std::size_t> places;
    for (std::size_t at = page.find(needle); at != std::string::npos; at = page.find(needle, at + 1))
        places.push_back(at);
    return places;
}

// The names after `prefix` up to the next quote, in page order.
std::vector<std::string> NamesAfter(const std::string &page, const std::string &prefix)
{
    std::vector<std::string> names;
    for (std::size_t at : PlacesOf(page, prefix)) {
        const std::size_t from = at + prefix.size();
        names.push_back(page.substr(from, page.find('"', from) - from));
    }
    return names;
}

class KanaIndexTest : public testing::TestWithParam<std::tuple<IndexCase, bool>> {};

TEST_P(KanaIndexTest, LinksAndHeadsTheRowsPresent)
{
    const auto &[c, utf8] = GetParam();
    const WordList list = ListOf(c.readings, utf8);
    const std::string page = PageHtml(list, TagSettings{}, PageOptions{.kanaIndex = true});

    EXPECT_EQ(NamesAfter(page, "<A HREF=\"#"), c.rows) << "the line of links";
    EXPECT_EQ(NamesAfter(page, "<H2><A NAME=\""), c.rows) << "the anchored headings";
    EXPECT_EQ(PlacesOf(page, "<H2>").size(), c.rows.size()) << "every heading has its anchor";

    // The links come in one line, right after the head, before any heading.
    const std::size_t links = page.find("<BODY>\r\n<A HREF=");
    ASSERT_NE(links, std::string::npos);
    EXPECT_LT(page.find("<P>\r\n", links), page.find("<H2>"));
    // Each heading stands on a line of its own, right before an entry.
    for (std::size_t at : PlacesOf(page, "</H2>"))
        EXPECT_EQ(page.substr(at, 12), "</H2>\r\n<FONT") << "at " << at;

    // Without the index, nothing of it is there and the entries are the same.
    const std::string plain = PageHtml(list, TagSettings{});
    EXPECT_EQ(plain.find("<H2>"), std::string::npos);
    EXPECT_EQ(plain.find("HREF"), std::string::npos);
    std::string stripped = page;
    for (const std::string &open : {std::string("<H2>"), std::string("<BODY>\r\n<A HREF=")}) {
        for (std::size_t at = stripped.find(open); at != std::string::npos; at = stripped.find(open)) {
            const std::size_t from = open[1] == 'B' ? at + 8 : at;
            const std::size_t end = stripped.find("\r\n", from) + 2;
            stripped.erase(from, end - from);
        }
    }
    EXPECT_EQ(stripped, plain);
}

const IndexCase kIndexCases[] = {
    {"EveryRow",
     {"わを", "あい", "かき", "さし", "らり", "たち", "なに", "ん", "やゆ", "まみ", "abc", "ぱ", "ゃ", "が"},
     {"row-other", "row-a", "row-ka", "row-sa", "row-ta", "row-na", "row-ha", "row-ma", "row-ya", "row-ra",
      "row-wa"}},
    // Voiced and small kana go with their plain kana's row.
    {"OneRow", {"きく", "が", "ヵ", "か"}, {"row-ka"}},
    {"OnlyLetters", {"xyz", "abc", "123"}, {"row-other"}},
    // Letters before the kana, kanji after them: the row comes twice, each
    // heading with its own anchor and link.
    {"EverythingElseOnBothSides", {"亜", "abc", "か"}, {"row-other", "row-ka", "row-other-2"}},
    // Half-width katakana come after the kanji of the first level, each in its
    // kana's row; the long-vowel mark and the iteration marks in no row.
    {"HalfWidthKanaInTheirRows",
     {"ｱ", "ｶﾞ", "ﾊﾟ", "か", "ﾝ", "ゝ", "ヽ"},
     {"row-other", "row-ka", "row-a", "row-ka-2", "row-ha", "row-wa"}},
};

INSTANTIATE_TEST_SUITE_P(Lists, KanaIndexTest,
                         testing::Combine(testing::ValuesIn(kIndexCases), testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Utf8" : "_ShiftJis");
                         });

// Kana Shift_JIS cannot hold, only in a UTF-8 list: in their kana's rows,
// ゔ after あ in the same heading; ヷ, coming after every other character,
// under ワ行, not その他.
TEST(KanaIndex, KanaShiftJisCannotHoldGoInTheirRows)
{
    const std::string page =
        PageHtml(ListOf({"ゔ", "ヷ", "あ", "ヺ"}, true), TagSettings{}, {.kanaIndex = true});
    const std::vector<std::string> rows = {"row-a", "row-wa"};
    EXPECT_EQ(NamesAfter(page, "<A HREF=\"#"), rows);
    EXPECT_EQ(NamesAfter(page, "<H2><A NAME=\""), rows);
    EXPECT_EQ(PlacesOf(page, "<H2>").size(), rows.size());
}

// The rows' names are in the page's own encoding; the anchors in ASCII.
TEST(KanaIndex, NamesRowsInThePagesEncoding)
{
    const std::string sjisPage = PageHtml(ListOf({"か", "abc"}, false), TagSettings{}, {.kanaIndex = true});
    EXPECT_NE(sjisPage.find("<A HREF=\"#row-ka\">\x83\x4A\x8D\x73</A>"), std::string::npos);
    EXPECT_NE(sjisPage.find("<H2><A NAME=\"row-other\">\x82\xBB\x82\xCC\x91\xBC</A></H2>\r\n"),
              std::string::npos);
    const std::string utf8Page = PageHtml(ListOf({"か", "abc"}, true), TagSettings{}, {.kanaIndex = true});
    EXPECT_NE(utf8Page.find("<A HREF=\"#row-ka\">カ行</A>"), std::string::npos);
    EXPECT_NE(utf8Page.find("<H2><A NAME=\"row-other\">その他</A></H2>\r\n"), std::string::npos);
}

} // namespace
