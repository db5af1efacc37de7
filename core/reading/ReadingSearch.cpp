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

bool ContainsText(std::string_view text, std::string_view part, TextEncoding encoding) noexcept
{
    std::size_t found = text.find(part);
    if (found == std::string_view::npos || encoding != TextEncoding::ShiftJis)
        return found != std::string_view::npos; // UTF-8 never matches inside a character
    // Step through the characters up to each match: readings and headwords are short.
    std::size_t at = 0;
    while (found != std::string_view::npos) {
        while (at < found)
            at += sjis::CharLength(text, at);
        if (at == found)
            return true;
        found = text.find(part, found + 1);
    }
    return false;
}
