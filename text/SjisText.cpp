#include "text/SjisText.h"

#include "core/ShiftJis.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <deque>
#include <memory>
#include <vector>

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
        last = sjis::CharLength(bytes, pos);
        pos += last;
    }
    return last == 1 && sjis::IsLeadByte(static_cast<unsigned char>(bytes.back()));
}

// Where the JIS X 0208 mapping that Linux and macOS input methods follow and
// the Windows table disagree, Shift_JIS still has the character: Qt's converter
// knows only the Windows side (U+FF5E for 81 60, and so on), so the other
// side is written here. Decoding keeps the Windows side, so bytes round-trip.
struct JisOnlyCharacter {
    char16_t character;
    char bytes[2];
};
constexpr JisOnlyCharacter kJisOnlyCharacters[] = {
    {u'\u301C', {'\x81', '\x60'}}, // WAVE DASH
    {u'\u2016', {'\x81', '\x61'}}, // DOUBLE VERTICAL LINE
    {u'\u2212', {'\x81', '\x7C'}}, // MINUS SIGN
    {u'\u00A2', {'\x81', '\x91'}}, // CENT SIGN
    {u'\u00A3', {'\x81', '\x92'}}, // POUND SIGN
    {u'\u00AC', {'\x81', '\xCA'}}, // NOT SIGN
    {u'\u2014', {'\x81', '\x5C'}}, // EM DASH
};

const JisOnlyCharacter *FindJisOnly(QStringView character)
{
    if (character.size() != 1)
        return nullptr;
    for (const JisOnlyCharacter &entry : kJisOnlyCharacters)
        if (character.front().unicode() == entry.character)
            return &entry;
    return nullptr;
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
        if (const JisOnlyCharacter *jis = FindJisOnly(character)) {
            result.bytes.append(jis->bytes, 2);
            i += length;
            continue;
        }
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

QString UnwritableTagMessage(const QString &tagName, const QString &character)
{
    const QString codePoint =
        QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("%1に Shift_JIS で書けない文字「%2」(U+%3) があります。\n"
                          "HTMLファイルは出力しませんでした。")
        .arg(tagName, character, codePoint);
}

QString FromListBytes(std::string_view bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::ShiftJis)
        return FromSjis(bytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

SjisBytes ToPageBytes(QStringView text, TextEncoding encoding)
{
    if (encoding == TextEncoding::ShiftJis)
        return ToSjis(text);
    const QByteArray utf8 = text.toUtf8();
    return {std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())), {}};
}

namespace {
QString CodePointOf(const QString &character)
{
    return QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0');
}

// The bytes a converted list's entries view.
struct ConvertedBytes {
    std::deque<std::string> texts;
};
} // namespace

UnwritableCharacter::UnwritableCharacter(const QString &character)
    : std::runtime_error(QStringLiteral("単語帳に Shift_JIS で書けない文字「%1」(U+%2) があります。\n"
                                        "HTMLファイルは出力しませんでした。")
                             .arg(character, CodePointOf(character))
                             .toStdString())
{
}

WordList ConvertWordList(const WordList &list, TextEncoding encoding)
{
    if (list.bytesEncoding() == encoding)
        return list;
    const auto bytes = std::make_shared<ConvertedBytes>();
    const auto convert = [&](std::string_view field) -> std::string_view {
        const QString text = FromListBytes(field, list.bytesEncoding());
        SjisBytes converted = ToPageBytes(text, encoding);
        if (!converted.ok())
            throw UnwritableCharacter(converted.unencodable);
        return bytes->texts.emplace_back(std::move(converted.bytes));
    };
    std::vector<Entry> entries;
    std::vector<std::string_view> order;
    for (const Entry &e : list.entries()) {
        // The page shows no sort key, so none is carried over.
        entries.push_back(
            {convert(e.reading), {}, convert(e.headword), convert(e.partOfSpeech), convert(e.body)});
        order.push_back({}); // equal keys: the list's order stays as it is
    }
    return WordList(std::move(entries), std::move(order), bytes, list.source(),
                    {list.notices().begin(), list.notices().end()}, encoding);
}

QString TagName(std::string TagSettings::*field)
{
    if (field == &TagSettings::readingOpen)
        return QStringLiteral("読みのタグ");
    if (field == &TagSettings::readingClose)
        return QStringLiteral("読みの閉じタグ");
    if (field == &TagSettings::headwordOpen)
        return QStringLiteral("見出し語のタグ");
    return QStringLiteral("見出し語の閉じタグ");
}
