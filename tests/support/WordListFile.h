#pragma once

#include "QtFileBytes.h" // ReadBytes, for the checks of what a test wrote

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A folder of word-list files for one test, removed afterwards.
class WordListFolder {
  public:
    // Writes `bytes` (Shift_JIS, as the file holds them) to `name` and returns its full path.
    QString write(const QString &name, const QByteArray &bytes);

    // Writes `bytes` to a new file and renames it over `name`, as editors that
    // save safely do; returns the full path.
    QString replace(const QString &name, const QByteArray &bytes);

    // The full path of `name` in the folder, whether or not the file exists.
    QString path(const QString &name) const;

  private:
    QTemporaryDir dir_;
};

// A word list as the user writes it, in Shift_JIS with CR LF line ends.
QByteArray SjisWordList(const QString &text);
