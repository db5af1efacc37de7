// The user's template around the entries: where the markers put the entries,
// the index's link line and the count; the template read in every encoding a
// word list comes in and written in the page's; and the templates refused.
#include "core/page/PageTemplate.h"
#include "core/FileError.h"
#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"

#include "ReasonNames.h"
#include "Sjis.h"
#include "TempDir.h"
#include "core/words/ReasonText.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// The tags are plain ASCII, the same bytes in Shift_JIS and UTF-8, so one set serves pages in both
// encodings. The false keeps the readings in.
const TagSettings kTags{"<y>", "</y>", "<m>", "</m>", false};

// Twelve entries over two kana rows, so that the count has two digits and the
// index two links, in Shift_JIS or UTF-8.
WordList TwelveEntries(TextEncoding encoding)
{
    // か and あ come again at the end, so the list also has two entries under one reading. The count
    // must still be 12 and not the ten different readings.
    const char *readings[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ", "か", "あ"};
    // The byte order mark tells ReadWordList that the text is UTF-8, since no encoding is passed
    // to it below. The Shift_JIS text goes without one.
    std::string text = encoding == TextEncoding::Utf8 ? "\xEF\xBB\xBF" : "";
    for (const char *reading : readings) {
        const std::string r = encoding == TextEncoding::Utf8 ? reading : sj(reading);
        text += "*" + r + "#" + r + r + "\r\nbody of " + r + "\r\n";
    }
    std::istringstream in(text);
    return ReadWordList(in);
}

// The described page's link line and entries, cut out of it: with a template
// they must come out exactly as the page without one writes them.
struct DescribedParts {
    std::string indexLine;
    std::string entries;
};

// Writes the page without a template and cuts its body apart, so the expected text follows
// whatever PageHtml writes for an entry. The caller must pass the same kanaIndex as for the page
// under test, because the entries part is taken from a page with that setting.
DescribedParts PartsOf(const WordList &list, bool kanaIndex)
{
    const std::string page = PageHtml(list, kTags, PageOptions{.kanaIndex = kanaIndex});
    // The 8 is the length of <BODY> with its CR LF, so the body starts at the line after it. The
    // search for the closing tag runs from the end, so the same text inside an entry would not cut
    // the body short.
    const std::size_t bodyStart = page.find("<BODY>\r\n") + 8;
    std::string body = page.substr(bodyStart, page.rfind("</BODY>\r\n") - bodyStart);
    if (!kanaIndex)
        return {"", body};
    // With the index on, its links are the body's first line. The 2 keeps the CR LF with that
    // line, so the entries part starts exactly at the first byte after it.
    const std::size_t lineEnd = body.find("\r\n") + 2;
    return {body.substr(0, lineEnd), body.substr(lineEnd)};
}

std::string Replaced(std::string text, const std::string &token, const std::string &by)
{
    // The search goes on after the inserted text, so a replacement that contains the token is not
    // replaced again. An empty replacement works too: the token is gone, and the search resumes
    // where it stood.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
        text.replace(at, token.size(), by);
    return text;
}

// Turns a FileError into its reason's name, so tests can compare strings that read well on
// failure. Another kind of exception passes through and fails the test.
std::string ReasonOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const FileError &failure) {
        return ReasonName(failure.reason());
    }
    return "(nothing raised)";
}

// One template with either the page it must give or the reason it is refused. A reason that is not
// empty marks a refusal, and the expected page is then not looked at.
struct MarkerCase {
    const char *name;
    std::string templateText;
    bool kanaIndex;
    // The page, with {entries} and {index} standing for the described page's
    // parts; or the reason the template is refused.
    std::string expected;
    std::string reason = {};
};

// GoogleTest finds this overload by its name and prints the case's name on a failure instead of
// the raw bytes of the struct.
void PrintTo(const MarkerCase &c, std::ostream *os)
{
    *os << c.name;
}

