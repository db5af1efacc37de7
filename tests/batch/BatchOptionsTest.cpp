// quolma-html's command line, read in-process: every refusal in the words the
// command has always used, and the options each spelling sets. The rows were
// taken from the command as it was before it dropped Qt's parser.
#include "batch/BatchOptions.h"
#include "core/page/ChoiceTable.h"
#include "core/words/CommandLineWords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Feeds argument lists to ParseBatchArguments inside the test process and compares what comes
// back: the action first, then the message, options or help text that goes with it. One table
// holds command lines that must be refused and another those that must run, each driving a
// parameterized test; rows leave out the program name, which Line puts in front. Two further tests
// stand apart: one pins the whole help text, the other holds the option table, the help and two
// manual pages to the same option names. The manuals are read from QUOLMA_MANUALS_DIR, so those
// files must be there when the tests run.
std::vector<std::string> Line(std::vector<std::string> arguments)
{
    // The parser expects the program name first, as in argv. The vector is a copy, so the row in
    // the table stays as it was.
    arguments.insert(arguments.begin(), "quolma-html");
    return arguments;
}

// One command line that must be refused. Nothing about the options is recorded, since a refusal is
// judged by its message alone.
struct RefusalCase {
    // Becomes the last part of the test's name, so it must be unique in the table and keep to
    // letters, digits and underscores, or googletest rejects it. Case counts: "Help" and "HELP"
    // are two rows.
    const char *name;
    std::vector<std::string> arguments;
    // Compared whole, down to the full stop and, where a message has two lines, the line break
    // between them.
    std::string message;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalCase. Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const RefusalCase &c, std::ostream *out)
{
    *out << c.name;
}

class CommandLineRefusal : public testing::TestWithParam<RefusalCase> {};

// Both checks are EXPECT, so a line that was wrongly accepted still shows which message it gave.
TEST_P(CommandLineRefusal, SaysWhyInTheCommandsOwnWords)
{
    const RefusalCase &c = GetParam();
    const ParsedArguments parsed = ParseBatchArguments(Line(c.arguments));
    EXPECT_EQ(parsed.action, ParsedArguments::Action::Refuse);
    EXPECT_EQ(parsed.message, c.message);
}

