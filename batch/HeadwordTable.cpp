#include "batch/HeadwordTable.h"

#include "text/SjisText.h"

namespace {
QString Field(std::string_view bytes)
{
    QString text = FromSjis(bytes);
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\t', QStringLiteral("\\t"));
    return text;
}
} // namespace

QByteArray HeadwordTable(const WordList &list)
{
    QString table;
    int number = 0;
    for (const Entry &entry : list.entries()) {
        table += QString::number(++number) + u'\t' + Field(entry.reading) + u'\t' + Field(entry.headword) +
                 u'\t' + Field(entry.partOfSpeech) + u'\t' + Field(entry.sortKey) + u'\n';
    }
    return table.toUtf8();
}
