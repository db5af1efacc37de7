#pragma once

// Loads a small word list made for a test into the program's table, the way
// the program itself gets its entries.
#include "core/Jisho.h"
#include "core/JishoReader.h"

#include "TempDir.h"

#include <string>

// `count` entries, each with a reading, a headword, a part of speech and a body;
// the word list is the file "words.txt" in `dir`.
inline void loadWords(const TempDir &dir, int count)
{
    std::string words;
    for (int k = 0; k < count; ++k) {
        const std::string n = std::to_string(k);
        words += "*r" + n + "#h" + n + "@p\r\nbody " + n + " <i>&amp;</i>\r\n";
    }
    writeBytes(dir / "words.txt", words);
    ReadJishoFile(dir / "words.txt", {});
}

// Empties the table again, so that no test sees another's entries.
inline void unloadWords()
{
    ClearJisho();
    JishoCount = 0;
}
