/*
 * Turns the settings file's bytes into a map of text values, and such a map back into bytes.
 * Reading goes line by line: a group line sets the prefix for the keys below it, and each value is
 * split at unquoted commas so that a list can be told from plain text. Writing sorts the keys into
 * groups and escapes characters that have a meaning in the format. The escaping functions and
 * their reading counterparts must change in step.
 */
#include "session/SettingsText.h"

#include <QList>
#include <QRegularExpression>

namespace {
bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A key's part as the file spells it: '/' inside a group's key as '\', and
// anything but letters, digits and "_-." as %XX or %UXXXX.
QByteArray EscapedKey(const QString &key)
{
    QByteArray out;
    // Works on UTF-16 units: a space becomes %20, U+3042 becomes %U3042, and a character beyond
    // U+FFFF becomes two %U escapes, which UnescapedKey joins again by appending both units.
    for (QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/')
            out += '\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                 c == u'_' || c == u'-' || c == u'.')
            out += char(c);
        else if (c <= 0xFF)
            out += '%' + QByteArray::number(int(c), 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(int(c), 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

// Undoes EscapedKey. A '%' without enough hex digits after it stands for itself, and reading goes
// on at the next character: "%2" stays "%2".
QString UnescapedKey(const QString &key)
{
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key[i];
        if (c == u'\\') {
            out += u'/';
        } else if (c == u'%') {
            const bool wide = i + 1 < key.size() && key[i + 1] == u'U';
            const qsizetype digits = wide ? 4 : 2;
            const qsizetype from = i + 1 + (wide ? 1 : 0);
            bool ok = from + digits <= key.size();
            const uint code = ok ? key.mid(from, digits).toUInt(&ok, 16) : 0;
            if (!ok) {
                out += c;
                continue;
            }
            out += QChar(char16_t(code));
            // Stops on the escape's last digit, since the loop steps on by itself: for "%U3042" at
            // 0, `from` is 2 and `i` becomes 5.
            i = from + digits - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// A text value as the file spells it: escapes for quotes, backslashes and
// control characters, quotes around a value with ';', ',' or '=' or with
// spaces at either end, and '@' doubled at the start.
QByteArray EscapedValue(const QString &value)
{
    // The second '@' keeps text such as "@x)" from being read as a value of another type; TextOf
    // takes it off again.
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QByteArray out;
    bool needsQuotes = false;
    bool escapeNextIfHex = false;
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=')
            needsQuotes = true;
        // The reader takes hex digits for as long as they come, so one right after a numeric
        // escape is escaped too: U+0001 and "a" give "\x1\x61", where "\x1a" would read as U+001A.
        // The flag stays set because the new escape is just as open-ended.
        if (escapeNextIfHex && IsHexDigit(c)) {
            out += "\\x" + QByteArray::number(int(c), 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (c) {
        case u'\0':
            out += "\\0";
            escapeNextIfHex = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F) {
                out += "\\x" + QByteArray::number(int(c), 16);
                escapeNextIfHex = true;
            } else {
                out += QString(qc).toUtf8();
            }
        }
    }
    // Outside quotes the reader drops spaces at the ends and starts a new part at a comma. Quotes
    // within the value are escaped by now, so only the pair added here acts as quotes.
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

// A value as written: its parts at unquoted commas, escapes undone, spaces
// outside quotes dropped at either end of a part.
QStringList UnescapedValue(const QString &value)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    bool hasText = false;
    qsizetype trimTo = 0; // the part's end after its last character inside quotes or escaped
    // Closes a part and resets the state for the next. Only spaces past `trimTo` go: `"a " , b`
    // gives "a " and "b", keeping the space inside the quotes and dropping the one before the
    // comma.
    auto endPart = [&] {
        while (part.size() > trimTo && part.back().isSpace())
            part.chop(1);
        parts << part;
        part.clear();
        hasText = false;
        trimTo = 0;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'"') {
            quoted = !quoted;
            hasText = true;
            trimTo = part.size();
            continue;
        }
        if (c == u',' && !quoted) {
            endPart();
            continue;
        }
        if (c.isSpace() && !quoted && !hasText)
            continue; // spaces before a part
        hasText = true;
        if (c != u'\\' || i + 1 == value.size()) {
            part += c;
            if (quoted)
                trimTo = part.size();
            continue;
        }
        const QChar e = value[++i];
        switch (e.unicode()) {
        case u'a':
            part += u'\a';
            break;
        case u'b':
            part += u'\b';
            break;
        case u'f':
            part += u'\f';
            break;
        case u'n':
            part += u'\n';
            break;
        case u'r':
            part += u'\r';
            break;
        case u't':
            part += u'\t';
            break;
        case u'v':
            part += u'\v';
            break;
        case u'x': {
            // The number of digits has no limit, but only the low 16 bits of the result are kept;
            // "\x" without digits gives U+0000.
            uint code = 0;
            while (i + 1 < value.size() && IsHexDigit(value[i + 1].unicode()))
                code = code * 16 + uint(QString(value[++i]).toUInt(nullptr, 16));
            part += QChar(char16_t(code));
            break;
        }
        default:
            // Octal, with as many digits as follow: "\0" is U+0000 and "\101" is "A".
            if (e >= u'0' && e <= u'7') {
                uint code = uint(e.unicode() - u'0');
                while (i + 1 < value.size() && value[i + 1] >= u'0' && value[i + 1] <= u'7')
                    code = code * 8 + uint(value[++i].unicode() - u'0');
                part += QChar(char16_t(code));
            } else {
                part += e; // \" \\ \; \, \= and the like stand for themselves
            }
        }
        trimTo = part.size();
    }
    // Runs for an empty value too, which therefore gives one empty part and reads as empty text,
    // not as a list.
    endPart();
    return parts;
}

// A value's text, or nothing where the file holds another kind of value.
std::optional<QString> TextOf(const QString &written)
{
    const QStringList parts = UnescapedValue(written);
    if (parts.size() != 1)
        return std::nullopt; // a list
    const QString &text = parts.first();
    // Must come before the next test: the text "@x)" is written as "@@x)", which also starts with
    // '@' and ends with ')'.
    if (text.startsWith(u"@@"))
        return text.mid(1);
    if (text.startsWith(u'@') && (text.endsWith(u')') || text == u"@Invalid()"))
        return std::nullopt; // a value of another type
    return text;
}
} // namespace

SettingsText ReadSettingsText(const QByteArray &bytes)
{
    SettingsText settings;
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QString group;
    const QStringList lines = QString::fromUtf8(text).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) {
                settings.unreadableLines = true;
                continue;
            }
            const QString name = line.mid(1, line.size() - 2).trimmed();
            group = name == u"General" ? QString() : UnescapedKey(name);
            continue;
        }
        // The first '=' ends the key, since EscapedKey writes one inside a key as %3D. A line
        // without '=', or with nothing before it, counts as unreadable.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) {
            settings.unreadableLines = true;
            continue;
        }
        const QString key = UnescapedKey(line.left(equals).trimmed());
        // A key given twice keeps its last value. A value of another kind still enters its key,
        // holding nothing, so it can be told from an absent key.
        settings.values[group.isEmpty() ? key : group + u'/' + key] = TextOf(line.mid(equals + 1));
    }
    return settings;
}

QByteArray WriteSettingsText(const QMap<QString, QString> &values)
{
    // Keys without a group go first, under [General], as Qt writes them.
    QMap<QString, QList<std::pair<QString, QString>>> groups;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Only the first '/' parts group from key: "a/b/c" goes under [a] as "b\c", and reading
        // puts the same name together again.
        const qsizetype slash = it.key().indexOf(u'/');
        if (slash < 0)
            groups[QString()].append({it.key(), it.value()});
        else
            groups[it.key().left(slash)].append({it.key().mid(slash + 1), it.value()});
    }
    QByteArray out;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        if (!out.isEmpty())
            out += '\n';
        out += '[' + (it.key().isEmpty() ? QByteArray("General") : EscapedKey(it.key())) + "]\n";
        for (const auto &[key, value] : it.value())
            out += EscapedKey(key) + '=' + EscapedValue(value) + '\n';
    }
    return out;
}
