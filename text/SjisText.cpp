#include "text/SjisText.h"

#include "core/encoding/ShiftJis.h"
#include "core/encoding/ShiftJisCodes.h"

// Both ways go through the core's own table, so that every system reads and
// writes the same bytes, whatever converters its Qt was built with.

QString FromSjis(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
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
        if (character != 0 || code == 0)
            text += QChar(static_cast<char16_t>(character));
        else
            text += QChar::ReplacementCharacter;
        pos += length;
    }
    return text;
}

SjisBytes ToSjis(QStringView text)
{
    SjisBytes result;
    result.bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    qsizetype i = 0;
    while (i < text.size()) {
        // One whole code point at a time, so a surrogate pair is judged and named as one character.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = text.mid(i, length);
        const unsigned code =
            length == 1 && !character.front().isSurrogate() ? ShiftJisCodeOf(character.front().unicode()) : 0;
        if (code == 0 && character.front().unicode() != 0) {
            result.bytes.clear();
            result.unencodable = character.toString();
            return result;
        }
        if (code > 0xFF)
            result.bytes += static_cast<char>(code >> 8);
        result.bytes += static_cast<char>(code & 0xFF);
        i += length;
    }
    return result;
}

QString FromListBytes(std::string_view bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::ShiftJis)
        return FromSjis(bytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
