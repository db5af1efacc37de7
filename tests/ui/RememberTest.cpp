// What the window remembers between runs: the recent word lists with their
// pages, and the start settings only when the user stores them.
#include "EditLoop.h"
#include "WindowControls.h"

#include "session/RememberedSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// Looks through the work menu at the time of the call, so it can be called again once an entry has
// been dropped. Entries without a submenu are passed over, and null comes back when no submenu
// bears the caption.
QMenu *RecentListsMenu(const MainWindowControls &controls)
{
    for (QAction *item : controls.workMenu->actions())
        if (item->menu() && WithoutAccessKey(item->text()) == u"最近使った単語帳"_s)
            return item->menu();
    return nullptr;
}

// `caption` is given without its access key, and the first entry that matches is returned, or null
// when there is none.
QAction *WorkItem(const MainWindowControls &controls, const QString &caption)
{
    for (QAction *item : controls.workMenu->actions())
        if (WithoutAccessKey(item->text()) == caption)
            return item;
    return nullptr;
}
} // namespace

// Each test plays a restart by letting one MainWindow go out of scope and building the next on the
// same settings path. That path lies in the test's own temporary folder, so the windows share
// nothing but what the file holds, and no test sees another's settings.
class RememberTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // After a restart, one menu choice and Ctrl+S write the last page again.
    void aRecentListComesBackWithItsPage()
    {
        QTemporaryDir config;
        const QString settings = config.filePath(u"quolma.ini"_s);
        EditLoop loop(kThreeEntries);
        {
            // The inner block destroys this window before the second one is built, so whatever the
            // second knows must have come from the settings file.
            MainWindow first(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
            loop.dialogs.chooseFile(loop.wordList);
            first.openWordList();
            loop.dialogs.chooseFile(loop.page);
            first.writePage();
        }
        // The list grows from three entries to four between the runs. The count of 4 checked below
        // therefore shows that the file was read again, not that an old state was brought back.
        loop.folder.write(u"words.txt"_s, SjisWordList(kFourEntries));

        MainWindow second(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
        second.show();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        const MainWindowControls controls(second);
        QMenu *recent = RecentListsMenu(controls);
        QVERIFY(recent);
        QCOMPARE(recent->actions().size(), 1);
        QCOMPARE(recent->actions().first()->text(), u"&1 "_s + QDir::toNativeSeparators(loop.wordList));
        // No list is loaded yet, so there is no page to overwrite. The same check turns true after
        // the recent entry is chosen, without any file dialog: the page's path came back together
        // with the list.
        QVERIFY(!controls.overwritePage->isEnabled());

        recent->actions().first()->trigger();
        QCOMPARE(controls.status(), u"4語 読み込みました"_s);
        QVERIFY(controls.overwritePage->isEnabled());
        // The keys go to a text field, so the shortcut has to work while the user is editing a
        // tag.
        QTest::keySequence(controls.headwordTag, QKeySequence(Qt::CTRL | Qt::Key_S));
        QVERIFY(ReadBytes(loop.page).contains(Sjis(u"【犬】"_s)));
    }

    void theNewestComesFirstAndAGoneListIsNamedAndDropped()
    {
        QTemporaryDir config;
        const QString settings = config.filePath(u"quolma.ini"_s);
        WordListFolder folder;
        QStringList lists;
        // Ten lists are more than the menu keeps, so the oldest have to give way.
        for (int i = 0; i < 10; ++i)
            lists << folder.write(u"list%1.txt"_s.arg(i), SjisWordList(u"*あ#亜\n"_s));
        {
            MainWindow first(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
            DialogCatcher dialogs;
            for (const QString &list : lists) {
                dialogs.chooseFile(list);
                first.openWordList();
            }
        }
        // The file goes while no window is open. The next window still lists it first, and its
        // absence only shows when the entry is chosen.
        QVERIFY(QFile::remove(lists[9]));

        MainWindow second(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
        const MainWindowControls controls(second);
        QMenu *recent = RecentListsMenu(controls);
        QCOMPARE(recent->actions().size(), int(RememberedSettings::kMostRecentLists));
        QVERIFY(recent->actions().first()->text().endsWith(u"list9.txt"_s));
        // list0 to list9 were opened in that order, so entry 1 is list9 and entry 8 is list2;
        // list0 and list1 have fallen out.
        QVERIFY(recent->actions().last()->text().startsWith(u"&8 "_s));
        QVERIFY(recent->actions().last()->text().endsWith(u"list2.txt"_s));

        recent->actions().first()->trigger();
        QCOMPARE(controls.message(), u"見つかりません: list9.txt"_s);
        QCOMPARE(controls.status(), u"ファイルを読み込んでください"_s);
        // Only the missing list leaves the menu, and the rest move up: list8 goes from number 2 to
        // number 1. The menu is looked up afresh for these checks, so they don't depend on the
        // earlier pointer.
        QCOMPARE(RecentListsMenu(controls)->actions().size(), int(RememberedSettings::kMostRecentLists) - 1);
        QVERIFY(RecentListsMenu(controls)->actions().first()->text().startsWith(u"&1 "_s));
        QVERIFY(RecentListsMenu(controls)->actions().first()->text().endsWith(u"list8.txt"_s));
    }

    // The tags stay the described ones at every start until the user stores others.
    void startSettingsOnlyWhenStored()
    {
        QTemporaryDir config;
        const QString settings = config.filePath(u"quolma.ini"_s);
        {
            MainWindow first(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
            // Changed but not stored: the next window must not show this tag.
            MainWindowControls(first).headwordTag->setText(u"<B>"_s);
        }
        {
            MainWindow second(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
            const MainWindowControls controls(second);
            QCOMPARE(controls.headwordTag->text(), u"【"_s);
            controls.headwordTag->setText(u"<B>"_s);
            controls.omitReadings->setChecked(true);
            controls.title->setText(u"用語集"_s);
            PageEncodingChoice(controls, u"UTF-8"_s)->trigger();
            WorkItem(controls, u"いまの設定を既定にする"_s)->trigger();
        }
        {
            // The stored values must arrive both in the controls and in the session, since a field
            // could show a value that the session does not use. That is why title, tag and
            // encoding are each checked twice.
            MainWindow third(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
            const MainWindowControls controls(third);
            QCOMPARE(controls.headwordTag->text(), u"<B>"_s);
            QVERIFY(controls.omitReadings->isChecked());
            QCOMPARE(controls.title->text(), u"用語集"_s);
            QCOMPARE(third.session().pageChoices().title, "用語集");
            QVERIFY(PageEncodingChoice(controls, u"UTF-8"_s)->isChecked());
            QCOMPARE(third.session().tags().headwordOpen, u"<B>"_s);
            QCOMPARE(third.session().pageEncodingChoice(), TextEncoding::Utf8);
            // Going back to the described settings changes the open window at once and also undoes
            // what was stored, which the fourth window checks.
            WorkItem(controls, u"既定の設定に戻す"_s)->trigger();
            QCOMPARE(controls.headwordTag->text(), u"【"_s);
            QCOMPARE(controls.title->text(), QString());
            QVERIFY(PageEncodingChoice(controls, u"単語帳と同じ"_s)->isChecked());
        }
        MainWindow fourth(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
        QCOMPARE(MainWindowControls(fourth).headwordTag->text(), u"【"_s);
        QVERIFY(!MainWindowControls(fourth).omitReadings->isChecked());
    }

    void aBrokenSettingsFileStartsAsDescribed_data()
    {
        QTest::addColumn<QByteArray>("content"); // "-": no file; "folder", "pipe": one in its place
        // Whether the window reports the settings file in its status message at the start.
        QTest::addColumn<bool>("saysSo");
        // A complete, valid file. The truncated row and the nonsense row are made from it by
        // damaging one spot.
        const QByteArray stored =
            "[start]\nreadingOpen=<I>\nreadingClose=</I>\nheadwordOpen=<B>\n"
            "headwordClose=</B>\nomitReadings=true\nnoEntryLimit=false\npageEncoding=UTF-8\n";
        // A file that is missing or empty counts as a first start, not as a failure, so nothing is
        // reported.
        QTest::newRow("missing") << QByteArray("-") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The first 40 bytes are 8 for the section line, 16 for the readingOpen line and 16 of the
        // next, so the text breaks off at readingClose=</I, within a value.
        QTest::newRow("truncated") << stored.left(40) << true;
        // The length is given because the data begins with a zero byte, where a plain C string
        // would end.
        QTest::newRow("binary junk") << QByteArray("\x00\xFF\x89PNG\r\n\x1A\n\x01[\x02=\xFE", 16) << true;
        // Only omitReadings holds "=true", so one value is bad and the others stay valid. The test
        // still expects the described tags, not <I> and <B>: one bad value means that none of the
        // file is used.
        QTest::newRow("nonsense values") << QByteArray(stored).replace("=true", "=maybe") << true;
        QTest::newRow("a folder in its place, unreadable and unwritable") << QByteArray("folder") << true;
        // Opening a pipe for reading normally waits for a writer, so this row would hang if the
        // window simply opened whatever bears the name.
        QTest::newRow("a named pipe in its place") << QByteArray("pipe") << true;
    }
    void aBrokenSettingsFileStartsAsDescribed()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, saysSo);
        QTemporaryDir config;
        const QString settings = config.filePath(u"quolma.ini"_s);
        if (content == "folder") {
            QVERIFY(QDir(config.path()).mkdir(u"quolma.ini"_s));
        } else if (content == "pipe") {
#ifdef Q_OS_WIN
            QSKIP("Windows has no named pipes among files");
#else
            QCOMPARE(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
#endif
        } else if (content != "-") {
            // The file object ends with this block, which closes it and puts the content on disk
            // before the window reads it.
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Made before the window, so that a message box raised while the window is being built is
        // counted too.
        DialogCatcher dialogs;

        MainWindow form(nullptr, MainWindow::OtherWindows::WithThisOne, settings);

        const MainWindowControls controls(form);
        QCOMPARE(dialogs.messageBoxes.size(), 0);
        QCOMPARE(controls.readingTag->text(), u"<FONT COLOR=\"red\"><B>"_s);
        QCOMPARE(controls.headwordTag->text(), u"【"_s);
        QVERIFY(!controls.omitReadings->isChecked());
        QVERIFY(PageEncodingChoice(controls, u"単語帳と同じ"_s)->isChecked());
        QCOMPARE(controls.message().isEmpty(), !saysSo);
        QCOMPARE(controls.status(), u"ファイルを読み込んでください"_s);

        // Storing where nothing can be stored says so, and the window goes on as it was.
        WorkItem(controls, u"いまの設定を既定にする"_s)->trigger();
        // A damaged ordinary file can still be replaced, so storing succeeds there. Only a folder
        // or a pipe in its place prevents it.
        const bool storable = content != "folder" && content != "pipe";
        QCOMPARE(controls.message(),
                 storable ? u"いまの設定を次からの既定にしました"_s : u"設定を保存できませんでした"_s);
        QCOMPARE(dialogs.messageBoxes.size(), 0);

        // A load remembers the list among the recent ones, and says so when that cannot be stored.
        WordListFolder lists;
        dialogs.chooseFile(lists.write(u"words.txt"_s, SjisWordList(kThreeEntries)));
        form.openWordList();
        QCOMPARE(controls.status(), u"3語 読み込みました"_s);
        // When storing works, the load also clears the message left by the command before it; when
        // it fails, the list is loaded all the same.
        QCOMPARE(controls.message(), storable ? QString() : u"設定を保存できませんでした"_s);
        QCOMPARE(dialogs.messageBoxes.size(), 0);
    }
};

QTEST_MAIN(RememberTest)
#include "RememberTest.moc"
