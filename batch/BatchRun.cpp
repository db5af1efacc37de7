/*
 * Takes one batch command from its arguments to its exit status. RunBatch has the command line
 * parsed, then prints the help or version, reports a usage error, or hands the options to Run,
 * which loads the word list and writes either the headword table or the page. An exception raised
 * while loading or writing ends in Failed, which prints its message and picks the status.
 */
#include "batch/BatchRun.h"

#include "batch/BatchOptions.h"
#include "batch/ConsoleText.h"
#include "batch/HeadwordTable.h"
#include "core/FileError.h"
#include "core/Version.h"
#include "core/pipeline/PagePreparation.h"
#include "core/pipeline/StandardOutput.h"
#include "core/pipeline/WordListJob.h"
#include "core/words/CommandLineWords.h"
#include "core/words/Wording.h"

#include <exception>
#include <new>
#include <string>

namespace {

void PrintError(const std::string &message)
{
    WriteStandardErrorText(std::string(kCommandName) + ": " + message + '\n');
}

// A usage error, and where to read how the command is used.
void PrintUsageError(const std::string &message)
{
    PrintError(message);
    PrintError(UsageHintText());
}

// Says what went wrong; the exit status tells a script whether it was asked
// for something the command refuses (a usage error) or a file failed.
int Failed(const std::exception &failure)
{
    // An unwritable tag or title counts as a usage error, with the hint and status 2, just as an
    // option refused during parsing does.
    if (dynamic_cast<const UnwritableTag *>(&failure) || dynamic_cast<const UnwritableTitle *>(&failure)) {
        PrintUsageError(failure.what());
        return kBatchUsageError;
    }
    // The text of bad_alloc's own what() varies between standard libraries, so the message is
    // taken from OutOfMemory() instead.
    if (dynamic_cast<const std::bad_alloc *>(&failure)) {
        PrintError(CommandLineText(OutOfMemory()));
        return kBatchFileFailed;
    }
    const auto *fileFailure = dynamic_cast<const FileError *>(&failure);
    PrintError(fileFailure ? CommandLineText(*fileFailure) : std::string(failure.what()));
    // WordListItselfRefused is printed without the usage hint, yet it ends with status 2 where
    // other failures here give 1.
    return dynamic_cast<const WordListItselfRefused *>(&failure) ? kBatchUsageError : kBatchFileFailed;
}

int Run(const BatchOptions &options)
{
    try {
        WordListJob job(options.choices);
        job.setPage(options.page);
        const WordList &list = job.load(options.wordList);
        // Notices go to standard error, so they stay out of a table or page on standard output,
        // and they do not change the exit status.
        for (LoadNotice notice : list.notices())
            PrintError(
                NoticeCommandLineText(notice, options.wordList.shownName(), options.choices.maxEntries));
        // The table takes the page's place: this branch returns before job.write is reached.
        if (options.list) {
            WriteStandardOutputText(HeadwordTable(list));
            return kBatchSucceeded;
        }
        job.write(options.page);
    } catch (const std::exception &failure) {
        return Failed(failure);
    }
    return kBatchSucceeded;
}

int Print(const std::string &text)
{
    // Writing help or the version can fail too, for instance when redirected to a full disk, and
    // the script must then see a failure status.
    try {
        WriteStandardOutputText(text);
    } catch (const std::exception &failure) {
        return Failed(failure);
    }
    return kBatchSucceeded;
}

} // namespace

int RunBatch(const std::vector<std::string> &arguments)
{
    const ParsedArguments parsed = ParseBatchArguments(arguments);
    switch (parsed.action) {
    case ParsedArguments::Action::ShowHelp:
        return Print(parsed.helpText);
    case ParsedArguments::Action::ShowVersion:
        return Print(std::string(kCommandName) + ' ' + QUOLMA_VERSION_TEXT + '\n');
    case ParsedArguments::Action::Refuse:
        PrintUsageError(parsed.message);
        return kBatchUsageError;
    case ParsedArguments::Action::Run:
        break;
    }
    return Run(parsed.options);
}
