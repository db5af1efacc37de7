#include "core/encoding/ShiftJisCodes.h"

#include "core/encoding/ShiftJisTable.h"

#include <array>
#include <cstdint>
#include <span>

namespace {

// Both ways as flat tables, 128 KiB each, filled on first use: a lookup is
// one read, where a search of the sorted table took a dozen, and a UTF-8
// list's readings take one per character.
struct Tables {
    std::array<std::uint16_t, 0x10000> codeOf{}; // by character; 0 for none
    std::array<char16_t, 0x10000> characterOf{}; // by code; 0 for none

    Tables()
    {
        for (const ShiftJisCode &c : std::span(kShiftJisCodes, kShiftJisCodeCount)) {
            if (codeOf[c.character] == 0) // the lowest code of a character held twice
                codeOf[c.character] = c.code;
            characterOf[c.code] = c.character;
        }
        // Characters of their own read as another's code, and codes read as a
        // character that is written with another code: each only where the
        // main table says nothing.
        for (const ShiftJisCode &c : std::span(kShiftJisAlternatives, kShiftJisAlternativeCount))
            if (codeOf[c.character] == 0)
                codeOf[c.character] = c.code;
        for (const ShiftJisCode &c : std::span(kShiftJisReadOnlyCodes, kShiftJisReadOnlyCodeCount))
            if (characterOf[c.code] == 0)
                characterOf[c.code] = c.character;
    }
};

const Tables &TheTables()
{
    static const Tables tables;
    return tables;
}

} // namespace

unsigned ShiftJisCodeOf(char32_t character)
{
    if (character < 0x80)
        return character;
    if (character > 0xFFFF)
        return 0;
    return TheTables().codeOf[character];
}

char32_t ShiftJisCharacterOf(unsigned code)
{
    if (code < 0x80)
        return code;
    if (code > 0xFFFF)
        return 0;
    return TheTables().characterOf[code];
}
