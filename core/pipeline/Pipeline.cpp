#include "core/pipeline/Pipeline.h"

#include "core/FileError.h"
#include "core/page/PageWriter.h"
#include "core/pipeline/PagePreparation.h"
#include "core/pipeline/StandardOutput.h"
#include "core/pipeline/StandardStreams.h"

#include <span>
#include <string_view>

namespace {

// Whether standard output is the file `list` was read from, or the one its
// name reaches now, as IsSameFile(page, list) asks of a page. On Windows a
// list read from standard input has no name to compare before it is read:
// its identity is what refuses `- < words.txt >> words.txt` there.
bool StandardOutputReaches(const WordList &list)
{
    return StandardOutputIs(list.source().identity) || StandardOutputIsFile(list.source().path);
}

} // namespace

std::filesystem::path ListInput::comparableFile() const
{
    if (!standardInput)
        return file;
#ifdef _WIN32
    return {}; // no name reaches it: once it is read, its identity decides
#else
    return "/dev/stdin";
#endif
}

std::string ListInput::shownName() const
{
    return DisplayName(standardInput ? std::filesystem::path(kStandardInputName) : file);
}

WordList LoadWordList(const ListInput &input, const ReadOptions &options)
{
    if (!input.standardInput)
        return ReadWordListFile(input.file, options);
    if (StandardInputWasClosed()) // it reads as /dev/null now: no word list at all
        throw FileError(Reason::InputClosed, kStandardInputName);
    return ReadWordListStandardInput(options);
}

void RefuseWordListItself(const PageOutput &page, const std::filesystem::path &listFile, const WordList *list)
{
    if (!page) {
        if (StandardOutputIsFile(listFile) || (list && StandardOutputReaches(*list)))
            throw WordListItselfRefused(kStandardOutputName);
        return;
    }
    if ((!listFile.empty() && IsSameFile(*page, listFile)) || (list && IsSameFile(*page, *list)))
        throw WordListItselfRefused(*page);
}

void OutputPage(const PageOutput &page, const WordList &list, const PageChoices &choices)
{
    const PreparedPage prepared = PreparePage(list, choices, page.value_or(std::filesystem::path()));
    const PageOptions options = prepared.options();
    const auto toStandardOutput = [](std::span<const std::string_view> part) { WriteStandardOutput(part); };
    if (prepared.convertsEntries()) {
        ConvertedEntries entries(list, prepared.encoding);
        if (page)
            WritePage(*page, entries, prepared.tags, prepared.encoding, options);
        else
            SendPage(entries, prepared.tags, prepared.encoding, options, toStandardOutput);
    } else if (page) {
        WritePage(*page, list, prepared.tags, options);
    } else {
        SendPage(list, prepared.tags, options, toStandardOutput);
    }
}
