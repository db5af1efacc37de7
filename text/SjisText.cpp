#include "text/SjisText.h"

#include "core/ShiftJis.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char *kSjis = "Shift_JIS";
// Qt's converter marks an undecodable byte with SUB; the word list cannot hold
// a real SUB, since that byte ends the input.
constexpr char16_t kConverterSubstitute = 0x1A;

bool EndsInLoneLeadByte(std::string_view bytes)
{
    std::size_t pos = 0;
    std::size_t last = 0;
    while (pos < bytes.size()) {
        last = sjis::charLength(bytes, pos);
        pos += last;
    }
    return last == 1 && sjis::isLeadByte(static_cast<unsigned char>(bytes.back()));
}
} // namespace

QString FromSjis(std::string_view bytes)
{
    QStringDecoder decoder(kSjis, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    text.replace(QChar(kConverterSubstitute), QChar::ReplacementCharacter);
    // The converter keeps a lead byte at the very end waiting for its pair; show it rather than drop it.
    if (EndsInLoneLeadByte(bytes))
        text += QChar::ReplacementCharacter;
    return text;
}

SjisBytes ToSjis(QStringView text)
{
    SjisBytes result;
    QStringEncoder encoder(kSjis, QStringConverter::Flag::Stateless);
    qsizetype i = 0;
    while (i < text.size()) {
        // One whole code point at a time, so a surrogate pair is judged and named as one character.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = text.mid(i, length);
        const QByteArray bytes = encoder.encode(character);
        if (encoder.hasError() || bytes.isEmpty()) {
            result.bytes.clear();
            result.unencodable = character.toString();
            return result;
        }
        result.bytes.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        i += length;
    }
    return result;
}
