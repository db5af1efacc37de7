// Loads a word list, sorts it and writes its HTML page, as the program's
// commands do; timed beside cat by bench/compare.
#include "core/Jisho.h"
#include "core/JishoError.h"
#include "core/JishoHtml.h"
#include "core/JishoReader.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pipeline WORDLIST OUTPUT.html\n");
        return 2;
    }
    try {
        ReadJishoFile(argv[1],
                      [](const std::string &message) { std::fprintf(stderr, "%s\n", message.c_str()); });
        SortJisho();
        WriteJishoHtml(argv[2], TagSettings{});
    } catch (const JishoError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
