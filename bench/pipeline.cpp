// Loads a word list and writes its HTML page, as the program's commands do;
// timed beside cat by bench/compare.
#include "core/FileError.h"
#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"
#include "core/words/Wording.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pipeline WORDLIST OUTPUT.html\n");
        return 2;
    }
    try {
        const WordList list = ReadWordListFile(argv[1]);
        for (LoadNotice notice : list.notices())
            if (notice == LoadNotice::TooManyEntries)
                std::fprintf(stderr, "%s\n", NoticeText(notice).c_str());
        WritePage(argv[2], list, TagSettings{});
    } catch (const FileError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
