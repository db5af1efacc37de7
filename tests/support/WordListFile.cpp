/*
 * Puts word lists on disk for tests and encodes their text as Shift_JIS. Both ways of writing
 * resolve the name through path(), and replace() builds on write(). A failure ends the program
 * through qFatal, so callers need no check.
 */
#include "WordListFile.h"

#include "text/SjisText.h"

#include <QFile>

#include <filesystem>
#include <system_error>

QString WordListFolder::write(const QString &name, const QByteArray &bytes)
{
    const QString fileName = path(name);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file %s", qPrintable(fileName));
    return fileName;
}

QString WordListFolder::replace(const QString &name, const QByteArray &bytes)
{
    const QString fileName = path(name);
    // The file is closed when write() returns, so the rename moves complete content.
    const QString newFile = write(name + QStringLiteral(".new"), bytes);
    std::error_code failure;
    std::filesystem::rename(newFile.toStdU16String(), fileName.toStdU16String(), failure);
    if (failure)
        qFatal("cannot rename the test file over %s", qPrintable(fileName));
    return fileName;
}

QString WordListFolder::path(const QString &name) const
{
    return dir_.filePath(name);
}

QByteArray SjisWordList(const QString &text)
{
    QString lines = text;
    // `text` must hold bare LF: a CR LF would become CR CR LF.
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const SjisBytes sjis = ToSjis(lines);
    if (!sjis.ok())
        qFatal("Shift_JIS cannot hold %s", qPrintable(sjis.unencodable));
    return QByteArray::fromStdString(sjis.bytes);
}
