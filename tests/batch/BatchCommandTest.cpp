// quolma-html run as a script runs it: arguments in, exit status, messages
// on standard error, and the page's bytes out. Standard C++ and the system's
// own calls, so that it runs wherever the command is built, Windows included.
#include "ProgramRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <chrono>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// Wraps entry markup in the head and foot expected of a default Shift_JIS page, with CRLF line
// ends. Page("") is useful alone: the template row takes its length from that of kWordsPage to cut
// out just the entries, starting 8 bytes after "<BODY>" begins, which is the tag's 6 bytes and its
// CRLF. A UTF-8 page has a charset line in its head instead of the generator line, so the rows for
// one do not build on this.
std::string Page(const std::string &entries)
{
    return "<HTML>\r\n<HEAD>\r\n<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma "
           "1.1\">\r\n</HEAD>\r\n<BODY>\r\n" +
           entries + "</BODY>\r\n</HTML>\r\n";
}

// Joins `times` copies end to end; zero copies give an empty string.
std::string Repeated(const std::string &bytes, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += bytes;
    return repeated;
}

// Three entries out of order: かき#柿@名, あい#愛 and うた with no headword.
const std::string kWords = "*\x82\xa9\x82\xab#\x8a`@\x96\xbc\r\nKaki.\r\n"
                           "*\x82\xa0\x82\xa2#\x88\xa4\r\nLove.\r\n"
                           "*\x82\xa4\x82\xbd\r\nUta.\r\n";
// Shift_JIS text is spelled in hex escapes, while the expected messages are plain UTF-8 literals.
// A hex escape takes in as many hex digits as follow it, so text starting with 0-9 or a-f right
// after one has to go in a separate literal.
const std::string kAi = "\x82\xa0\x82\xa2", kUta = "\x82\xa4\x82\xbd", kKaki = "\x82\xa9\x82\xab";
// The second byte of 柿 is 0x60, the ASCII backtick, so the table also covers a double-byte
// character whose second byte looks like plain ASCII.
const std::string kAiKanji = "\x88\xa4", kKakiKanji = "\x8a`", kMei = "\x96\xbc";
// The tags put around a reading when --reading-tags is not given.
const std::string kRed = "<FONT COLOR=\"red\"><B>", kRedEnd = "</B></FONT>";
// The default headword brackets, 0x81 0x79 and 0x81 0x7A. The letters y and z are not hex digits,
// so each ends its escape and stands for the second byte itself.
const std::string kOpen = "\x81y", kClose = "\x81z"; // 【 】
// With the readings left out where there is a headword.
const std::string kNoReadingPage =
    Page(kOpen + kAiKanji + kClose + "<BR>Love.<P>\r\n" + //
         kRed + kUta + kRedEnd + "<BR>Uta.<P>\r\n" +      //
         kOpen + kKakiKanji + kClose + "\x81k" + kMei + "\x81l\r\n<BR>Kaki.<P>\r\n");
// What the command must make of kWords with no options: the entries sorted from か, あ, う to あ, う,
// か. The entry for 柿 shows each part: the reading in red, the headword in brackets, then what
// follows '@' in a second kind of bracket, with a line break before <BR>. うた has no headword, so
// no brackets are written for it. The rows that test file names and redirection reuse this page.
const std::string kWordsPage =
    Page(kRed + kAi + kRedEnd + kOpen + kAiKanji + kClose + "<BR>Love.<P>\r\n" + //
         kRed + kUta + kRedEnd + "<BR>Uta.<P>\r\n" +                             //
         kRed + kKaki + kRedEnd + kOpen + kKakiKanji + kClose + "\x81k" + kMei + "\x81l\r\n<BR>Kaki.<P>\r\n");

// Makes a word list of `count` equal entries, each with the reading "a" and neither headword nor
// text. Equal entries are not merged: 102 of them give 102 on the page with no limit, and 100
// under the default one.
std::string EntryLines(int count)
{
    // `count` must not be negative, since the cast would turn -1 into an enormous number of
    // copies.
    return Repeated("*a\r\n", static_cast<std::size_t>(count));
}

// Expected when the limit is 100, whether by default or spelled out; another limit gets a message
// naming the option and its number. It is a warning only: the status stays 0 and the entries up to
// the limit are still written.
const std::string kTooMany = "ごめんなさい、このバージョンは100語までしか読み込めないの。";
// Closes the messages about wrong arguments, which come with status 2. Refusing to write over the
// word list has status 2 as well but does not end with this hint.
const std::string kUsageHint = "quolma-html: 使い方は quolma-html --help で表示されます。\n";