class MarkerTest : public testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTest, PutsTheEntriesWhereTheMarkersSay)
{
    const MarkerCase &c = GetParam();
    const WordList list = TwelveEntries(TextEncoding::ShiftJis);
    // A wrong set of markers must be refused by ReadTemplate already, before a PageTemplate is
    // built or a list is needed.
    if (!c.reason.empty()) {
        EXPECT_EQ(ReasonOf([&] { ReadTemplate(c.templateText); }), c.reason);
        return;
    }
    // The options below hold only a pointer to this template, so it must live until the last page
    // has been written.
    const PageTemplate frame(ReadTemplate(c.templateText), TextEncoding::ShiftJis);
    const DescribedParts parts = PartsOf(list, c.kanaIndex);
    // The entries come from a page with the same index setting, so with the index on they include
    // its headings. With it off, {index} becomes an empty string.
    const std::string expected =
        Replaced(Replaced(c.expected, "{entries}", parts.entries), "{index}", parts.indexLine);
    const PageOptions options{.kanaIndex = c.kanaIndex, .pageTemplate = &frame};
    EXPECT_EQ(PageHtml(list, kTags, options), expected);

    // Every way out writes the same page: the pieces, and the parts a long page goes in.
    std::string joined;
    for (std::string_view piece : PagePieces(list, kTags, options))
        joined += piece;
    EXPECT_EQ(joined, expected);
    std::string sent;
    SendPage(list, kTags, options, [&](std::span<const std::string_view> pieces) {
        for (std::string_view piece : pieces)
            sent += piece;
    });
    EXPECT_EQ(sent, expected);
}

// The cases pin the rules of the markers. Entries must appear exactly once, count may appear
// several times or come after the entries, and index may be left out. An index marker with the
// index off leaves nothing behind. Only the exact spelling counts: quolma:entry, a marker with
// spaces inside, and an unfinished one at the end all stay in the page as text.
INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerTest,
    testing::Values(MarkerCase{"NoMarker", "<html><body></body></html>\n", false, "",
                               ReasonName(Reason::TemplateWithoutEntries)},
                    MarkerCase{"EntriesTwice", "<!--quolma:entries--><hr>\n<!--quolma:entries-->", false, "",
                               ReasonName(Reason::TemplateEntriesTwice)},
                    MarkerCase{"EntriesOnlyKeepsTheTemplatesLineEnds",
                               "<html>\n<body>\r<!--quolma:entries--></body>\n</html>", false,
                               "<html>\n<body>\r{entries}</body>\n</html>"},
                    MarkerCase{"IndexAndCount",
                               "<p><!--quolma:count--> words</p>\n<!--quolma:index--><!--quolma:entries-->\n",
                               true, "<p>12 words</p>\n{index}{entries}\n"},
                    MarkerCase{"IndexMarkerWithTheIndexOff", "<!--quolma:index--><!--quolma:entries-->",
                               false, "{entries}"},
                    MarkerCase{"IndexOnWithoutItsMarkerKeepsOnlyTheHeadings",
                               "<div><!--quolma:entries--></div>", true, "<div>{entries}</div>"},
                    MarkerCase{"CountTwiceAndAfterTheEntries",
                               "<title><!--quolma:count--></title><!--quolma:entries--><!--quolma:count-->",
                               false, "<title>12</title>{entries}12"},
                    MarkerCase{"OtherCommentsStayAsTheyAre",
                               "<!--quolma:entry--><!-- quolma:count --><!--quolma:entries--><!--quolma:",
                               false, "<!--quolma:entry--><!-- quolma:count -->{entries}<!--quolma:"}),
    [](const testing::TestParamInfo<MarkerCase> &info) { return std::string(info.param.name); });

// The template's text in each form a word list comes in.
enum class Form { ShiftJis, Utf8, Utf8Marked, Utf16Little, Utf16Big };

