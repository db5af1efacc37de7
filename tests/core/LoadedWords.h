#pragma once

// Loads a small word list made for a test, the way the program itself gets its entries.
#include "core/list/WordListReader.h"

#include "TempDir.h"

#include <string>

// `count` entries, each with a reading, a headword, a part of speech and a body;
// the word list is the file "words.txt" in `dir`.
inline WordList loadWords(const TempDir &dir, std::size_t count)
{
    std::string words;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string n = std::to_string(k);
        words += "*r" + n + "#h" + n + "@p\r\nbody " + n + " <i>&amp;</i>\r\n";
    }
    writeBytes(dir / "words.txt", words);
    return ReadWordListFile(dir / "words.txt");
}
