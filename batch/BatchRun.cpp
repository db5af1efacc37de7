#include "batch/BatchRun.h"

#include "batch/BatchOptions.h"
#include "batch/ConsoleText.h"
#include "batch/HeadwordTable.h"
#include "batch/StandardOutput.h"
#include "batch/StandardStreams.h"
#include "batch/WordListInput.h"
#include "core/FileError.h"
#include "core/PageWriter.h"
#include "text/FilePath.h"
#include "text/SjisText.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <new>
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

int Failed(const std::exception &failure)
{
    if (const auto *fileFailure = dynamic_cast<const FileError *>(&failure))
        PrintError(FileMessage(DisplayName(fileFailure->file()), fileFailure->reason()));
    else if (dynamic_cast<const std::bad_alloc *>(&failure))
        PrintError(QString::fromUtf8(reasons::kOutOfMemory));
    else
        PrintError(QString::fromUtf8(failure.what()));
    return kBatchFileFailed;
}

void PrintNotices(const WordList &list, const std::string &wordListName)
{
    for (LoadNotice notice : list.notices())
        if (notice == LoadNotice::TooManyEntries)
            PrintError(FileMessage(wordListName, reasons::kTooManyEntries));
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
        const WordList list = LoadWordList(options.wordList, options.encoding);
        // The file read may have been saved over since: its identity decides.
        if (options.page && IsSameFile(ToPath(*options.page), list)) {
            PrintError(FileMessage(DisplayName(ToPath(*options.page)), reasons::kSameAsWordList));
            return kBatchUsageError;
        }
        PrintNotices(list, wordListName);
        if (options.list) {
            WriteStandardOutputText(HeadwordTable(list));
            return kBatchSucceeded;
        }
        const TextEncoding encoding = options.pageEncoding.value_or(list.bytesEncoding());
        const PageTags tags = TagsFor(options, encoding);
        if (!tags.refusal.isEmpty()) {
            PrintUsageError(tags.refusal);
            return kBatchUsageError;
        }
        const WordList page = ConvertWordList(list, encoding);
        if (options.page)
            WritePage(ToPath(*options.page), page, tags.tags);
        else
            WriteStandardOutput(PagePieces(page, tags.tags));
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
