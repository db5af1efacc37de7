#include "batch/BatchRun.h"

#include "batch/BatchOptions.h"
#include "batch/ConsoleText.h"
#include "batch/HeadwordTable.h"
#include "batch/StandardOutput.h"
#include "batch/StandardStreams.h"
#include "batch/WordListInput.h"
#include "core/FileError.h"
#include "session/Failure.h"
#include "session/PagePipeline.h"
#include "text/FilePath.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <string>

namespace {

void PrintError(const QString &message)
{
    WriteStandardErrorText(QCoreApplication::applicationName() + QStringLiteral(": ") + message + u'\n');
}

// A usage error, and where to read how the command is used.
void PrintUsageError(const QString &message)
{
    PrintError(message);
    PrintError(
        QStringLiteral("使い方は %1 --help で表示されます。").arg(QCoreApplication::applicationName()));
}

// "NAME: reason", the way command-line tools name the file a message is about.
QString FileMessage(const std::string &name, const std::string &reason)
{
    return QString::fromUtf8(name) + QStringLiteral(": ") + QString::fromUtf8(reason);
}

std::string NameOf(const QString &wordList)
{
    return wordList == u"-" ? std::string(kStandardInputName) : DisplayName(ToPath(wordList));
}

// Says what went wrong; the exit status tells a script whether it was asked
// for something the command refuses (a usage error) or a file failed.
int Failed(const std::exception &failure)
{
    const Failure facts = Failure::From(failure);
    if (facts.kind == Failure::Kind::UnwritableTag) {
        PrintUsageError(facts.message);
        return kBatchUsageError;
    }
    PrintError(CommandLineText(facts));
    return facts.isSameAsWordList() ? kBatchUsageError : kBatchFileFailed;
}

// The default limit keeps its own words; a limit the user chose is named.
void PrintNotices(const WordList &list, const std::string &wordListName, std::size_t maxEntries)
{
    for (LoadNotice notice : list.notices())
        if (notice == LoadNotice::TooManyEntries)
            PrintError(maxEntries == kMaxEntries
                           ? FileMessage(wordListName, reasons::kTooManyEntries)
                           : QString::fromUtf8(wordListName) +
                                 QStringLiteral(": --max-entries %1 の語数で読み込みをやめました。")
                                     .arg(maxEntries));
}

int Run(const BatchOptions &options)
{
    // Also `-o words.txt - < words.txt`: the page would replace the word list.
    if (options.page && IsSameFile(ToPath(*options.page), WordListFile(options.wordList))) {
        PrintError(FileMessage(DisplayName(ToPath(*options.page)), reasons::kSameAsWordList));
        return kBatchUsageError;
    }
    // `words.txt >> words.txt`, as cat refuses it.
    if (!options.page && StandardOutputIsFile(WordListFile(options.wordList))) {
        PrintError(FileMessage(kStandardOutputName, reasons::kSameAsWordList));
        return kBatchUsageError;
    }
    try {
        const std::string wordListName = NameOf(options.wordList);
        const WordList list = LoadWordList(options.wordList, options.readOptions());
        // The file read may have been saved over since: its identity decides.
        if (options.page)
            RefuseWordListItself(ToPath(*options.page), list);
        PrintNotices(list, wordListName, options.maxEntries);
        if (options.list) {
            WriteStandardOutputText(HeadwordTable(list));
            return kBatchSucceeded;
        }
        const std::filesystem::path templateFile = options.pageTemplate ? ToPath(*options.pageTemplate) : "";
        if (options.page) {
            WritePageFile(ToPath(*options.page), list, options.tags, options.pageEncoding,
                          options.pageOptions, templateFile);
        } else {
            const PreparedPage page = PreparePage(list, options.tags, options.pageEncoding, templateFile);
            SendPage(page.list(), page.tags, page.withTemplate(options.pageOptions),
                     [](std::span<const std::string_view> part) { WriteStandardOutput(part); });
        }
    } catch (const std::exception &failure) {
        return Failed(failure);
    }
    return kBatchSucceeded;
}

int Print(const QString &text)
{
    try {
        WriteStandardOutputText(text);
    } catch (const std::exception &failure) {
        return Failed(failure);
    }
    return kBatchSucceeded;
}

} // namespace

int RunBatch(const QStringList &arguments)
{
    const ParsedArguments parsed = ParseBatchArguments(arguments);
    switch (parsed.action) {
    case ParsedArguments::Action::ShowHelp:
        return Print(parsed.helpText);
    case ParsedArguments::Action::ShowVersion:
        return Print(QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() +
                     u'\n');
    case ParsedArguments::Action::Refuse:
        PrintUsageError(parsed.message);
        return kBatchUsageError;
    case ParsedArguments::Action::Run:
        break;
    }
    return Run(parsed.options);
}