// The rows also fix which complaint comes first. "-xy" is split into x and y, and both are named.
// "--encoding" alone reports the missing value, not the missing word list, while "--reading-tags
// a" reports the missing word list ahead of the half pair. In "-o w.txt" the option takes w.txt as
// the page name, so no word list is left. A limit must be plain digits: "+5", an empty value and a
// number too long for 64 bits get the same words. A second tag pair is refused, though a second -o
// is accepted.
const RefusalCase kRefusals[] = {
    {"help_bogus", {"--help", "--bogus"}, "'bogus' は未知のオプションです。"},
    {"bogus_w_txt", {"--bogus", "w.txt"}, "'bogus' は未知のオプションです。"},
    {"x_w_txt", {"-x", "w.txt"}, "'x' は未知のオプションです。"},
    {"bogus_other_w_txt", {"--bogus", "--other", "w.txt"}, "未知のオプション: bogus, other."},
    {"xy_w_txt", {"-xy", "w.txt"}, "未知のオプション: x, y."},
    {"w_txt_o", {"w.txt", "-o"}, "'-o' の後の値が欠けています。"},
    {"w_txt_output", {"w.txt", "--output"}, "'--output' の後の値が欠けています。"},
    {"encoding", {"--encoding"}, "'--encoding' の後の値が欠けています。"},
    {"w_txt_max_entries", {"w.txt", "--max-entries"}, "'--max-entries' の後の値が欠けています。"},
    {"w_txt_page_encoding", {"w.txt", "--page-encoding"}, "'--page-encoding' の後の値が欠けています。"},
    {"list_x_w_txt", {"--list=x", "w.txt"}, "'--list' の後が予期せぬ値です。"},
    {"help_x", {"--help=x"}, "'--help' の後が予期せぬ値です。"},
    {"index_1_w_txt", {"--index=1", "w.txt"}, "'--index' の後が予期せぬ値です。"},
    {"no_reading_yes_w_txt", {"--no-reading=yes", "w.txt"}, "'--no-reading' の後が予期せぬ値です。"},
    {"n_1_w_txt", {"-n=1", "w.txt"}, "'-n' の後が予期せぬ値です。"},
    {"none", {}, "単語帳のファイルを指定してください。"},
    {"a_txt_b_txt", {"a.txt", "b.txt"}, "単語帳のファイルは一つだけ指定してください: b.txt"},
    {"a_txt_b_txt_c_txt",
     {"a.txt", "b.txt", "c.txt"},
     "単語帳のファイルは一つだけ指定してください: b.txt c.txt"},
    {"w_txt_reading_tags_b",
     {"w.txt", "--reading-tags", "<b>"},
     "--reading-tags には開きタグと閉じタグを一つずつ、続けて指定してください。"},
    {"w_txt_reading_tags", {"w.txt", "--reading-tags"}, "'--reading-tags' の後の値が欠けています。"},
    {"w_txt_headword_tags_b",
     {"w.txt", "--headword-tags=<b>"},
     "--headword-tags には開きタグと閉じタグを一つずつ、続けて指定してください。"},
    {"w_txt_reading_tags_b_b_reading_tags_i_i",
     {"w.txt", "--reading-tags=<b>", "</b>", "--reading-tags", "<i>", "</i>"},
     "--reading-tags には開きタグと閉じタグを一つずつ、続けて指定してください。"},
    {"encoding_latin1_w_txt",
     {"--encoding", "latin1", "w.txt"},
     "--encoding に使える文字コードは auto、shift_jis、utf-8、utf-16 です: latin1"},
    {"page_encoding_utf_16_w_txt",
     {"--page-encoding", "utf-16", "w.txt"},
     "--page-encoding に使える文字コードは same、shift_jis、utf-8 です: utf-16"},
    {"page_encoding_latin1_w_txt",
     {"--page-encoding", "latin1", "w.txt"},
     "--page-encoding に使える文字コードは same、shift_jis、utf-8 です: latin1"},
    {"max_entries_1_w_txt",
     {"--max-entries", "-1", "w.txt"},
     "--max-entries には 0 以上の整数を指定してください(0 は上限なし): -1"},
    {"max_entries_abc_w_txt",
     {"--max-entries", "abc", "w.txt"},
     "--max-entries には 0 以上の整数を指定してください(0 は上限なし): abc"},
    {"max_entries_99999999999999999999999_w_txt",
     {"--max-entries", "99999999999999999999999", "w.txt"},
     "--max-entries には 0 以上の整数を指定してください(0 は上限なし): 99999999999999999999999"},
    {"max_entries_5_w_txt",
     {"--max-entries", "+5", "w.txt"},
     "--max-entries には 0 以上の整数を指定してください(0 は上限なし): +5"},
    {"max_entries_w_txt",
     {"--max-entries=", "w.txt"},
     "--max-entries には 0 以上の整数を指定してください(0 は上限なし): "},
    {"output_w_txt", {"--output=", "w.txt"}, "出力するファイルの名前が空です。"},
    {"o_w_txt", {"-o", "w.txt"}, "単語帳のファイルを指定してください。"},
    {"l_o_p_html_w_txt",
     {"-l", "-o", "p.html", "w.txt"},
     "--list は表を標準出力に書くため、--output とは一緒に使えません。"},
    {"page_encoding_sjis_headword_tags_w_txt",
     {"--page-encoding", "sjis", "--headword-tags", "【", "☃", "w.txt"},
     "見出し語の閉じタグに Shift_JIS で書けない文字「☃」(U+2603) "
     "があります。\nHTMLファイルは出力しませんでした。"},
    {"reading_tags_a_b_reading_tags_c_d_w_txt",
     {"--reading-tags", "a", "b", "--reading-tags", "c", "d", "w.txt"},
     "--reading-tags には開きタグと閉じタグを一つずつ、続けて指定してください。"},
    {"reading_tags_a", {"--reading-tags", "a"}, "単語帳のファイルを指定してください。"},
    {"Help", {"--Help"}, "'Help' は未知のオプションです。"},
    {"HELP", {"--HELP"}, "'HELP' は未知のオプションです。"},
    {"H", {"-H"}, "'H' は未知のオプションです。"},
    {"empty", {"-?"}, "'?' は未知のオプションです。"},
    {"o_empty_w_txt", {"-o", "", "w.txt"}, "出力するファイルの名前が空です。"},
    {"encoding_w_txt",
     {"--encoding", "", "w.txt"},
     "--encoding に使える文字コードは auto、shift_jis、utf-8、utf-16 です: "},
};

// Names each test after its row, as in
// Rows/CommandLineRefusal.SaysWhyInTheCommandsOwnWords/help_bogus. Under googletest's default
// numbering, a row put in the middle would rename those after it.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLineRefusal, testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

