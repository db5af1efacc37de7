#include "core/encoding/TextCrossing.h"

#include "core/encoding/ShiftJis.h"
#include "core/encoding/ShiftJisCodes.h"

#include <cstdio>
#include <utility>

namespace {
void AppendShiftJisAsUtf8(std::string_view bytes, std::string &text)
{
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
}

// Appends UTF-8 text as Shift_JIS; a byte that is not UTF-8 stands for
// U+FFFD. Returns the first character Shift_JIS cannot hold, having appended
// only part of the text, or nothing.
std::optional<char32_t> AppendUtf8AsShiftJis(std::string_view utf8, std::string &out)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t length = Utf8CharacterLength(utf8.substr(pos));
        const char32_t character = length == 0 ? char32_t{0xFFFD} : Utf8CodePoint(utf8, pos, length);
        const unsigned code = ShiftJisCodeOf(character);
        if (code == 0 && character != 0)
            return character;
        if (code > 0xFF)
            out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
        pos += length == 0 ? 1 : length;
    }
    return std::nullopt;
}
} // namespace

std::string ShiftJisToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 3 / 2);
    AppendShiftJisAsUtf8(bytes, text);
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
    // Text typed by a person is UTF-8; a byte that is not stands for no character.
    if (const std::optional<char32_t> refused = AppendUtf8AsShiftJis(utf8, result.bytes)) {
        result.bytes.clear();
        result.unencodable = *refused;
        result.refused = true;
    }
    return result;
}

std::optional<char32_t> ConvertListBytes(std::string_view bytes, TextEncoding from, TextEncoding to,
                                         std::string &out)
{
    out.clear();
    if (from == to) {
        EncodedText same = EncodeUtf8As(ListBytesToUtf8(bytes, from), to);
        out = std::move(same.bytes);
        return same.ok() ? std::nullopt : std::optional<char32_t>(same.unencodable);
    }
    if (from == TextEncoding::ShiftJis) {
        AppendShiftJisAsUtf8(bytes, out);
        return std::nullopt;
    }
    // From UTF-8: a byte that starts no character is U+FFFD, as ListBytesToUtf8 reads it.
    return AppendUtf8AsShiftJis(bytes, out);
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
