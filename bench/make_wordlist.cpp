// Writes a word list of a given size: 100 entries (or as many as asked) of
// Japanese readings and headwords, each with body lines of mixed Shift_JIS
// text and mark-up.
#include "Readings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_wordlist OUTPUT MIB [ENTRIES]\n");
        return 2;
    }
    const std::size_t total = std::strtoull(argv[2], nullptr, 10) << 20;
    const std::size_t entries = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 100;
    if (entries == 0)
        return 2;
    const auto readings = makeReadings(entries, 3);
    // One body line: kanji and kana, some mark-up, ASCII; about 100 bytes, or
    // about 30 where entries are many and short, as in a glossary.
    const std::string longLine = "\x8E\xAB\x8F\x91\x82\xCC\x96\x7B\x95\xB6 <B>example</B> "
                                 "\x83\x65\x83\x4C\x83\x58\x83\x67\x82\xC5\x82\xB7\x81\x42 "
                                 "plain ASCII text for the body &amp; more\r\n";
    const std::string shortLine = "\x8E\xAB\x8F\x91\x82\xCC\x96\x7B\x95\xB6 <B>ex</B> text\r\n";
    const std::string &line = total / entries < 2 * longLine.size() ? shortLine : longLine;
    std::FILE *out = std::fopen(argv[1], "wb");
    if (!out)
        return 1;
    std::size_t written = 0;
    for (std::size_t k = 0; k < entries; ++k) {
        const std::string head = "*" + readings[k] + "#\x8C\xA9\x8F\x6F\x82\xB5@\x96\xBC\r\n";
        written += std::fwrite(head.data(), 1, head.size(), out);
        const std::size_t target = total * (k + 1) / entries;
        while (written + line.size() <= target)
            written += std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