// One command line that must be accepted, with the options it should give. The defaults are what a
// line without options yields, so a row states only what it changes and the test still checks the
// rest, which catches an option that sets something extra. Rows use designated initializers, so
// the fields must stay in this order.
struct RunCase {
    const char *name;
    std::vector<std::string> arguments;
    std::string wordList; // "-": standard input
    // No value means that no page was named. That differs from an empty name, which is refused.
    std::optional<std::string> page{};
    bool omitReadings = false;
    bool list = false;
    // The limit when none is asked for. Zero is a real setting, no limit at all, so it cannot
    // double as "not given".
    std::size_t maxEntries = kMaxEntries;
    // Has to equal the tag the command itself starts with, because rows that leave the tags alone
    // are compared with it too.
    std::string readingOpen = "<FONT COLOR=\"red\"><B>";
    std::string readingClose = "</B></FONT>";
    // No value stands for "same", the page following the word list; the row that spells it SAME
    // expects exactly this.
    std::optional<TextEncoding> pageEncoding{};
    EncodingChoice encoding = EncodingChoice::Detect;
};

void PrintTo(const RunCase &c, std::ostream *out)
{
    *out << c.name;
}

class CommandLineRun : public testing::TestWithParam<RunCase> {};

// Parses the row once and compares field by field, so one run lists every option that came out
// wrong.
TEST_P(CommandLineRun, SetsWhatEachSpellingAsksFor)
{
    const RunCase &c = GetParam();
    const ParsedArguments parsed = ParseBatchArguments(Line(c.arguments));
    // Stops here on a refusal, since the options would mean nothing, and prints the message to
    // show why the line was turned down.
    ASSERT_EQ(parsed.action, ParsedArguments::Action::Run) << parsed.message;
    const BatchOptions &o = parsed.options;
    // Checked for every row, so a named file must also leave the flag off. The file name is
    // compared just when one is expected.
    EXPECT_EQ(o.wordList.standardInput, c.wordList == "-");
    if (c.wordList != "-") {
        EXPECT_EQ(o.wordList.file.string(), c.wordList);
    }
    // Turns the path into text inside the optional, which keeps "no page" apart from any name and
    // lets the two sides be compared as strings.
    EXPECT_EQ(o.page ? std::optional(o.page->string()) : std::nullopt, c.page);
    EXPECT_EQ(o.choices.omitReadings, c.omitReadings);
    EXPECT_EQ(o.list, c.list);
    EXPECT_EQ(o.choices.maxEntries, c.maxEntries);
    // Empty tags are a valid choice: the TagsEmpty row fails if an empty string is taken as "not
    // given" and the default is put back.
    EXPECT_EQ(o.choices.tags[PageTag::ReadingOpen], c.readingOpen);
    EXPECT_EQ(o.choices.tags[PageTag::ReadingClose], c.readingClose);
    EXPECT_EQ(o.choices.pageEncoding, c.pageEncoding);
    EXPECT_EQ(o.choices.listEncoding, c.encoding);
}

