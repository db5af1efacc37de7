/*
 * Maps characters to Shift_JIS codes and back by binary search. Writing searches the table in its
 * own character order, then a short list of alternatives; reading searches a copy sorted by code,
 * built on first use. Both directions pass values below 0x80 through and return 0 when nothing
 * matches.
 */
#include "core/ShiftJisCodes.h"

#include "core/ShiftJisTable.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

std::span<const ShiftJisCode> Codes()
{
    return {kShiftJisCodes, kShiftJisCodeCount};
}

// Every code that is read as a character, by code, for the way back.
const std::vector<ShiftJisCode> &ByCode()
{
    static const std::vector<ShiftJisCode> byCode = [] {
        std::vector<ShiftJisCode> table(Codes().begin(), Codes().end());
        table.insert(table.end(), kShiftJisReadOnlyCodes,
                     kShiftJisReadOnlyCodes + kShiftJisReadOnlyCodeCount);
        std::ranges::sort(table, {}, &ShiftJisCode::code);
        return table;
    }();
    return byCode;
}

} // namespace

unsigned ShiftJisCodeOf(char32_t character)
{
    if (character < 0x80)
        return character;
    // Table characters are 16 bits wide: without this check the cast below would cut 0x13042 down
    // to 0x3042 and search for another character.
    if (character > 0xFFFF)
        return 0;
    const auto found =
        std::ranges::lower_bound(Codes(), static_cast<char16_t>(character), {}, &ShiftJisCode::character);
    if (found != Codes().end() && found->character == character)
        return found->code;
    for (const ShiftJisCode &alternative : std::span(kShiftJisAlternatives, kShiftJisAlternativeCount))
        if (alternative.character == character)
            return alternative.code;
    return 0;
}

char32_t ShiftJisCharacterOf(unsigned code)
{
    if (code < 0x80)
        return code;
    const auto &table = ByCode();
    const auto found = std::ranges::lower_bound(table, code, {}, &ShiftJisCode::code);
    return found != table.end() && found->code == code ? found->character : char32_t{0};
}
