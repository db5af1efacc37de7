#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when a word-list file has changed on disk and then stayed quiet for a
// moment, so that an editor's burst of writes makes one update. It follows
// editors that save in place and editors that write a new file and rename it
// over the old one: the file's folder is watched too, and the file is watched
// again whenever it reappears. It asks the system to report changes; it never
// polls.
class WordListWatcher : public QObject {
    Q_OBJECT
  public:
    // How long the file must stay quiet before `changed` is sent.
    static constexpr int kQuietMilliseconds = 300;

    explicit WordListWatcher(QObject *parent = nullptr);

    // Watches `fileName` instead of what was watched before.
    void watch(const QString &fileName);
    // Watches nothing, and forgets a change not yet reported.
    void stop();

    // The file watched, or nothing.
    const QString &fileName() const { return fileName_; }

  Q_SIGNALS:
    // The file changed and has been quiet since.
    void changed();

  private:
    void fileChanged();
    void folderChanged();
    // Watches the file that now stands under the name: a rename over it
    // leaves the system watching the old, replaced file.
    void watchFileAgain();

    QFileSystemWatcher system_;
    QTimer quiet_;
    QString fileName_;
};
