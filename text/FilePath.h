#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

// A file name from a dialog or the command line as a path the core can open,
// Japanese names included. On POSIX systems these are the bytes
// QFile::encodeName gives, but for the characters FileNameFromBytes stands
// for bytes that are not UTF-8 with: those become the same bytes again.
std::filesystem::path ToPath(const QString &fileName);

// A path from the core as the text ToPath turns back into the same path.
QString FileNameOf(const std::filesystem::path &path);

#ifndef _WIN32
// A file name the system gave as bytes (the command line) as text that ToPath
// turns back into exactly those bytes. Bytes that are not UTF-8 become the
// lone surrogates U+DC80 to U+DCFF, which no decoded name holds, instead of
// U+FFFD, which would lead to another file.
QString FileNameFromBytes(const QByteArray &bytes);
#endif
