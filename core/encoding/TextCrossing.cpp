#include "core/encoding/TextCrossing.h"

#include "core/encoding/ShiftJis.h"
#include "core/encoding/ShiftJisCodes.h"

#include <cstdio>

std::string ShiftJisToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3 / 2);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        unsigned code = lead;
        std::size_t length = 1;
        if (sjis::IsLeadByte(lead) && pos + 1 < bytes.size() &&
            sjis::IsTrailByte(static_cast<unsigned char>(bytes[pos + 1]))) {
            code = lead << 8 | static_cast<unsigned char>(bytes[pos + 1]);
            length = 2;
        }
        // A lead byte before a byte that cannot follow it (or at the very
        // end) is no character; the byte after it is read on its own.
        const char32_t character =
            length == 1 && sjis::IsLeadByte(lead) ? char32_t{0} : ShiftJisCharacterOf(code);
        AppendUtf8(text, character != 0 || code == 0 ? character : char32_t{0xFFFD});
        pos += length;
    }
    return text;
}

std::string ListBytesToUtf8(std::string_view bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::ShiftJis)
        return ShiftJisToUtf8(bytes);
    // A byte that starts no character stands alone, as U+FFFD.
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = Utf8CharacterLength(bytes.substr(pos));
        if (length == 0) {
            AppendUtf8(text, 0xFFFD);
            ++pos;
        } else {
            text.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return text;
}

EncodedText EncodeUtf8As(std::string_view utf8, TextEncoding encoding)
{
    EncodedText result;
    if (encoding != TextEncoding::ShiftJis) {
        result.bytes = utf8;
        return result;
    }
    result.bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t length = Utf8CharacterLength(utf8.substr(pos));
        // Text typed by a person is UTF-8; a byte that is not stands for no character.
        const char32_t character = length == 0 ? char32_t{0xFFFD} : Utf8CodePoint(utf8, pos, length);
        const unsigned code = ShiftJisCodeOf(character);
        if (code == 0 && character != 0) {
            result.bytes.clear();
            result.unencodable = character;
            result.refused = true;
            return result;
        }
        if (code > 0xFF)
            result.bytes += static_cast<char>(code >> 8);
        result.bytes += static_cast<char>(code & 0xFF);
        pos += length == 0 ? 1 : length;
    }
    return result;
}

std::string CodePointName(char32_t character)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

std::string Utf8Of(char32_t character)
{
    std::string text;
    AppendUtf8(text, character);
    return text;
}
