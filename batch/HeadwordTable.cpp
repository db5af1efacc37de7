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

QByteArray HeadwordTable(std::span<const TJisho> entries)
{
    QString table;
    int number = 0;
    for (const TJisho &entry : entries) {
        table += QString::number(++number) + u'\t' + Field(entry.Yomi[0]) + u'\t' + Field(entry.MidashiGo) +
                 u'\t' + Field(entry.Hinshi) + u'\t' + Field(entry.Yomi[2]) + u'\n';
    }
    return table.toUtf8();
}