// An option that takes a value claims whatever follows. "-onl" is the page "nl", not three
// options, and "-output" is -o with "utput"; "-o=p.html" drops the equals sign. A value may look
// like an option: "--reading-tags -n x" gives the tags "-n" and "x", and in "-no --reading-tags
// w.txt" the page is "--reading-tags", which leaves w.txt as the word list. After "--", "-l" is a
// file name. Repeated pages, limits and list encodings take the last one given, and "0003" is 3.
const RunCase kRuns[] = {
    {.name = "ShortOptionsTogether",
     .arguments = {"-nl", "w.txt"},
     .wordList = "w.txt",
     .omitReadings = true,
     .list = true},
    {.name = "PageNameIsTheRestOfShortOptions",
     .arguments = {"-onl", "w.txt"},
     .wordList = "w.txt",
     .page = "nl"},
    {.name = "PageNameAfterShortOptionsEndingInO",
     .arguments = {"-no", "p.html", "w.txt"},
     .wordList = "w.txt",
     .page = "p.html",
     .omitReadings = true},
    {.name = "PageNameJoined", .arguments = {"-op.html", "w.txt"}, .wordList = "w.txt", .page = "p.html"},
    {.name = "PageNameAfterEquals",
     .arguments = {"-o=p.html", "w.txt"},
     .wordList = "w.txt",
     .page = "p.html"},
    {.name = "OneLetterNameSpelledLong",
     .arguments = {"--o", "p.html", "w.txt"},
     .wordList = "w.txt",
     .page = "p.html"},
    {.name = "LongNameWithOneDashIsShortOptions",
     .arguments = {"-output", "w.txt"},
     .wordList = "w.txt",
     .page = "utput"},
    {.name = "TheLastPageNameCounts",
     .arguments = {"-o", "a.html", "-o", "b.html", "w.txt"},
     .wordList = "w.txt",
     .page = "b.html"},
    {.name = "TheLastLimitCounts",
     .arguments = {"--max-entries", "1", "--max-entries=0003", "w.txt"},
     .wordList = "w.txt",
     .maxEntries = 3},
    {.name = "NoLimit", .arguments = {"--max-entries", "0", "w.txt"}, .wordList = "w.txt", .maxEntries = 0},
    {.name = "TagsLookingLikeOptions",
     .arguments = {"--reading-tags", "-n", "x", "w.txt"},
     .wordList = "w.txt",
     .readingOpen = "-n",
     .readingClose = "x"},
    {.name = "TagsEmpty",
     .arguments = {"--reading-tags", "", "", "w.txt"},
     .wordList = "w.txt",
     .readingOpen = "",
     .readingClose = ""},
    {.name = "TagPairOneJoined",
     .arguments = {"--reading-tags=<b>", "</b>", "w.txt"},
     .wordList = "w.txt",
     .readingOpen = "<b>",
     .readingClose = "</b>"},
    {.name = "PageNamedLikeATagOption",
     .arguments = {"-no", "--reading-tags", "w.txt"},
     .wordList = "w.txt",
     .page = "--reading-tags",
     .omitReadings = true},
    {.name = "DoubleDashEndsOptions",
     .arguments = {"-n", "--", "-l"},
     .wordList = "-l",
     .omitReadings = true},
    {.name = "StandardInput", .arguments = {"-"}, .wordList = "-"},
    {.name = "OptionsAfterTheWordList", .arguments = {"w.txt", "-l"}, .wordList = "w.txt", .list = true},
    {.name = "PageEncodingSameInCapitals",
     .arguments = {"--page-encoding", "SAME", "w.txt"},
     .wordList = "w.txt"},
    {.name = "PageEncodingShiftJis",
     .arguments = {"--page-encoding=CP932", "w.txt"},
     .wordList = "w.txt",
     .pageEncoding = TextEncoding::ShiftJis},
    {.name = "ListEncodingUtf16",
     .arguments = {"--encoding", "UTF16", "w.txt"},
     .wordList = "w.txt",
     .encoding = EncodingChoice::Utf16},
    {.name = "TheLastListEncodingCounts",
     .arguments = {"--encoding", "utf8", "--encoding", "sjis", "w.txt"},
     .wordList = "w.txt",
     .encoding = EncodingChoice::ShiftJis},
};

// As above, rows are named by their own text, so a row added to the table becomes a test with no
// other change.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLineRun, testing::ValuesIn(kRuns),
                         [](const auto &info) { return std::string(info.param.name); });

// Help wins over version, and both over a missing word list; an unknown option wins over both.
TEST(CommandLineHelp, IsTheWholeTextNamingTheProgramAsStarted)
{
    // The program name is given with a path because the usage line must repeat it unchanged, "./q"
    // and not "q".
    const ParsedArguments parsed = ParseBatchArguments({"./q", "-v", "--help"});
    ASSERT_EQ(parsed.action, ParsedArguments::Action::ShowHelp);
    // The comparison covers column widths and line wrapping as well as words, so a new or reworded
    // option means updating this text.
    EXPECT_EQ(
        parsed.helpText,
        "使い方: ./q [オプション] WORDLIST\n"
        "単語帳(Shift_JIS、UTF-8、UTF-16)を読みの五十音順に並べ替え、HTML辞書ページを書き出します。\n"
        "\n"
        "オプション:\n"
        "  -h, --help                    この説明を表示します。\n"
        "  -v, --version                 バージョンを表示します。\n"
        "  -o, --output <PAGE.html>      ページを書き出すファイル。省略すると標準出力に書きます。\n"
        "  -n, --no-reading              見出し語のある項目の読みを出力しません。\n"
        "  --reading-tags <OPEN CLOSE>   読みを囲む開きタグと閉じタグ(既定 <FONT COLOR=\"red\"><B>\n"
        "                                </B></FONT>)。\n"
        "  --headword-tags <OPEN CLOSE>  見出し語を囲む開きタグと閉じタグ(既定 【 】)。\n"
        "  -l, --list                    ページの代わりに、並べ替えた表を UTF-8\n"
        "                                "
        "のタブ区切りで標準出力に書きます(番号、読み、見出し語、品詞、ソートキー)。\n"
        "  --encoding <ENCODING>         単語帳の文字コード: auto(既定)、shift_jis、utf-8、utf-16。\n"
        "  --page-encoding <ENCODING>    ページの文字コード: same(単語帳と同じ、既定)、shift_jis、utf-8。\n"
        "  --max-entries <N>             読み込む項目の上限(既定 100)。0 なら上限なく読み込みます。100\n"
        "                                語を超える単語帳は、同じ読みの項目をファイルの順に並べます。\n"
        "  --index                       "
        "ページの先頭に五十音の行(ア行、カ行、…、その他)への索引を付け、各行の最初の項目の前に見出し\n"
        "                                を置きます。\n"
        "  --template <FILE>             ページのひな形にする HTML ファイル。<!--quolma:entries-->\n"
        "                                の所に項目を入れ、<!--quolma:index-->\n"
        "                                に索引、<!--quolma:count-->\n"
        "                                "
        "に語数を入れます。ひな形が文字コードを宣言していれば、ページはその文字コードで書きます。\n"
        "  --title <TEXT>                "
        "ページの題名。HEAD の TITLE に書き、ひな形では <!--quolma:title--> の所に入れます。\n"
        "\n"
        "引数:\n"
        "  WORDLIST                      単語帳のファイル(Shift_JIS、UTF-8、UTF-16)。-\n"
        "                                なら標準入力から読みます。\n");
    // Like help, the version needs no word list.
    EXPECT_EQ(ParseBatchArguments({"q", "-v"}).action, ParsedArguments::Action::ShowVersion);
    // The unknown option stands after -h and still wins, so the parser must look at the whole line
    // before it settles on help.
    EXPECT_EQ(ParseBatchArguments({"q", "-h", "--bogus"}).action, ParsedArguments::Action::Refuse);
}

