/*
 * Carries file names between Qt's text and std::filesystem::path. Windows uses wide strings both
 * ways; elsewhere runs of UTF-8 go through QFile's name coding, and each byte outside them travels
 * as one marked code unit. FileNameFromBytes writes the marks and ToPath reads them back, so both
 * must keep to the same offset and range.
 */
#include "text/FilePath.h"

#include "core/encoding/TextEncoding.h"

#include <QFile>

#include <string_view>

#ifndef _WIN32

namespace {

constexpr char16_t kFirstByteMark = 0xDC00; // + a byte from 0x80 to 0xFF

bool IsByteMark(QStringView text, qsizetype at)
{
    const char16_t unit = text[at].unicode();
    const bool paired = at > 0 && text[at - 1].isHighSurrogate();
    // U+10080 is stored as D800 DC80: without the look back, its second half would pass for byte
    // 0x80.
    return unit >= kFirstByteMark + 0x80 && unit <= kFirstByteMark + 0xFF && !paired;
}

} // namespace

QString FileNameFromBytes(const QByteArray &bytes)
{
    QString text;
    const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::size_t runStart = 0;
    const auto endRun = [&](std::size_t at) {
        if (at > runStart)
            text += QFile::decodeName(
                bytes.sliced(static_cast<qsizetype>(runStart), static_cast<qsizetype>(at - runStart)));
    };
    for (std::size_t at = 0; at < all.size();) {
        if (const std::size_t length = Utf8CharacterLength(all.substr(at)); length > 0) {
            at += length;
            continue;
        }
        // Bytes 41 FF 42 give "A", U+DCFF, "B": the run before the bad byte must be added first to
        // keep the order.
        endRun(at);
        // Where char is signed, 0xFF without the cast would count as -1 and give 0xDBFF.
        text += QChar(static_cast<char16_t>(kFirstByteMark + static_cast<unsigned char>(all[at])));
        runStart = ++at;
    }
    endRun(all.size());
    return text;
}

#endif

std::filesystem::path ToPath(const QString &fileName)
{
#ifdef _WIN32
    // Wide names reach every file, whatever the ANSI code page.
    return std::filesystem::path(fileName.toStdWString());
#else
    // The bytes the file system uses for this name.
    std::string bytes;
    qsizetype runStart = 0;
    const auto endRun = [&](qsizetype at) {
        if (at > runStart)
            bytes += QFile::encodeName(fileName.sliced(runStart, at - runStart)).toStdString();
    };
    for (qsizetype at = 0; at < fileName.size(); ++at) {
        if (!IsByteMark(fileName, at))
            continue;
        endRun(at);
        bytes += static_cast<char>(fileName[at].unicode() - kFirstByteMark);
        runStart = at + 1;
    }
    // No mark follows the last run, so it is added here.
    endRun(fileName.size());
    return std::filesystem::path(std::move(bytes));
#endif
}

QString FileNameOf(const std::filesystem::path &path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return FileNameFromBytes(QByteArray::fromStdString(path.native()));
#endif
}
