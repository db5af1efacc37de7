// quolma-html run as a script runs it: arguments in, exit status, messages
// on standard error, and the page's bytes out.
#include "QtFileBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <ostream>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

QByteArray Page(const QByteArray &entries)
{
    return "<HTML>\r\n<HEAD>\r\n<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma "
           "1.1\">\r\n</HEAD>\r\n<BODY>\r\n" +
           entries + "</BODY>\r\n</HTML>\r\n";
}

// Three entries out of order: かき#柿@名, あい#愛 and うた with no headword.
const QByteArray kWords = "*\x82\xa9\x82\xab#\x8a`@\x96\xbc\r\nKaki.\r\n"
                          "*\x82\xa0\x82\xa2#\x88\xa4\r\nLove.\r\n"
                          "*\x82\xa4\x82\xbd\r\nUta.\r\n";
const QByteArray kAi = "\x82\xa0\x82\xa2", kUta = "\x82\xa4\x82\xbd", kKaki = "\x82\xa9\x82\xab";
const QByteArray kAiKanji = "\x88\xa4", kKakiKanji = "\x8a`", kMei = "\x96\xbc";
const QByteArray kRed = "<FONT COLOR=\"red\"><B>", kRedEnd = "</B></FONT>";
const QByteArray kOpen = "\x81y", kClose = "\x81z"; // 【 】
// With the readings left out where there is a headword.
const QByteArray kNoReadingPage =
    Page(kOpen + kAiKanji + kClose + "<BR>Love.<P>\r\n" + //
         kRed + kUta + kRedEnd + "<BR>Uta.<P>\r\n" +      //
         kOpen + kKakiKanji + kClose + "\x81k" + kMei + "\x81l\r\n<BR>Kaki.<P>\r\n");
const QByteArray kWordsPage =
    Page(kRed + kAi + kRedEnd + kOpen + kAiKanji + kClose + "<BR>Love.<P>\r\n" + //
         kRed + kUta + kRedEnd + "<BR>Uta.<P>\r\n" +                             //
         kRed + kKaki + kRedEnd + kOpen + kKakiKanji + kClose + "\x81k" + kMei + "\x81l\r\n<BR>Kaki.<P>\r\n");

QByteArray EntryLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "*a\r\n";
    return lines;
}

const QString kTooMany = QStringLiteral("ごめんなさい、このバージョンは100語までしか読み込めないの。");
const QString kUsageHint = QStringLiteral("quolma-html: 使い方は quolma-html --help で表示されます。\n");

QByteArray ExampleFile(const char *name)
{
    return ReadBytes(QStringLiteral(QUOLMA_EXAMPLES_DIR "/") + QString::fromUtf8(name));
}

struct BatchCase {
    const char *name;
    // "{dir}" stands for the case's own folder, "{examples}" for examples/.
    QStringList arguments{};
    std::map<QString, QByteArray> files{}; // written in {dir} before the run
    int status = 0;
    QString stderrText{};
    QByteArray stdoutBytes{};
    // The file in {dir} to check afterwards, and its bytes then.
    QString fileAfter{};
    QByteArray bytesAfter{};
    QByteArray standardInput{};
    QString standardInputFile{};                      // in {dir}, instead of standardInput
    std::vector<std::pair<QString, QString>> links{}; // symbolic link in {dir}, and what it names
    bool stderrWhole = true;                          // otherwise stderrText need only appear in it
    bool stdoutWhole = true;
    bool stdoutToFullDisk = false;
    rlim_t fileSizeLimit = 0; // bytes one file may grow to; 0: no limit
};

void PrintTo(const BatchCase &c, std::ostream *out)
{
    *out << c.name;
}

class BatchCommandTest : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchCommandTest, Runs)
{
    const BatchCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto expand = [&](QString text) {
        return text.replace(QStringLiteral("{dir}"), dir.path())
            .replace(QStringLiteral("{examples}"), QStringLiteral(QUOLMA_EXAMPLES_DIR));
    };
    for (const auto &[name, bytes] : c.files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    for (const auto &[link, target] : c.links)
        ASSERT_TRUE(QFile::link(dir.filePath(target), dir.filePath(link)));

    QProcess process;
    process.setProgram(QStringLiteral(QUOLMA_HTML));
    process.setWorkingDirectory(dir.path());
    QStringList arguments;
    for (const QString &argument : c.arguments)
        arguments << expand(argument);
    process.setArguments(arguments);
    if (c.stdoutToFullDisk)
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    if (c.fileSizeLimit != 0) {
        const rlim_t limit = c.fileSizeLimit;
        process.setChildProcessModifier([limit] {
            // Past the limit a write fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
        });
    }
    if (!c.standardInputFile.isEmpty())
        process.setStandardInputFile(dir.filePath(c.standardInputFile));
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    if (c.standardInputFile.isEmpty()) {
        process.write(c.standardInput);
        process.closeWriteChannel();
    }
    ASSERT_TRUE(process.waitForFinished(60000));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.status);
    const QString stderrText = QString::fromUtf8(process.readAllStandardError());
    if (c.stderrWhole)
        EXPECT_EQ(stderrText, expand(c.stderrText));
    else
        EXPECT_TRUE(stderrText.contains(expand(c.stderrText))) << stderrText.toStdString();
    const QByteArray out = process.readAllStandardOutput();
    if (c.stdoutWhole)
        EXPECT_EQ(out, c.stdoutBytes);
    else
        EXPECT_TRUE(out.contains(c.stdoutBytes)) << out.toStdString();
    if (!c.fileAfter.isEmpty()) {
        EXPECT_EQ(ReadBytes(dir.filePath(c.fileAfter)), c.bytesAfter);
    }
}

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
    {.name = "PageLinkedToWordListIsRefused",
     .arguments = {"-o", "{dir}/link.html", "{dir}/words.txt"},
     .files = {{"words.txt", kWords}},
     .status = 2,
     .stderrText = "quolma-html: {dir}/link.html: 読み込んだ単語帳と同じファイルには出力できません\n",
     .fileAfter = "words.txt",
     .bytesAfter = kWords,
     .links = {{"link.html", "words.txt"}}},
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
     .stdoutBytes = Page(QByteArray(kRed + "a" + kRedEnd + "<BR><P>\r\n").repeated(100))},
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
    {.name = "HelpOnStandardOutput",
     .arguments = {"--help"},
     .stdoutBytes = "--reading-tags <OPEN CLOSE>",
     .stdoutWhole = false},
    {.name = "VersionOnStandardOutput",
     .arguments = {"-v"},
     .stdoutBytes = "quolma-html " QUOLMA_VERSION "\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BatchCommandTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BatchCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // QProcess wants one
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
