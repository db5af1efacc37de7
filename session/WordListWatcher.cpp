#include "session/WordListWatcher.h"

#include <QFileInfo>

WordListWatcher::WordListWatcher(QObject *parent) : QObject(parent)
{
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        watchFileAgain();
        Q_EMIT changed();
    });
    connect(&system_, &QFileSystemWatcher::fileChanged, this, &WordListWatcher::fileChanged);
    connect(&system_, &QFileSystemWatcher::directoryChanged, this, &WordListWatcher::folderChanged);
}

void WordListWatcher::watch(const QString &fileName)
{
    stop();
    fileName_ = QFileInfo(fileName).absoluteFilePath();
    system_.addPath(QFileInfo(fileName_).absolutePath());
    system_.addPath(fileName_);
}

void WordListWatcher::stop()
{
    quiet_.stop();
    if (!system_.files().isEmpty())
        system_.removePaths(system_.files());
    if (!system_.directories().isEmpty())
        system_.removePaths(system_.directories());
    fileName_.clear();
}

void WordListWatcher::fileChanged()
{
    quiet_.start(); // again from the start at every change of a burst
}

void WordListWatcher::folderChanged()
{
    // Other files come and go in the folder, the page among them; only the
    // word list's coming back counts. While it is watched, its own changes
    // arrive as changes of the file.
    if (system_.files().contains(fileName_) || !QFileInfo::exists(fileName_))
        return;
    system_.addPath(fileName_);
    quiet_.start();
}

void WordListWatcher::watchFileAgain()
{
    system_.removePath(fileName_);
    if (QFileInfo::exists(fileName_))
        system_.addPath(fileName_);
}