// A path as the command is given it, and so as its messages show it: in UTF-8,
// with '/' between the names, which Windows takes as well.
std::string ArgumentOf(const std::filesystem::path &path)
{
    // In C++20 this gives a std::u8string, whose char8_t units do not convert to std::string by
    // themselves, so the next line copies them over one by one with their values kept.
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// With its drive on Windows: the command runs in a folder on another one.
const std::filesystem::path kExamples = std::filesystem::absolute(QUOLMA_EXAMPLES_DIR);

// The file's bytes, or "(missing)", so that no expected content, an empty one
// included, matches a file that is not there.
std::string BytesAfter(const std::filesystem::path &file)
{
    return std::filesystem::exists(file) ? readBytes(file) : "(missing)";
}

// Called while kCases is being built, before main runs, so kExamples has to be defined above that
// table. An example that is not there becomes the text "(missing)" in the row.
std::string ExampleFile(const char *name)
{
    return BytesAfter(kExamples / name);
}

// Replaces in place, from left to right. `from` must not be empty: an empty text is found at every
// position, and the loop would never end.
void ReplaceAll(std::string &text, const std::string &from, const std::string &to)
{
    // Moving on by to.size() steps over the text just put in, so a replacement that itself
    // contains `from` is not expanded again. With "{dir}/a" and "/tmp/x", the match at 0 gives
    // "/tmp/x/a" and the next search starts at 6.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// One run of the command and all that is expected of it. The defaults are expectations too: a row
// that leaves them out demands status 0, nothing on standard error and nothing on standard output.
// Designated initializers must follow the order of declaration, so moving a field means reordering
// the rows that set it, and a new field needs a default so that the other rows can leave it out.
struct BatchCase {
    const char *name;
    // "{dir}" stands for the case's own folder, "{examples}" for examples/.
    std::vector<std::string> arguments{};
    // The contents are written as they stand; placeholders are not expanded in them.
    std::map<std::string, std::string> files{}; // written in {dir} before the run
    // 0 when the page or list is written, even with a warning; 1 when a file, a stream or the
    // content fails; 2 when the arguments are refused. A character Shift_JIS cannot hold thus
    // gives 1 when it comes from the word list, but 2 when it comes from a tag or the title.
    int status = 0;
    // Placeholders are expanded here, as in the arguments, because messages show paths the way
    // they were given.
    std::string stderrText{};
    // Compared without expanding placeholders.
    std::string stdoutBytes{};
    // The file in {dir} to check afterwards, and its bytes then.
    std::string fileAfter{};
    // Looked at only when fileAfter is set; on its own it checks nothing. For a refused or failed
    // run it repeats the old content, to show that the file was left alone.
    std::string bytesAfter{};
    std::string standardInput{};
    // Needed where the page would land on the redirected word list: only an input that is a file
    // in {dir} can be the same file as the output.
    std::string standardInputFile{};                          // in {dir}, instead of standardInput
    // Both names are taken relative to {dir}. The links are made after the files, so the target is
    // already there.
    std::vector<std::pair<std::string, std::string>> links{}; // symbolic link in {dir}, and what it names
    bool stderrWhole = true;                                  // otherwise stderrText need only appear in it
    bool stdoutWhole = true;
#ifndef _WIN32
    // Takes the place of the other choices for standard output.
    bool stdoutToFullDisk = false;
    // The row that sets it allows 1024 bytes. Its 50 entries take 42 bytes each on the page, 2100
    // in all, so the write fails partway, while its word list of 200 bytes stays well below the
    // limit.
    rlim_t fileSizeLimit = 0; // bytes one file may grow to; 0: no limit
#endif
    bool closeStandardInput = false;  // the command starts with no descriptor 0
    bool closeStandardOutput = false; // nor 1
    // Appending matters: a redirection that truncates would empty the word list before the command
    // could refuse it, and the check that its bytes are unchanged would fail.
    std::string standardOutputFile{}; // in {dir}, appended to
    // What the command still gets wrong on Windows in this row: there the row
    // is skipped, saying so, until the command is put right.
    const char *windowsFault = nullptr;
};

// The command's faults on Windows, each met by a few rows.
constexpr const char *kLongNameCalledMissing =
    "it calls a name of 256 characters missing: Wine answers ERROR_FILE_NOT_FOUND, and neither of Windows' "
    "own codes for it (ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE) reaches ENAMETOOLONG in the command";

// googletest finds this through the argument's namespace when it describes a parameter. Without
// it, a failing row would be shown as a dump of the object's bytes.
void PrintTo(const BatchCase &c, std::ostream *out)
{
    *out << c.name;
}

// Turns a row into the start of a program. `arguments` comes separately because the row's own
// still hold placeholders. The command runs in the case's folder, so a relative page name such as
// "--reading-tags" ends up where the checks look for it.
ProgramStart StartOf(const BatchCase &c, const TempDir &dir, const std::vector<std::string> &arguments)
{
    ProgramStart start{.program = QUOLMA_HTML, .arguments = arguments, .folder = dir.path()};
    // A closed stream wins over a file, and a file over bytes. A row that sets none of them gets
    // empty input, not the input of the test run.
    if (c.closeStandardInput)
        start.input = StreamClosed{};
    else if (!c.standardInputFile.empty())
        start.input = InputFile{dir / c.standardInputFile};
    else
        start.input = InputBytes{c.standardInput};
    // Closed wins over a file here too. With neither set, start.output keeps its default, and the
    // test reads what was written from ProgramEnd::output.
    if (c.closeStandardOutput)
        start.output = StreamClosed{};
    else if (!c.standardOutputFile.empty())
        start.output = OutputAppended{dir / c.standardOutputFile};
#ifndef _WIN32
    // Comes last so that it overrides the choice above. Linux's /dev/full opens normally and fails
    // each write with "no space left", which tests the error without filling a disk.
    if (c.stdoutToFullDisk)
        start.output = OutputAppended{"/dev/full"};
    start.fileSizeLimit = c.fileSizeLimit;
#endif
    return start;
}

class BatchCommandTest : public testing::TestWithParam<BatchCase> {};

// Sets up the folder, runs the command once and compares status, messages, output and, if the row
// names one, a file. The checks are EXPECT, not ASSERT, so one failing run shows all its
// differences together: a wrong status appears along with the message that explains it.
TEST_P(BatchCommandTest, Runs)
{
    const BatchCase &c = GetParam();
#ifdef _WIN32
    // Stands before anything is made or run; GTEST_SKIP returns from the test at once.
    if (c.windowsFault)
        GTEST_SKIP() << "quolma-html on Windows: " << c.windowsFault;
#endif
    // Each row has a folder of its own, so rows can reuse names such as words.txt and page.html.
    // It has to live until the last check, which still reads from it.
    const TempDir dir;
    // Takes its text by value, so the row keeps its placeholders. The arguments and the expected
    // messages go through the same expansion, and so a path in a message matches the path that was
    // passed.
    const auto expand = [&](std::string text) {
        ReplaceAll(text, "{dir}", ArgumentOf(dir.path()));
        ReplaceAll(text, "{examples}", ArgumentOf(kExamples));
        return text;
    };
    for (const auto &[name, bytes] : c.files)
        writeBytes(dir / name, bytes);
    // create_symlink takes the target first and the link second, the reverse of the pair's order.
    // The target is given with the folder's path in front, so the link does not depend on the
    // working folder.
    for (const auto &[link, target] : c.links)
        std::filesystem::create_symlink(dir / target, dir / link);
    std::vector<std::string> arguments;
    for (const std::string &argument : c.arguments)
        arguments.push_back(expand(argument));

    const ProgramEnd end = RunProgram(StartOf(c, dir, arguments));

    // Checked apart from the status, so that a command that hangs is reported as such and not just
    // as a wrong exit code.
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.exitCode, c.status);
    // IsSubstring takes the text sought first and the text searched second. Partial rows serve
    // where only a piece of the message matters, such as the character that could not be written.
    if (c.stderrWhole)
        EXPECT_EQ(end.errors, expand(c.stderrText));
    else
        EXPECT_PRED_FORMAT2(testing::IsSubstring, expand(c.stderrText), end.errors);
    // The output is compared byte for byte, CRLF included, so a page in the wrong encoding or with
    // changed line ends fails here.
    if (c.stdoutWhole)
        EXPECT_EQ(end.output, c.stdoutBytes);
    else
        EXPECT_PRED_FORMAT2(testing::IsSubstring, c.stdoutBytes, end.output);
    // An empty name means the row has no file to check; without this test the folder itself would
    // be looked up.
    if (!c.fileAfter.empty()) {
        EXPECT_EQ(BytesAfter(dir / c.fileAfter), c.bytesAfter);
    }
}

// Built before main runs, from the constants above it: objects at namespace scope in one source
// file are initialized in the order they are defined, so whatever a row uses must stay above this
// table. A run that must not write usually starts with "old page" in page.html and expects it
// back, which also catches a command that empties the file before it fails.
const BatchCase kCases[] = {
    {.name = "DefaultPageToFileIsTheExamplePage",
     .arguments = {"-o", "{dir}/page.html", "{examples}/wordlist.txt"},
     .fileAfter = "page.html",
     .bytesAfter = ExampleFile("wordlist.html")},
    {.name = "DefaultPageToStandardOutput",
     .arguments = {"{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .stdoutBytes = kWordsPage},
    {.name = "NoReadingKeepsReadingsWithoutHeadword",
     .arguments = {"--no-reading", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .stdoutBytes = kNoReadingPage},
    {.name = "TagsTypedInUtf8WithWaveDashAndMinus",
     .arguments = {"-n", "--headword-tags", "〜", "−", "--reading-tags=<b>", "</b>", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .stdoutBytes = Page("\x81\x60" + kAiKanji + "\x81\x7c<BR>Love.<P>\r\n" + //
                         "<b>" + kUta + "</b><BR>Uta.<P>\r\n" +               //
                         "\x81\x60" + kKakiKanji + "\x81\x7c\x81k" + kMei + "\x81l\r\n<BR>Kaki.<P>\r\n")},
    {.name = "EmptyTagsWriteNothingAround",
     .arguments = {"--reading-tags", "", "", "--headword-tags", "", "", "{dir}/one.txt"},
     .files = {{"one.txt", "*\x82\xa0#\x88\xa4\r\n"}},
     .stdoutBytes = Page("\x82\xa0\x88\xa4<BR><P>\r\n")},
    {.name = "Utf8WordListGivesAUtf8PageThatSaysSo",
     .arguments = {"--headword-tags", "𠮷", "】", "{dir}/u8.txt"},
     .files = {{"u8.txt", "\xEF\xBB\xBF*あい#愛@名\r\nLove.\r\n"}},
     .stdoutBytes = "<HTML>\r\n<HEAD>\r\n<META charset=\"UTF-8\">\r\n",
     .stdoutWhole = false},
    {.name = "Utf8WordListBodyReachesThePage",
     .arguments = {"{dir}/u8.txt"},
     .files = {{"u8.txt", "*あい#愛@名\r\nLove.\r\n"}},
     .stdoutBytes = "<FONT COLOR=\"red\"><B>あい</B></FONT>【愛】〔名〕\r\n<BR>Love.<P>\r\n",
     .stdoutWhole = false},
    {.name = "ShiftJisPageFromUtf8RefusesWhatItCannotHold",
     .arguments = {"--page-encoding", "SJIS", "-o", "{dir}/page.html", "{dir}/u8.txt"},
     .files = {{"u8.txt", "*よし#𠮷\r\n"}, {"page.html", "old page"}},
     .status = 1,
     .stderrText = "Shift_JIS で書けない文字「𠮷」",
     .fileAfter = "page.html",
     .bytesAfter = "old page",
     .stderrWhole = false},
    {.name = "Utf8PageFromShiftJis",
     .arguments = {"--page-encoding=utf8", "{dir}/words.txt"},
     .files = {{"words.txt", "*\x82\xa0#\x88\xa4\r\n"}},
     .stdoutBytes = "<FONT COLOR=\"red\"><B>あ</B></FONT>【愛】<BR><P>\r\n",
     .stdoutWhole = false},
    {.name = "UnknownEncodingIsAUsageError",
     .arguments = {"--encoding", "latin1", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText = "--encoding に使える文字コードは",
     .stderrWhole = false},
    {.name = "ListOfAUtf8WordListIsUtf8",
     .arguments = {"--list", "{dir}/u8.txt"},
     .files = {{"u8.txt", "*がっこー#学校\r\n"}},
     .stdoutBytes = "1\tがっこー\t学校\t\tカツコオ\n"},
    {.name = "TagShiftJisCannotHoldIsRefused",
     .arguments = {"-o", "{dir}/page.html", "--headword-tags", "【", "☃", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}, {"page.html", "old page"}},
     .status = 2,
     .stderrText = "quolma-html: 見出し語の閉じタグに Shift_JIS で書けない文字「☃」(U+2603) があります。\n"
                   "HTMLファイルは出力しませんでした。\n" +
                   kUsageHint,
     .fileAfter = "page.html",
     .bytesAfter = "old page"},
    {.name = "StandardInputToStandardOutput",
     .arguments = {"-"},
     .stdoutBytes = kWordsPage,
     .standardInput = kWords},
    {.name = "StandardInputToPage",
     .arguments = {"-o", "{dir}/page.html", "-"},
     .fileAfter = "page.html",
     .bytesAfter = kWordsPage,
     .standardInput = kWords},
    {.name = "MissingWordListKeepsThePage",
     .arguments = {"-o", "{dir}/page.html", "{dir}/missing.txt"},
     .files = {{"page.html", "old page"}},
     .status = 1,
     .stderrText = "quolma-html: {dir}/missing.txt: ﾌｧｲﾙが見つかりません\n",
     .fileAfter = "page.html",
     .bytesAfter = "old page"},
    {.name = "UnknownOption",
     .arguments = {"--bogus", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText = "bogus",
     .stderrWhole = false},
    {.name = "PageNameMissing",
     .arguments = {"{dir}/words.txt", "-o"},
     .status = 2,
     .stderrText = kUsageHint,
     .stderrWhole = false},
    // The option errors word for word, as the command has always said them.
    {.name = "UnknownOptionNamed",
     .arguments = {"--bogus", "words.txt"},
     .status = 2,
     .stderrText = "quolma-html: 'bogus' は未知のオプションです。\n" + kUsageHint},
    {.name = "UnknownOptionsNamedTogether",
     .arguments = {"-xy", "--other", "words.txt"},
     .status = 2,
     .stderrText = "quolma-html: 未知のオプション: x, y, other.\n" + kUsageHint},
    {.name = "ValueMissingAfterTheOptionAsSpelled",
     .arguments = {"words.txt", "-no"},
     .status = 2,
     .stderrText = "quolma-html: '-no' の後の値が欠けています。\n" + kUsageHint},
    {.name = "ValueWhereNoneIsTaken",
     .arguments = {"--list=yes", "words.txt"},
     .status = 2,
     .stderrText = "quolma-html: '--list' の後が予期せぬ値です。\n" + kUsageHint},
    {.name = "NoWordList",
     .arguments = {},
     .status = 2,
     .stderrText = "quolma-html: 単語帳のファイルを指定してください。\n" + kUsageHint},
    {.name = "TwoWordLists",
     .arguments = {"a.txt", "b.txt"},
     .status = 2,
     .stderrText = "quolma-html: 単語帳のファイルは一つだけ指定してください: b.txt\n" + kUsageHint},
    {.name = "TagPairCutShort",
     .arguments = {"{dir}/words.txt", "--reading-tags", "<b>"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText =
         "quolma-html: --reading-tags には開きタグと閉じタグを一つずつ、続けて指定してください。\n" +
         kUsageHint},
    {.name = "PageNamedLikeATagOptionIsAPage",
     .arguments = {"-no", "--reading-tags", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .fileAfter = "--reading-tags", // in the working folder, {dir}
     .bytesAfter = kNoReadingPage},
    {.name = "PageSameAsWordListIsRefused",
     .arguments = {"-o", "{dir}/words.txt", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText = "quolma-html: {dir}/words.txt: 読み込んだ単語帳と同じファイルには出力できません\n",
     .fileAfter = "words.txt",
     .bytesAfter = kWords},
#ifndef _WIN32
    // A symbolic link needs a privilege on Windows that a test run has not.
    {.name = "PageLinkedToWordListIsRefused",
     .arguments = {"-o", "{dir}/link.html", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText = "quolma-html: {dir}/link.html: 読み込んだ単語帳と同じファイルには出力できません\n",
     .fileAfter = "words.txt",
     .bytesAfter = kWords,
     .links = {{"link.html", "words.txt"}}},
#endif
    {.name = "PageSameAsRedirectedStandardInputIsRefused",
     .arguments = {"-o", "{dir}/words.txt", "-"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText = "quolma-html: {dir}/words.txt: 読み込んだ単語帳と同じファイルには出力できません\n",
     .fileAfter = "words.txt",
     .bytesAfter = kWords,
     .standardInputFile = "words.txt"},
    {.name = "OverflowMessageOnceAndHundredEntries",
     .arguments = {"{dir}/many.txt"},
     .files = {{"many.txt", EntryLines(102)}},
     .stderrText = "quolma-html: {dir}/many.txt: " + kTooMany + "\n",
     .stdoutBytes = Page(Repeated(kRed + "a" + kRedEnd + "<BR><P>\r\n", 100))},
    // The limit as the user sets it: none, a number of their own, and nonsense.
    {.name = "NoLimitLoadsEveryEntryWithoutTheMessage",
     .arguments = {"--max-entries", "0", "{dir}/many.txt"},
     .files = {{"many.txt", EntryLines(102)}},
     .stdoutBytes = Page(Repeated(kRed + "a" + kRedEnd + "<BR><P>\r\n", 102))},
    {.name = "HundredAndOneUnderTheDefaultLimitSpelledOut",
     .arguments = {"--max-entries=100", "{dir}/many.txt"},
     .files = {{"many.txt", EntryLines(101)}},
     .stderrText = "quolma-html: {dir}/many.txt: " + kTooMany + "\n",
     .stdoutBytes = Page(Repeated(kRed + "a" + kRedEnd + "<BR><P>\r\n", 100))},
    {.name = "ALimitOfTheUsersOwnIsNamed",
     .arguments = {"--max-entries", "2", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .stderrText = "quolma-html: {dir}/words.txt: --max-entries 2 の語数で読み込みをやめました。\n",
     .stdoutBytes =
         Page(kRed + kAi + kRedEnd + kOpen + kAiKanji + kClose + "<BR>Love.<P>\r\n" + kRed + kKaki + kRedEnd +
              kOpen + kKakiKanji + kClose + "\x81k" + kMei + "\x81l\r\n<BR>Kaki.<P>\r\n")},
    {.name = "MaxEntriesMustBeANumber",
     .arguments = {"--max-entries", "-1", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText =
         "quolma-html: --max-entries には 0 以上の整数を指定してください(0 は上限なし): -1\n" + kUsageHint},
    {.name = "IndexLinksTheRowsAndHeadsThem",
     .arguments = {"--index", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .stdoutBytes =
         Page("<A HREF=\"#row-a\">\x83\x41\x8D\x73</A> <A HREF=\"#row-ka\">\x83\x4A\x8D\x73</A><P>\r\n"
              "<H2><A NAME=\"row-a\">\x83\x41\x8D\x73</A></H2>\r\n" +
              kRed + kAi + kRedEnd + kOpen + kAiKanji + kClose + "<BR>Love.<P>\r\n" + //
              kRed + kUta + kRedEnd + "<BR>Uta.<P>\r\n" +
              "<H2><A NAME=\"row-ka\">\x83\x4A\x8D\x73</A></H2>\r\n" + kRed + kKaki + kRedEnd + kOpen +
              kKakiKanji + kClose + "\x81k" + kMei + "\x81l\r\n<BR>Kaki.<P>\r\n")},
    // A page in another encoding than its list still finds each entry's row.
    {.name = "IndexOnAPageInAnotherEncoding",
     .arguments = {"--index", "--page-encoding", "utf-8", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .stdoutBytes = "<A HREF=\"#row-a\">ア行</A> <A HREF=\"#row-ka\">カ行</A><P>\r\n"
                    "<H2><A NAME=\"row-a\">ア行</A></H2>\r\n",
     .stdoutWhole = false},
    {.name = "ListAsTabSeparatedUtf8",
     .arguments = {"--list", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .stdoutBytes = "1\tあい\t愛\t\tアイ\n"
                    "2\tうた\t\t\tウタ\n"
                    "3\tかき\t柿\t名\tカキ\n"},
    {.name = "ListEscapesTabsAndBackslashes",
     .arguments = {"-l", "-"},
     .stdoutBytes = "1\tx\\ty\tz\\\\\ta\\tb\tx\\ty\n",
     .standardInput = "*x\ty#z\\@a\tb\n"},
    {.name = "ListWithPageIsRefused",
     .arguments = {"-l", "-o", "{dir}/page.html", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText =
         "quolma-html: --list は表を標準出力に書くため、--output とは一緒に使えません。\n" + kUsageHint},
#ifndef _WIN32
    // A file size limit and /dev/full: POSIX has them.
    {.name = "FailedWriteKeepsTheOldPage",
     .arguments = {"-o", "{dir}/page.html", "{dir}/many.txt"},
     .files = {{"many.txt", EntryLines(50)}, {"page.html", "old page"}},
     .status = 1,
     .stderrText = "quolma-html: {dir}/page.html: ファイルが大きすぎて書き込めません\n",
     .fileAfter = "page.html",
     .bytesAfter = "old page",
     .fileSizeLimit = 1024},
    {.name = "FullDiskOnStandardOutputFails",
     .arguments = {"{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 1,
     .stderrText = "quolma-html: 標準出力: ディスクの空き容量が足りません\n",
     .stdoutToFullDisk = true},
#endif
    // The standard streams as a shell may leave them.
    {.name = "ClosedStandardInputIsAnError",
     .arguments = {"-"},
     .status = 1,
     .stderrText = "quolma-html: 標準入力: 閉じられているため読み込めません\n",
     .closeStandardInput = true},
    {.name = "ClosedStandardOutputIsAnError",
     .arguments = {"{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 1,
     .stderrText = "quolma-html: 標準出力: 閉じられているため書き込めません\n",
     .closeStandardOutput = true},
    {.name = "PageAppendedToItsWordListIsRefused",
     .arguments = {"{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText = "quolma-html: 標準出力: 読み込んだ単語帳と同じファイルには出力できません\n",
     .fileAfter = "words.txt",
     .bytesAfter = kWords,
     .standardOutputFile = "words.txt"},
    {.name = "PageAppendedToRedirectedStandardInputIsRefused",
     .arguments = {"-"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText = "quolma-html: 標準出力: 読み込んだ単語帳と同じファイルには出力できません\n",
     .fileAfter = "words.txt",
     .bytesAfter = kWords,
     .standardInputFile = "words.txt",
     .standardOutputFile = "words.txt"},
    {.name = "ListAppendedToRedirectedStandardInputIsRefused",
     .arguments = {"-l", "-"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText = "quolma-html: 標準出力: 読み込んだ単語帳と同じファイルには出力できません\n",
     .fileAfter = "words.txt",
     .bytesAfter = kWords,
     .standardInputFile = "words.txt",
     .standardOutputFile = "words.txt"},
    {.name = "EmptyPageNameIsAUsageError",
     .arguments = {"--output=", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText = "quolma-html: 出力するファイルの名前が空です。\n" + kUsageHint},
    // Messages that say what happened.
    {.name = "PageNameTooLong",
     .arguments = {"-o", "{dir}/" + std::string(256, 'x'), "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 1,
     .stderrText = "quolma-html: {dir}/" + std::string(256, 'x') + ": ファイル名が長すぎます\n",
     .windowsFault = kLongNameCalledMissing},
    {.name = "WordListNameTooLong",
     .arguments = {"{dir}/" + std::string(256, 'x')},
     .status = 1,
     .stderrText = "quolma-html: {dir}/" + std::string(256, 'x') + ": ファイル名が長すぎます\n",
     .windowsFault = kLongNameCalledMissing},
#ifndef _WIN32
    // Linux's /proc makes no new file; the page is there all the same.
    {.name = "ExistingFileIsNotCalledMissing",
     .arguments = {"-o", "/proc/version", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 1,
     .stderrText = ::geteuid() == 0 ? "quolma-html: /proc/version: ファイルを開けませんでした\n"
                                    : "quolma-html: /proc/version: ファイルにアクセスする権限がありません\n"},
#endif
    {.name = "HelpOnStandardOutput",
     .arguments = {"--help"},
     .stdoutBytes = "--reading-tags <OPEN CLOSE>",
     .stdoutWhole = false},
    {.name = "HelpNamesEveryEncoding",
     .arguments = {"--help"},
     .stdoutBytes = "単語帳のファイル(Shift_JIS、UTF-8、UTF-16)",
     .stdoutWhole = false},
    {.name = "HelpWhole",
     .arguments = {"-h"},
     .stdoutBytes =
         "使い方: " QUOLMA_HTML " [オプション] WORDLIST\n"
         "単語帳(Shift_JIS、UTF-8、UTF-16)を読みの五十音順に並べ替え、HTML辞書ページを書き出します。\n"
         "\n"
         "オプション:\n"
         "  -h, --help                    この説明を表示します。\n",
     .stdoutWhole = false},
    {.name = "VersionOnStandardOutput",
     .arguments = {"-v"},
     .stdoutBytes = "quolma-html " QUOLMA_VERSION "\n"},
    // A template: the entries as the page writes them, everything else as the template has it.
    {.name = "TemplateAroundTheEntriesToStandardOutput",
     .arguments = {"--template", "{dir}/site.html", "{dir}/words.txt"},
     .files = {{"words.txt", kWords},
               {"site.html",
                "<html><title><!--quolma:count--> words</title>\n<!--quolma:entries--></html>\n"}},
     .stdoutBytes = "<html><title>3 words</title>\n" +
                    kWordsPage.substr(Page("").find("<BODY>") + 8, kWordsPage.size() - Page("").size()) +
                    "</html>\n"},
    // A title: in the head of the page as written before, escaped, in the
    // page's encoding; at every title marker of a template; refused like a
    // tag where the page's encoding cannot hold it.
    {.name = "TitleGoesLastInTheHeadEscaped",
     .arguments = {"--title", "用語集 <1> & \"x\"", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .stdoutBytes =
         [] {
             // A copy, since kWordsPage is const and other rows need it unchanged.
             std::string page = kWordsPage;
             // Inserting right before "</HEAD>" puts the title after the generator line. The title
             // <1> & "x" is expected with its four special characters written as entities. insert
             // returns a reference to the local `page`, but the lambda's return type is deduced as
             // a plain std::string, so a copy leaves it.
             return page.insert(page.find("</HEAD>"),
                                "<TITLE>\x97\x70\x8c\xea\x8f\x57 &lt;1&gt; &amp; &quot;x&quot;</TITLE>\r\n");
         }()},
    {.name = "EmptyTitleIsNoTitle",
     .arguments = {"--title=", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .stdoutBytes = kWordsPage},
    {.name = "TitleAtEveryTemplateMarker",
     .arguments = {"--title", "A&B", "--template", "{dir}/site.html", "{dir}/words.txt"},
     .files = {{"words.txt", "*\x82\xa0\r\n"},
               {"site.html", "<title><!--quolma:title--></title><h1><!--quolma:title--></h1>\n"
                             "<!--quolma:entries-->"}},
     .stdoutBytes = "<title>A&amp;B</title><h1>A&amp;B</h1>\n" + kRed + "\x82\xa0" + kRedEnd + "<BR><P>\r\n"},
    {.name = "TitleShiftJisCannotHoldIsRefused",
     .arguments = {"-o", "{dir}/page.html", "--title", "☃", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}, {"page.html", "old page"}},
     .status = 2,
     .stderrText = "quolma-html: 題名に Shift_JIS で書けない文字「☃」(U+2603) があります。\n"
                   "HTMLファイルは出力しませんでした。\n" +
                   kUsageHint,
     .fileAfter = "page.html",
     .bytesAfter = "old page"},
    {.name = "ExampleTemplateGivesTheExampleListAUtf8PageWithItsClasses",
     .arguments = {"--template", "{examples}/template.html", "--index", "--reading-tags",
                   "<span class=\"reading\">", "</span>", "--headword-tags", "<span class=\"headword\">",
                   "</span>", "{examples}/wordlist.txt"},
     .stdoutBytes = "<p>13 語</p>\n</header>\n<nav class=\"index\"><A HREF=\"#row-a\">ア行</A>",
     .stdoutWhole = false},
    {.name = "ExampleTemplateWritesTheEntriesWithTheSuggestedTags",
     .arguments = {"--template", "{examples}/template.html", "--reading-tags", "<span class=\"reading\">",
                   "</span>", "--headword-tags", "<span class=\"headword\">", "</span>",
                   "{examples}/wordlist.txt"},
     .stdoutBytes = "<main>\n<span class=\"reading\">あい</span><span class=\"headword\">愛</span>〔名〕\r\n",
     .stdoutWhole = false},
    {.name = "TemplateToFileDecidesTheEncoding",
     .arguments = {"--template", "{dir}/site.html", "-o", "{dir}/page.html", "{dir}/one.txt"},
     .files = {{"one.txt", "*\x82\xa0#\x88\xa4\r\n"},
               {"site.html", "<meta charset=\"utf-8\">\n<!--quolma:entries-->"}},
     .fileAfter = "page.html",
     .bytesAfter = "<meta charset=\"utf-8\">\n<FONT COLOR=\"red\"><B>あ</B></FONT>【愛】<BR><P>\r\n"},
    {.name = "TemplateWithoutTheEntriesMarkerIsRefused",
     .arguments = {"--template", "{dir}/site.html", "-o", "{dir}/page.html", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}, {"site.html", "<html></html>"}, {"page.html", "old page"}},
     .status = 1,
     .stderrText = "quolma-html: {dir}/site.html: ひな形に <!--quolma:entries--> がありません。"
                   "見出しを入れる場所に書いてください\n",
     .fileAfter = "page.html",
     .bytesAfter = "old page"},
    {.name = "TemplateDeclaringAnotherEncodingThanChosenIsRefused",
     .arguments = {"--template", "{dir}/site.html", "--page-encoding", "utf-8", "-o", "{dir}/page.html",
                   "{dir}/words.txt"},
     .files = {{"words.txt", kWords},
               {"site.html", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
                             "<!--quolma:entries-->"},
               {"page.html", "old page"}},
     .status = 1,
     .stderrText = "quolma-html: {dir}/site.html: "
                   "ひな形の文字コード（Shift_JIS）が出力の文字コード（UTF-8）と違います。"
                   "どちらかに合わせてください\n",
     .fileAfter = "page.html",
     .bytesAfter = "old page"},
    {.name = "MissingTemplateIsRefused",
     .arguments = {"--template", "{dir}/missing.html", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 1,
     .stderrText = "quolma-html: {dir}/missing.html: ひな形のファイルが見つかりません\n"},
    {.name = "TemplateThatIsTheWordListIsRefused",
     .arguments = {"--template", "{dir}/words.txt", "{dir}/words.txt"},
     .files = {{"words.txt", kWords + "<!--quolma:entries-->\r\n"}},
     .status = 1,
     .stderrText = "quolma-html: {dir}/words.txt: 読み込んだ単語帳はひな形に使えません\n"},
    {.name = "TemplateThatIsThePageIsRefused",
     .arguments = {"--template", "{dir}/page.html", "-o", "{dir}/page.html", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}, {"page.html", "<!--quolma:entries-->"}},
     .status = 1,
     .stderrText = "quolma-html: {dir}/page.html: 出力するページそのものはひな形に使えません\n",
     .fileAfter = "page.html",
     .bytesAfter = "<!--quolma:entries-->"},
};

// Makes one test of each row, named like Cases/BatchCommandTest.Runs/DefaultPageToStandardOutput,
// so a single row can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, BatchCommandTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BatchCase> &info) {
                             // googletest accepts only ASCII letters, digits and underscores here,
                             // and each name must be unique in the table.
                             return std::string(info.param.name);
                         });

#ifndef _WIN32
// File names as bytes and descriptors as a caller leaves them: POSIX's own.

struct ByteNameCase {
    // Becomes part of the test's name, so it stays ASCII although the file names in the row are
    // not.
    const char *name;
    std::vector<std::string> arguments;         // "{dir}" stands for the case's folder
    // The names are compared as bytes, so two that a lossy conversion to text would make equal
    // remain two files.
    std::map<std::string, std::string> files{}; // in {dir}, by their bytes
    int status = 0;
    // "{dir}" is expanded here as well. A byte that is not text is expected as a backslash, x and
    // two capital hex digits: the byte 0x82 appears as the four characters \x82.
    std::string stderrText{};
    std::string stdoutBytes{};
    // A row that expects a new file has to list the files that were there before as well, because
    // the count at the end of the test relies on it.
    std::map<std::string, std::string> filesAfter{}; // in {dir}
};

// Serves googletest as the one for BatchCase does; it must be in the same namespace as its type to
// be found.
void PrintTo(const ByteNameCase &c, std::ostream *out)
{
    *out << c.name;
}

class ByteNameTest : public testing::TestWithParam<ByteNameCase> {};

// Names that are not UTF-8, as the shell hands them over: each reaches its
// own file, and messages show the bytes that are not text escaped.
TEST_P(ByteNameTest, ReachesTheFileOfExactlyThoseBytes)
{
    // Unlike the batch rows, these always compare messages and output whole, and check several
    // files after a single run.
    const ByteNameCase &c = GetParam();
    const TempDir dir;
    const auto expand = [&](std::string text) {
        // On POSIX native() is the path's own std::string, so the folder's bytes go in with no
        // conversion, which ArgumentOf would add.
        ReplaceAll(text, "{dir}", dir.path().native());
        return text;
    };
    for (const auto &[name, bytes] : c.files)
        writeBytes(dir / name, bytes);
    std::vector<std::string> arguments;
    for (const std::string &argument : c.arguments)
        arguments.push_back(expand(argument));

    // No folder is set, as the rows give absolute paths through "{dir}". Input and output keep the
    // defaults of ProgramStart.
    const ProgramEnd end = RunProgram({.program = QUOLMA_HTML, .arguments = arguments});

    EXPECT_EQ(end.exitCode, c.status);
    EXPECT_EQ(end.errors, expand(c.stderrText));
    EXPECT_EQ(end.output, c.stdoutBytes);
    for (const auto &[name, bytes] : c.filesAfter)
        EXPECT_EQ(BytesAfter(dir / name), bytes) << name;
    // Catches a page written under a converted name beside the right one. A row that leaves
    // filesAfter empty expects just its own files: one word list gives max(1, 0) = 1. The first
    // row starts with two files and lists three, so three must be there.
    EXPECT_EQ(dir.countEntries(), std::max(c.files.size(), c.filesAfter.size())) << "no other file made";
}

// The names are chosen so that converting them to text would hit the wrong file. A lone 0xE9 is
// not UTF-8 and would usually become U+FFFD, whose bytes are EF BF BD; the first row has someone
// else's page under just that name and expects it untouched. In the second, 0xE8 and 0xE9 would
// both become that same character, yet must remain two files.
const ByteNameCase kByteNameCases[] = {
    {.name = "PageNameNotUtf8",
     .arguments = {"-o", "{dir}/\xE9.html", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}, {"\xEF\xBF\xBD.html", "someone's page"}},
     .filesAfter = {{"\xE9.html", kWordsPage},
                    {"\xEF\xBF\xBD.html", "someone's page"},
                    {"words.txt", kWords}}},
    {.name = "TwoPageNamesTwoFiles",
     .arguments = {"-o", "{dir}/\xE8.html", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}, {"\xE9.html", "another page"}},
     .filesAfter = {{"\xE8.html", kWordsPage}, {"\xE9.html", "another page"}, {"words.txt", kWords}}},
    {.name = "ShiftJisWordListName",
     .arguments = {"{dir}/\x82\xA0.txt"},
     .files = {{"\x82\xA0.txt", kWords}},
     .stdoutBytes = kWordsPage},
    {.name = "MissingNameShownWithItsBytes",
     .arguments = {"{dir}/\x82\xA0.txt"},
     .status = 1,
     .stderrText = "quolma-html: {dir}/\\x82\\xA0.txt: ﾌｧｲﾙが見つかりません\n"},
    {.name = "SameFileUnderAByteName",
     .arguments = {"-o", "{dir}/\xE9.txt", "{dir}/\xE9.txt"},
     .files = {{"\xE9.txt", kWords}},
     .status = 2,
     .stderrText = "quolma-html: {dir}/\\xE9.txt: 読み込んだ単語帳と同じファイルには出力できません\n",
     .filesAfter = {{"\xE9.txt", kWords}}},
};

// Kept apart from the batch cases, since its rows have their own type and fixture.
INSTANTIATE_TEST_SUITE_P(Names, ByteNameTest, testing::ValuesIn(kByteNameCases),
                         [](const testing::TestParamInfo<ByteNameCase> &info) {
                             return std::string(info.param.name);
                         });

// Everything `fd` holds until its writer closes it.
std::string ReadToEnd(int fd)
{
    std::string bytes;
    char buffer[65536];
    // read returns 0 only once every write end of the pipe is closed, so the caller must have
    // closed its own copy first or this would wait forever. A result of -1 ends the loop too, and
    // what has come so far is returned.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// Standard output left non-blocking by whoever started the command, on a pipe
// whose reader is slow: the command waits for the reader, as it waits for
// standard input, and the page arrives whole.
TEST(NonBlockingStandardOutput, WaitsForTheReaderAndWritesThePageWhole)
{
    const TempDir dir;
    // A Linux pipe holds 65,536 bytes by default, so the command cannot finish writing until the
    // test starts to read.
    const std::string body(300000, 'x'); // more than a pipe holds
    // A single entry whose text is the whole body, so a lost or repeated piece changes the length
    // of the page.
    writeBytes(dir / "words.txt", "*a\r\n" + body + "\r\n");
    // page[0] is the end to read from, page[1] the end to write to.
    int page[2];
    // With O_CLOEXEC the command does not inherit the two descriptors under their own numbers; it
    // has only the standard output it is given.
    ASSERT_EQ(::pipe2(page, O_CLOEXEC), 0);
    // The flag belongs to the open pipe end, not to the descriptor number, so the command's
    // standard output shares it. The read end is left blocking, as ReadToEnd needs.
    ASSERT_EQ(::fcntl(page[1], F_SETFL, O_NONBLOCK), 0);
    // Started without waiting for its end, because the test has to act as the reader while the
    // command runs. The test's own write end is closed right afterwards; left open, it would keep
    // ReadToEnd from ever seeing the end.
    RunningProgram run(
        {.program = QUOLMA_HTML, .arguments = {(dir / "words.txt").native()}, .output = OutputTo{page[1]}});
    ::close(page[1]);

    // Read nothing until the pipe is full, so that the command meets EAGAIN,
    // or until it gives up and says so on standard error.
    const int capacity = ::fcntl(page[0], F_GETPIPE_SZ);
    // Bounds the wait if the pipe never gets full. Passing the deadline is no failure in itself:
    // the test goes on to read, and the checks at the end decide. A steady clock is not moved by
    // changes to the system's time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int held = 0; held < capacity && std::chrono::steady_clock::now() < deadline;) {
        // Asked for 10 milliseconds at a time, which also keeps the loop from spinning. A message
        // ends the wait early, as a command that has given up will not fill the pipe.
        if (run.errorsWithin(std::chrono::milliseconds(10)))
            break;
        // FIONREAD tells how many bytes are waiting without taking them out, so looking does not
        // make room for the writer. It stores an int, hence the type of `held`.
        ASSERT_EQ(::ioctl(page[0], FIONREAD, &held), 0);
    }
    // Has to come before finish(): the command is still blocked on the full pipe, and waiting for
    // it to end without reading would leave each side waiting for the other.
    const std::string out = ReadToEnd(page[0]);
    ::close(page[0]);
    const ProgramEnd end = run.finish();
    // The command's own messages are added to a failure, since they tell why the status is not 0.
    EXPECT_EQ(end.exitCode, 0) << end.errors;
    EXPECT_EQ(end.errors, "");
    // The whole page is compared, so bytes dropped or written twice around a write that had to
    // wait show up here.
    EXPECT_EQ(out, Page(kRed + "a" + kRedEnd + "<BR>" + body + "<P>\r\n"));
}
#endif

} // namespace
