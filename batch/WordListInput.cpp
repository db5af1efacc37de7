/*
 * Maps the command line's word list name to a path for comparison and to the loaded list, treating
 * "-" as standard input in both.
 */
#include "batch/WordListInput.h"

#include "batch/StandardStreams.h"
#include "core/FileError.h"
#include "core/list/WordListReader.h"
#include "text/FilePath.h"

std::filesystem::path WordListFile(const QString &wordList)
{
#ifdef _WIN32
    // An empty path means there is no file to compare with.
    if (wordList == u"-")
        return {};
#else
    // Opening or examining this path reaches whatever standard input is connected to.
    if (wordList == u"-")
        return "/dev/stdin";
#endif
    return ToPath(wordList);
}

WordList LoadWordList(const QString &wordList, const ReadOptions &options)
{
    if (wordList == u"-" && StandardInputWasClosed()) // it reads as /dev/null now: no word list at all
        throw FileError(reasons::kInputClosed, kStandardInputName);
    if (wordList == u"-")
        return ReadWordListStandardInput(options);
    return ReadWordListFile(ToPath(wordList), options);
}