// Writes the byte order mark and then one 16-bit unit per character, so the text must stay at or
// below U+FFFF. For 辞, U+8F9E, the high byte is 8F and the low byte 9E: big-endian gives 8F 9E,
// little-endian 9E 8F.
std::string Utf16Of(std::string_view utf8, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t p = 0; p < utf8.size();) {
        const std::size_t length = Utf8CharacterLength(utf8.substr(p));
        const char32_t c = Utf8CodePoint(utf8, p, length);
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
        // Steps by the character's length in UTF-8, from one to four bytes, so the next round
        // starts on a first byte.
        p += length;
    }
    return out;
}

// Takes UTF-8 text and gives the bytes a template file in that form would hold. Only the last
// three forms begin with a byte order mark.
std::string InForm(const std::string &utf8, Form form)
{
    switch (form) {
    case Form::ShiftJis:
        return sj(utf8);
    case Form::Utf8:
        return utf8;
    case Form::Utf8Marked:
        return "\xEF\xBB\xBF" + utf8;
    case Form::Utf16Little:
        return Utf16Of(utf8, false);
    case Form::Utf16Big:
        return Utf16Of(utf8, true);
    }
    return {};
}

const char *FormName(Form form)
{
    // Indexed by the enumerator's value, so the names must stay in the order of Form, and a new
    // form needs its name at the same place.
    constexpr const char *names[] = {"ShiftJis", "Utf8", "Utf8Marked", "Utf16Little", "Utf16Big"};
    return names[static_cast<int>(form)];
}

void PrintTo(Form form, std::ostream *out)
{
    *out << FormName(form);
}

// The parameters are the template's form, the page's encoding, and whether the template declares
// that encoding.
class TemplateEncodingTest : public testing::TestWithParam<std::tuple<Form, TextEncoding, bool>> {};

// Each template encoding, declared or not, gives the page in the page's
// encoding: the template's own text converted, the entries as they stand.
TEST_P(TemplateEncodingTest, WritesTheTemplateInThePagesEncoding)
{
    const auto [form, pageEncoding, declared] = GetParam();
    // The declaration names the page's encoding, not the one the template's bytes are in. A
    // template in Shift_JIS bytes may thus declare UTF-8, and it must still be read by its bytes
    // and written as declared.
    const std::string declaration =
        declared ? std::string("<meta charset=\"") + std::string(EncodingName(pageEncoding)) + "\">" : "";
    // The title mixes full-width characters with the half-width ｱ, which is one byte in Shift_JIS
    // and three in UTF-8. The mixed line ends must come through as they are.
    const std::string text = "<html><head>" + declaration +
                             "<title>辞書 ｱ</title></head>\r\n<body>\n"
                             "<!--quolma:entries--></body></html>\r\n";
    const TemplateText read = ReadTemplate(InForm(text, form));
    // Declared, the template decides; undeclared, the user's choice does.
    const std::optional<TextEncoding> chosen = declared ? std::nullopt : std::optional(pageEncoding);
    const WordList list = TwelveEntries(pageEncoding);
    // The last argument, the encoding used when nothing else decides, is deliberately the other
    // one. The result is right only if the declaration or the user's choice was followed.
    ASSERT_EQ(PageEncodingWithTemplate(read, chosen,
                                       TextEncoding::Utf8 == pageEncoding ? TextEncoding::ShiftJis
                                                                          : TextEncoding::Utf8),
              pageEncoding);
    const PageTemplate frame(read, pageEncoding);
    // True for the forms that carry a byte order mark. A UTF-8 page keeps the mark, even from a
    // UTF-16 template, while a Shift_JIS page has none.
    const bool marked = form != Form::ShiftJis && form != Form::Utf8;
    // The marker is swapped for {entries} before the text is converted, and the entries go in only
    // afterwards. They are already in the page's encoding and would be spoiled by a second
    // conversion.
    std::string expected = Replaced(text, "<!--quolma:entries-->", "{entries}");
    expected =
        pageEncoding == TextEncoding::ShiftJis ? sj(expected) : (marked ? "\xEF\xBB\xBF" : "") + expected;
    expected = Replaced(expected, "{entries}", PartsOf(list, false).entries);
    EXPECT_EQ(PageHtml(list, kTags, PageOptions{.pageTemplate = &frame}), expected);
}

