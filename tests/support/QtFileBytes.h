#pragma once

// The whole-file read of the tests that work with Qt's byte arrays: the
// tests of the windows and of their session.

#include <QByteArray>
#include <QFile>
#include <QString>

// The file's whole content, or "(missing)" when it cannot be read, so that a
// comparison with any expected content, an empty one included, fails then.
inline QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}
