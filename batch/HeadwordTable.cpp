#include "batch/HeadwordTable.h"

#include "text/SjisText.h"

namespace {
QString Field(std::string_view bytes, TextEncoding encoding)
{
    QString text = FromListBytes(bytes, encoding);
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\t', QStringLiteral("\\t"));
    return text;
}
} // namespace

QByteArray HeadwordTable(const WordList &list)
{
    const TextEncoding encoding = list.bytesEncoding();
    QString table;
    int number = 0;
    for (const Entry &entry : list.entries()) {
        table += QString::number(++number) + u'\t' + Field(entry.reading, encoding) + u'\t' +
                 Field(entry.headword, encoding) + u'\t' + Field(entry.partOfSpeech, encoding) + u'\t' +
                 Field(entry.sortKey, encoding) + u'\n';
    }
    return table.toUtf8();
}