// Five forms, two page encodings, declared or not: 5 × 2 × 2 = 20 cases.
INSTANTIATE_TEST_SUITE_P(Encodings, TemplateEncodingTest,
                         testing::Combine(testing::Values(Form::ShiftJis, Form::Utf8, Form::Utf8Marked,
                                                          Form::Utf16Little, Form::Utf16Big),
                                          testing::Values(TextEncoding::ShiftJis, TextEncoding::Utf8),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Form, TextEncoding, bool>> &info) {
                             // Joins the three parameters into one name, such as
                             // Utf16LittleToShiftJisDeclared, which is different for each
                             // combination.
                             return std::string(FormName(std::get<0>(info.param))) + "To" +
                                    (std::get<1>(info.param) == TextEncoding::ShiftJis ? "ShiftJis"
                                                                                       : "Utf8") +
                                    (std::get<2>(info.param) ? "Declared" : "Undeclared");
                         });

TEST(TemplateEncoding, ADeclarationDecidesUnlessTheUserChoseAnother)
{
    // With no choice by the user, the declaration wins over the UTF-8 given as the last resort. A
    // choice that contradicts the declaration is refused, because the page would otherwise state
    // an encoding it is not written in.
    const TemplateText sjisDeclared = ReadTemplate("<meta charset=Shift_JIS><!--quolma:entries-->");
    EXPECT_EQ(PageEncodingWithTemplate(sjisDeclared, std::nullopt, TextEncoding::Utf8),
              TextEncoding::ShiftJis);
    EXPECT_EQ(
        ReasonOf([&] { PageEncodingWithTemplate(sjisDeclared, TextEncoding::Utf8, TextEncoding::Utf8); }),
        ReasonName(Reason::TemplateCharsetDiffers));
    // The refusal's text must name both encodings, so that the user can see which two disagree. No
    // character is involved, hence the 0.
    const std::string both = ReasonText(Reason::TemplateCharsetDiffers,
                                        {.charset = "Shift_JIS", .encoding = "UTF-8", .character = 0});
    EXPECT_NE(both.find("Shift_JIS"), std::string::npos);
    EXPECT_NE(both.find("UTF-8"), std::string::npos);

    // Without a declaration the user's choice comes first, and the last argument counts only when
    // there is no choice.
    const TemplateText undeclared = ReadTemplate("<!--quolma:entries-->");
    EXPECT_EQ(PageEncodingWithTemplate(undeclared, std::nullopt, TextEncoding::Utf8), TextEncoding::Utf8);
    EXPECT_EQ(PageEncodingWithTemplate(undeclared, TextEncoding::ShiftJis, TextEncoding::Utf8),
              TextEncoding::ShiftJis);
}

TEST(TemplateEncoding, RefusesACharacterThePageCannotHoldByName)
{
    // Holds ✓, which Shift_JIS lacks, followed by 辞書, which it has. ReadTemplate must accept it,
    // since the page's encoding is not known at that point, so it stands outside the try and the
    // refusal has to come from building the PageTemplate.
    const TemplateText read =
        ReadTemplate("<p>\xE2\x9C\x93 \xE8\xBE\x9E\xE6\x9B\xB8</p><!--quolma:entries-->");
    try {
        PageTemplate(read, TextEncoding::ShiftJis);
        ADD_FAILURE() << "the template was taken";
    } catch (const FileError &failure) {
        EXPECT_EQ(failure.reason(), Reason::TemplateCharacterUnwritable);
        EXPECT_EQ(failure.detail().character, U'\u2713');
        EXPECT_EQ(failure.detail().encoding, "Shift_JIS");
        // The bytes are ✓, then the closing bracket 」, then the code, so the message must show the
        // character itself as well as its number.
        EXPECT_NE(ReasonText(failure).find("\xE2\x9C\x93\xE3\x80\x8D(U+2713)"), std::string::npos);
    }
}

