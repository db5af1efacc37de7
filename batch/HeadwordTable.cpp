/*
 * Builds the tab-separated table in one string, with AppendField converting each field to UTF-8
 * and escaping it.
 */
#include "batch/HeadwordTable.h"

#include "core/encoding/TextCrossing.h"

namespace {
void AppendField(std::string &table, std::string_view bytes, TextEncoding encoding)
{
    // Conversion must come before escaping: in Shift_JIS the second byte of a character can be
    // 0x5C, the backslash, while in UTF-8 a backslash byte is always a real backslash.
    for (char c : ListBytesToUtf8(bytes, encoding)) {
        if (c == '\\')
            table += "\\\\";
        else if (c == '\t')
            table += "\\t";
        else
            table += c;
    }
}
} // namespace

std::string HeadwordTable(const WordList &list)
{
    const TextEncoding encoding = list.bytesEncoding();
    std::string table;
    std::size_t number = 0;
    for (const Entry &entry : list.entries()) {
        table += std::to_string(++number);
        for (std::string_view field : {entry.reading, entry.headword, entry.partOfSpeech, entry.sortKey}) {
            table += '\t';
            AppendField(table, field, encoding);
        }
        table += '\n';
    }
    return table;
}
