#include "batch/WordListInput.h"

#include "core/WordListReader.h"
#include "text/FilePath.h"

WordList LoadWordList(const QString &wordList)
{
    if (wordList == u"-")
        return ReadWordListStandardInput();
    return ReadWordListFile(ToPath(wordList));
}