// A UTF-8 template whose only characters beyond ASCII take two bytes reads
// as UTF-8 when it says so; a word list would take such bytes as Shift_JIS.
TEST(TemplateEncoding, TwoByteUtf8ThatDeclaresItselfIsUtf8)
{
    // C2 A9 is © in UTF-8, but both bytes are also valid half-width katakana in Shift_JIS, so the
    // bytes alone cannot decide. The declaration settles it here; without one the same bytes read
    // as Shift_JIS.
    const std::string text = "<meta charset=\"utf-8\"><p>\xC2\xA9 2026</p><!--quolma:entries-->";
    EXPECT_EQ(ReadTemplate(text).encoding, TextEncoding::Utf8);
    EXPECT_EQ(ReadTemplate("<p>\xC2\xA9 2026</p><!--quolma:entries-->").encoding, TextEncoding::ShiftJis);
}

TEST(TemplateEncoding, RefusesADeclaredEncodingNoPageIsWrittenIn)
{
    // The refusal comes from ReadTemplate, before there is any question of which encoding the page
    // should have.
    EXPECT_EQ(ReasonOf([] { ReadTemplate("<meta charset=\"EUC-JP\"><!--quolma:entries-->"); }),
              ReasonName(Reason::TemplateCharsetUnknown));
}

// A piece of HTML and the encoding name found in it, as it is spelled there, or nothing when it
// declares none.
struct CharsetCase {
    const char *name;
    std::string html;
    std::optional<std::string> declared;
};

void PrintTo(const CharsetCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeclaredCharsetTest : public testing::TestWithParam<CharsetCase> {};

TEST_P(DeclaredCharsetTest, Finds)
{
    EXPECT_EQ(DeclaredCharset(GetParam().html), GetParam().declared);
}

// Tag and attribute names match in either case, with or without quotes, and the attributes may
// come in either order. A content attribute counts only beside an http-equiv of Content-Type, so
// the refresh case finds nothing although it contains charset=utf-8. A declaration inside a
// comment, or in a tag that merely starts with meta, does not count either.
INSTANTIATE_TEST_SUITE_P(
    Declarations, DeclaredCharsetTest,
    testing::Values(
        CharsetCase{"Charset", "<head><meta charset=\"utf-8\"></head>", "utf-8"},
        CharsetCase{"UpperCaseUnquoted", "<HEAD><META CHARSET=Shift_JIS></HEAD>", "Shift_JIS"},
        CharsetCase{"HttpEquiv",
                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
                    "Shift_JIS"},
        CharsetCase{"HttpEquivContentFirst",
                    "<meta content='text/html;charset=utf-8' http-equiv='content-type'/>", "utf-8"},
        CharsetCase{"FirstDeclarationCounts", "<meta charset=\"utf-8\"><meta charset=\"Shift_JIS\">",
                    "utf-8"},
        CharsetCase{"InAComment", "<!-- <meta charset=\"utf-8\"> --><title>x</title>", std::nullopt},
        CharsetCase{"OtherTag", "<metadata charset=\"utf-8\">", std::nullopt},
        CharsetCase{"ViewportOnly", "<meta name=\"viewport\" content=\"width=device-width\">", std::nullopt},
        CharsetCase{"OtherHttpEquiv", "<meta http-equiv=\"refresh\" content=\"5; charset=utf-8\">",
                    std::nullopt}),
    [](const testing::TestParamInfo<CharsetCase> &info) { return std::string(info.param.name); });

// The template files refused before anything is read from them, or after.
class TemplateFileTest : public testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so each has its own folder object and does
    // not depend on files another test wrote.
    TempDir dir;
};

