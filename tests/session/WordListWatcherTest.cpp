// The watch behind 自動更新: each way an editor saves tells of a change once
// the saves have settled, and again at the next save, whatever became of the
// file that was watched first.
#include "WordListFile.h"

#include "session/WordListWatcher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The quiet wait and the system's report, with room to spare.
constexpr int kReported = 3000;

enum class Save {
    InPlace,
    RenamedOver,
    RenamedOverAnOpenFile, // the replaced file lives on while something holds it open
};
} // namespace

Q_DECLARE_METATYPE(Save)

class WordListWatcherTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void eachSaveIsReportedOnce_data()
    {
        QTest::addColumn<Save>("save");
        QTest::newRow("written in place") << Save::InPlace;
        QTest::newRow("renamed over the old file") << Save::RenamedOver;
        QTest::newRow("renamed over a file still open") << Save::RenamedOverAnOpenFile;
    }
    void eachSaveIsReportedOnce()
    {
        QFETCH(Save, save);
#ifdef Q_OS_WIN
        if (save == Save::RenamedOverAnOpenFile)
            QSKIP("Windows lets nothing rename over a file another program holds open");
#endif
        WordListFolder folder;
        const QString list = folder.write(u"words.txt"_s, "*a\n");
        WordListWatcher watcher;
        QSignalSpy changes(&watcher, &WordListWatcher::changed);
        watcher.watch(list);
        std::vector<std::unique_ptr<QFile>> held;

        // Twice: the watch outlives the file an editor renamed its new file over.
        for (int round = 1; round <= 2; ++round) {
            if (save == Save::RenamedOverAnOpenFile) {
                held.push_back(std::make_unique<QFile>(list));
                QVERIFY(held.back()->open(QIODevice::ReadOnly));
            }
            // A burst of writes, as an editor makes, is one change.
            for (int write = 0; write < 3; ++write) {
                const QByteArray text = "*a\n*b" + QByteArray::number(round * 10 + write) + '\n';
                if (save == Save::InPlace)
                    folder.write(u"words.txt"_s, text);
                else
                    folder.replace(u"words.txt"_s, text);
            }
            QTRY_COMPARE_WITH_TIMEOUT(changes.count(), round, kReported);
            QTest::qWait(WordListWatcher::kQuietMilliseconds * 2);
            QCOMPARE(changes.count(), round);
        }
        QCOMPARE(watcher.fileName(), list);
    }

    void otherFilesOfTheFolderAndAStoppedWatchTellNothing()
    {
        WordListFolder folder;
        const QString list = folder.write(u"words.txt"_s, "*a\n");
        WordListWatcher watcher;
        QSignalSpy changes(&watcher, &WordListWatcher::changed);
        watcher.watch(list);

        folder.write(u"page.html"_s, "<html>");
        folder.replace(u"other.txt"_s, "*b\n");
        QTest::qWait(WordListWatcher::kQuietMilliseconds * 3);
        QCOMPARE(changes.count(), 0);

        folder.write(u"words.txt"_s, "*a\n*b\n");
        watcher.stop(); // before the quiet wait ends
        QTest::qWait(WordListWatcher::kQuietMilliseconds * 3);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(watcher.fileName(), QString());
    }
};

QTEST_MAIN(WordListWatcherTest)
#include "WordListWatcherTest.moc"
