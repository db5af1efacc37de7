#include "core/reading/ReadingSearch.h"

#include "core/encoding/ShiftJis.h"
#include "core/reading/ReadingForms.h"
#include "core/reading/Utf8Readings.h"

std::string FoldForReadingSearch(std::string_view text, TextEncoding encoding)
{
    if (encoding == TextEncoding::ShiftJis)
        return NormaliseReading(text).key;
    return NormaliseUtf8Reading(text).key;
}

namespace {
// Whether `part` stands in `text` at `at`; both are short, so a loop beats a call.
inline bool StandsAt(std::string_view text, std::size_t at, std::string_view part) noexcept
{
    for (std::size_t k = 0; k < part.size(); ++k)
        if (text[at + k] != part[k])
            return false;
    return true;
}
} // namespace

bool ContainsText(std::string_view text, std::string_view part, TextEncoding encoding) noexcept
{
    if (part.size() > text.size())
        return false;
    if (part.empty())
        return true;
    // One pass over the characters, trying the text at each one's start: the
    // fields are a few characters long, and a search by the first byte alone
    // would stop at every katakana (0x83) of a key.
    const std::size_t last = text.size() - part.size();
    const char first = part.front();
    const bool shiftJis = encoding == TextEncoding::ShiftJis;
    for (std::size_t at = 0; at <= last; at += shiftJis ? sjis::CharLength(text, at) : 1)
        if (text[at] == first && StandsAt(text, at, part))
            return true;
    return false;
}