TEST_F(TemplateFileTest, RefusesWhatIsNoTemplateFile)
{
    EXPECT_EQ(ReasonOf([&] { ReadTemplateFile(dir / "missing.html"); }),
              ReasonName(Reason::TemplateNotFound));
    // A folder exists but cannot be a template, so its reason must differ from that of a missing
    // file.
    EXPECT_EQ(ReasonOf([&] { ReadTemplateFile(dir.path()); }), ReasonName(Reason::TemplateNotAFile));

    // The marker comes first and spaces fill the file to the limit, so size is the only thing that
    // can be wrong with it. A file of exactly kMostTemplateBytes is accepted whole, and one byte
    // more is refused.
    const std::string marker(kEntriesMarker);
    writeBytes(dir / "largest.html", marker + std::string(kMostTemplateBytes - marker.size(), ' '));
    EXPECT_EQ(ReadTemplateFile(dir / "largest.html").bytes.size(), kMostTemplateBytes);
    writeBytes(dir / "large.html", marker + std::string(kMostTemplateBytes - marker.size() + 1, ' '));
    EXPECT_EQ(ReasonOf([&] { ReadTemplateFile(dir / "large.html"); }), ReasonName(Reason::TemplateTooLarge));

    // Small and readable, so it is refused only after its text has been searched for the marker.
    writeBytes(dir / "plain.html", "<p>no place for the entries</p>");
    EXPECT_EQ(ReasonOf([&] { ReadTemplateFile(dir / "plain.html"); }),
              ReasonName(Reason::TemplateWithoutEntries));
}

#ifndef _WIN32
// A named pipe with no writer would hold a blocking open for good.
TEST_F(TemplateFileTest, RefusesANamedPipeWithoutWaiting)
{
    // An ASSERT, because without the pipe the next line would only be testing a missing file.
    ASSERT_EQ(::mkfifo((dir / "pipe.html").c_str(), 0600), 0);
    EXPECT_EQ(ReasonOf([&] { ReadTemplateFile(dir / "pipe.html"); }), ReasonName(Reason::TemplateNotAFile));
}
#endif

TEST_F(TemplateFileTest, RefusesTheWordListAndThePageItself)
{
    // The file is a word list and a valid template at once, since the marker sits in an entry's
    // body. ReadTemplateFile therefore accepts it, and only RefuseTemplateFile can tell that it is
    // the list. The page does not exist yet at this point, and the check must manage without it.
    writeBytes(dir / "words.txt", "*" + sj("あ") + "\r\n<!--quolma:entries-->\r\n");
    const WordList list = ReadWordListFile(dir / "words.txt");
    const TemplateText wordList = ReadTemplateFile(dir / "words.txt");
    EXPECT_EQ(ReasonOf([&] { RefuseTemplateFile(wordList, list, dir / "page.html"); }),
              ReasonName(Reason::TemplateIsWordList));

    writeBytes(dir / "page.html", "<!--quolma:entries-->");
    // The page by another name: a symbolic link, or a hard link where the
    // system makes none (Windows without the privilege, Wine).
    std::error_code noSymbolicLink;
    // The error code keeps a system without symbolic links from ending the test here. The hard
    // link below has no such fallback, so its failure does raise an exception.
    std::filesystem::create_symlink(dir / "page.html", dir / "link.html", noSymbolicLink);
    if (noSymbolicLink)
        std::filesystem::create_hard_link(dir / "page.html", dir / "link.html");
    // Read through the link, so the template's path differs from the page's although both lead to
    // the same file. Comparing the paths as text would miss it.
    const TemplateText page = ReadTemplateFile(dir / "link.html");
    EXPECT_EQ(ReasonOf([&] { RefuseTemplateFile(page, list, dir / "page.html"); }),
              ReasonName(Reason::TemplateIsPage));
    // The same template is accepted for another page, even one that does not exist yet, so the
    // refusal above was for the shared file and nothing else.
    EXPECT_EQ(ReasonOf([&] { RefuseTemplateFile(page, list, dir / "other.html"); }), "(nothing raised)");
}

} // namespace