// The help and both manual pages name the same options, the table's: a new
// choice that is missing from either is a fault, and so is one they still
// name that the command no longer takes.
TEST(OptionTable, HelpAndManualsNameEveryOptionAndNoOther)
{
    const std::string help = ParseBatchArguments({"q", "-h"}).helpText;
    // Reads a manual whole and unconverted. A file that cannot be opened gives an empty string,
    // not an error, which the loop over the manuals checks for.
    const auto manual = [](const char *name) {
        std::ifstream in(std::string(QUOLMA_MANUALS_DIR "/") + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::pair<const char *, std::string> manuals[] = {{"quolma-html.1", manual("quolma-html.1")},
                                                            {"ja/quolma-html.1", manual("ja/quolma-html.1")}};
    // Long names without their dashes, gathered from the table. As a set, it can be compared with
    // a manual that lists the options in another order.
    std::set<std::string> declared;
    for (const ChoiceDeclaration &choice : ChoiceTable()) {
        const std::string option(choice.longOption);
        declared.insert(option);
        // Builds the start of the option's help line: "  -n, --no-reading  " for a switch, "
        // --title " for one that takes a value. The two leading spaces tie the short name to the
        // table, since "  --output " is not found in "  -o, --output <PAGE.html>". The space at
        // the end keeps a name from matching the start of a longer one.
        EXPECT_NE(help.find("  " + std::string(choice.shortOption.empty() ? "" : "-") +
                            std::string(choice.shortOption) + (choice.shortOption.empty() ? "" : ", ") +
                            "--" + option + (choice.takesValue() ? " " : "  ")),
                  std::string::npos)
            << option;
    }
    for (const auto &[name, text] : manuals) {
        // Stops at an unreadable manual and names it, where the comparison below would show just
        // an empty set.
        ASSERT_FALSE(text.empty()) << name;
        // Each option as a manual sets it in bold: ".B \-n, \-\-no\-reading", ".BI \-\-title".
        const std::regex spelled(R"(\n\.BI? "?(?:\\-[a-z], )?\\-\\-([a-z\\-]+))");
        // A set, so an option that a manual puts in bold twice counts once.
        std::set<std::string> named;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), spelled); it != std::sregex_iterator();
             ++it) {
            // The long name as the manual's source writes it, hyphens still escaped:
            // "no\-reading".
            std::string option = (*it)[1];
            // Turns each "\-" into "-", giving "no-reading". The loop ends because what it puts in
            // holds no backslash to find again.
            for (std::size_t at; (at = option.find("\\-")) != std::string::npos;)
                option.replace(at, 2, "-");
            named.insert(option);
        }
        // Equality works both ways: an option the manual lacks and one the table lacks both fail.
        // EXPECT lets the second manual be checked after the first has failed.
        EXPECT_EQ(named, declared) << name;
    }
}

} // namespace
