#include "text/SjisText.h"

#include "core/encoding/ShiftJisCodes.h"
#include "core/encoding/TextCrossing.h"

// Both ways go through the core's own table, so that every system reads and
// writes the same bytes, whatever converters its Qt was built with.

QString FromSjis(std::string_view bytes)
{
    return QString::fromStdString(ShiftJisToUtf8(bytes));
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
