#include "text/SjisText.h"

#include "core/encoding/ShiftJis.h"
#include "core/encoding/ShiftJisCodes.h"

#include <QList>

#include <deque>
#include <memory>
#include <vector>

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
