// The quick round after an edit: 再読み込み (F5) and 上書き出力 (Ctrl+S), and
// the shortcuts of the other commands.
#include "EditLoop.h"
#include "WindowControls.h"

#include "core/FileError.h"
#include "core/words/ReasonText.h"
#include "ui/HeadwordListWindow.h"
#include "ui/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

// The window the keys are typed in.
enum class Window { Main, List, Preview };
// Lets QVariant carry a Window, as the data columns of that type need. The macro has to stand at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Window)

namespace {
// Shows the list window or the preview, as their commands do, and returns it.
QWidget *ShowWindow(MainWindow &form, Window window)
{
    // Anything but List gives the preview, so callers must not pass Window::Main; the tests handle
    // the main window themselves.
    if (window == Window::List) {
        form.showList();
        return form.listWindow();
    }
    form.showPreview();
    return form.previewWindow();
}

QString ApplicationTitle()
{
    // The title expected on boxes that have none of their own. Only the last suffix is cut off:
    // "a.b.exe" gives "a.b".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// Turns the file `fileName` into a folder of that name.
void MakeFolderOf(const QString &fileName)
{
    // The file has to go first, as a folder cannot be made under a name in use. A failing QVERIFY
    // records the failure but returns only from this helper, not from the calling test.
    QVERIFY(QFile::remove(fileName));
    QVERIFY(QDir().mkdir(fileName));
}
} // namespace

// Each test has an EditLoop of its own, with a fresh word list, page path and main window. Files
// are changed on disk behind the program's back, and then the shortcuts are pressed as a user
// would.
class ReloadAndOverwriteTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void reloadShowsTheEditedListAtOnceInTheOpenList()
    {
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        loop.form.showList();
        QHeaderView *titleRow = loop.form.listWindow()->grid()->horizontalHeader();
        // A width the program did not choose, so finding 120 again after F5 shows that the reload
        // left the columns alone.
        titleRow->resizeSection(1, 120); // as the user drags the border

        loop.folder.write(u"words.txt"_s, SjisWordList(kFourEntries));
        loop.press(Qt::Key_F5);

        const MainWindowControls controls(loop.form);
        QCOMPARE(controls.status(), u"4語 読み込みました"_s);
        // 犬 is the entry added on disk; it takes its place between 愛 and 傘 and is not appended at
        // the end.
        QCOMPARE(loop.listedHeadwords(), (QStringList{u"愛"_s, u"犬"_s, u"傘"_s, u"学校"_s}));
        QCOMPARE(titleRow->sectionSize(1), 120);
        QCOMPARE(loop.dialogs.fileDialogs.size(), 0);
        QCOMPARE(loop.dialogs.messageBoxes.size(), 0);
    }

    void failedReloadKeepsEverything_data()
    {
        QTest::addColumn<bool>("madeAFolder");
        QTest::addColumn<QString>("reason");
        // The expected text is taken from ReasonText, so a reworded reason does not break these
        // rows.
        QTest::newRow("word list removed") << false << QString::fromUtf8(ReasonText(Reason::FileNotFound));
        QTest::newRow("word list made a folder") << true << QString::fromUtf8(ReasonText(Reason::IsFolder));
    }
    void failedReloadKeepsEverything()
    {
        QFETCH(bool, madeAFolder);
        QFETCH(QString, reason);
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        loop.form.showList();
        const MainWindowControls controls(loop.form);

        if (madeAFolder)
            MakeFolderOf(loop.wordList);
        else
            QVERIFY(QFile::remove(loop.wordList));
        loop.press(Qt::Key_F5);

        QCOMPARE(loop.dialogs.messageBoxes.size(), 1); // as the open command tells it
        const DialogCatcher::MessageBox box = loop.dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, ApplicationTitle());
        QVERIFY2(box.text.startsWith(reason), qPrintable(box.text));
        // Still the count of the earlier load: the failure is told by the box and does not replace
        // the status.
        QCOMPARE(controls.status(), u"3語 読み込みました"_s);
        QCOMPARE(loop.form.loadedList()->size(), 3u);
        QCOMPARE(loop.listedHeadwords(), (QStringList{u"愛"_s, u"傘"_s, u"学校"_s}));
        // Reload stays available, so that the user can put the file right and press F5 again.
        QVERIFY(controls.reload->isEnabled());
        QVERIFY(controls.showList->isEnabled());
    }

    void overwriteWritesTheEditedListToTheSamePage_data()
    {
        QTest::addColumn<QString>("pageEncoding"); // the choice in 出力の文字コード
        QTest::newRow("as the word list") << u"単語帳と同じ"_s;
        QTest::newRow("UTF-8 chosen") << u"UTF-8"_s;
    }
    void overwriteWritesTheEditedListToTheSamePage()
    {
        QFETCH(QString, pageEncoding);
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        loop.writeThroughTheDialog();
        const MainWindowControls controls(loop.form);

        loop.folder.write(u"words.txt"_s, SjisWordList(kFourEntries));
        loop.press(Qt::Key_F5);
        controls.headwordTag->setText(u"《"_s); // the tags as they stand now
        PageEncodingChoice(controls, pageEncoding)->trigger();
        loop.press(QKeySequence(Qt::CTRL | Qt::Key_S));

        QCOMPARE(loop.dialogs.fileDialogs.size(), 0);
        QCOMPARE(loop.dialogs.messageBoxes.size(), 0);
        QCOMPARE(controls.message(), u"出力しました: page.html"_s);
        const QByteArray written = ReadBytes(loop.page);
        const QByteArray headword = u"《犬】"_s.toUtf8();
        // Both changes show in this one headword: 犬 is only in the edited list, and 《 is the tag
        // typed after the reload, with the closing 】 unchanged. The list is Shift_JIS, so "単語帳と同じ"
        // is looked for in Shift_JIS bytes and the other row in UTF-8 bytes.
        QVERIFY(written.contains(pageEncoding == u"UTF-8"_s ? headword : Sjis(u"《犬】"_s)));
        // Byte for byte the page the HTML command writes now.
        loop.dialogs.chooseFile(loop.folder.path(u"fresh.html"_s));
        loop.form.writePage();
        // `written` was read before this second write, and the fresh page goes to another file, so
        // the two are independent results.
        QCOMPARE(written, ReadBytes(loop.folder.path(u"fresh.html"_s)));
    }

    void failedOverwriteShowsItsBox_data()
    {
        // `failure` picks how the overwrite is spoiled. An empty `boxTitle` stands for the
        // application's title, and an empty `boxStart` fits any text.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<QString>("boxStart");
        QTest::newRow("page made a folder") << u"folder"_s << QString() << QString();
        QTest::newRow("page now a link to the word list")
            << u"link"_s << QString() << QString::fromUtf8(ReasonText(Reason::SameAsWordList));
        QTest::newRow("tag Shift_JIS cannot hold") << u"tag"_s << u"ｴﾗｰ"_s << u"見出し語のタグに"_s;
    }
    void failedOverwriteShowsItsBox()
    {
        QFETCH(QString, failure);
        QFETCH(QString, boxTitle);
        QFETCH(QString, boxStart);
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        loop.writeThroughTheDialog();
        const MainWindowControls controls(loop.form);
        // One successful overwrite first, so that a success message stands in the status bar for
        // the failure to clear.
        loop.press(QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(controls.message(), u"出力しました: page.html"_s);

        if (failure == u"folder"_s) {
            MakeFolderOf(loop.page);
        } else if (failure == u"link"_s) {
#ifdef Q_OS_WIN
            QSKIP("QFile::link makes a shortcut file on Windows, not a link the system follows");
#endif
            QVERIFY(QFile::remove(loop.page));
            // The page's path now leads to the word list itself, so writing through it would
            // destroy the list.
            QVERIFY(QFile::link(loop.wordList, loop.page));
        } else {
            // No page encoding was chosen, so the page follows the Shift_JIS list, which has no
            // way to write this character.
            controls.headwordTag->setText(u"☃"_s);
        }
        // isFile() follows links: in the link row these are the word list's bytes, and the
        // comparison at the end proves that the list was not overwritten. In the tag row they are
        // the page's earlier bytes. A folder has none, so that row leaves `before` empty and skips
        // the comparison.
        const QByteArray before = QFileInfo(loop.page).isFile() ? ReadBytes(loop.page) : QByteArray();
        loop.press(QKeySequence(Qt::CTRL | Qt::Key_S));

        QCOMPARE(loop.dialogs.fileDialogs.size(), 0);
        QCOMPARE(loop.dialogs.messageBoxes.size(), 1);
        const DialogCatcher::MessageBox box = loop.dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, boxTitle.isEmpty() ? ApplicationTitle() : boxTitle);
        QVERIFY2(box.text.startsWith(boxStart), qPrintable(box.text));
        // The box names the page, except in the tag row, where the fault lies in the tag and not
        // in the file.
        QVERIFY2(box.text.contains(u"page.html"_s) || failure == u"tag"_s, qPrintable(box.text));
        QCOMPARE(controls.message(), QString()); // the earlier success no longer stands
        if (!before.isEmpty())
            QCOMPARE(ReadBytes(loop.page), before);
    }

    void bothAreGreyedUntilTheirFirstSuccess()
    {
        EditLoop loop(kThreeEntries);
        const MainWindowControls controls(loop.form);
        // The keys alone would show little, since a disabled action ignores its shortcut. The
        // direct calls check that the methods themselves also do nothing before their first
        // success.
        const auto pressBoth = [&] {
            loop.press(Qt::Key_F5);
            loop.press(QKeySequence(Qt::CTRL | Qt::Key_S));
            loop.form.reloadWordList();
            loop.form.overwritePage();
        };
        QVERIFY(!controls.reload->isEnabled());
        QVERIFY(!controls.overwritePage->isEnabled());
        pressBoth();
        QCOMPARE(loop.dialogs.fileDialogs.size(), 0);
        QCOMPARE(loop.dialogs.messageBoxes.size(), 0);
        QVERIFY(!QFileInfo::exists(loop.page));

        // Cancelled and failed commands do not count.
        loop.dialogs.cancelFileDialog();
        loop.form.openWordList();
        loop.dialogs.chooseFile(loop.folder.path(u"missing.txt"_s));
        loop.form.openWordList();
        loop.dialogs.cancelFileDialog();
        loop.form.writePage();
        loop.dialogs.chooseFile(loop.folder.path(u"missing/page.html"_s));
        loop.form.writePage();
        QVERIFY(!controls.reload->isEnabled());
        QVERIFY(!controls.overwritePage->isEnabled());
        // Drops the boxes of the failed commands, so that the count below covers pressBoth()
        // alone.
        loop.dialogs.messageBoxes.clear();
        pressBoth();
        QCOMPARE(loop.dialogs.messageBoxes.size(), 0);
        QCOMPARE(controls.status(), u"ファイルを読み込んでください"_s);

        loop.loadThroughTheDialog();
        QVERIFY(controls.reload->isEnabled());
        // A loaded list is enough for the reload, but overwriting also needs a page written once
        // through the dialog.
        QVERIFY(!controls.overwritePage->isEnabled());
        loop.writeThroughTheDialog();
        QVERIFY(controls.overwritePage->isEnabled());
    }

    // Another list loaded: Ctrl+S would put its entries into the first list's page.
    void anotherListHasNoPageUntilOneIsWrittenOrItsOwnComesBack()
    {
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        loop.writeThroughTheDialog();
        const QByteArray firstPage = ReadBytes(loop.page);
        const MainWindowControls controls(loop.form);

        const QString other = loop.folder.write(u"other.txt"_s, SjisWordList(kFiveEntries));
        loop.dialogs.chooseFile(other);
        loop.form.openWordList();
        QCOMPARE(controls.status(), u"5語 読み込みました"_s);
        // The page belongs to the list it was written from, so loading another list disables the
        // command although the page file still exists.
        QVERIFY(!controls.overwritePage->isEnabled());
        loop.press(QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(ReadBytes(loop.page), firstPage);
        // Ctrl+S does not pass in silence: the status bar says how to make the page.
        QCOMPARE(controls.message(), u"この単語帳のHTMLはまだありません。HTML出力で作れます"_s);
        QCOMPARE(loop.dialogs.messageBoxes.size(), 0);
        QVERIFY(controls.openInBrowser->isEnabled()); // the browser still shows the page written last

        // Back to the first list through the dialog: it takes back its page, and Ctrl+S writes it.
        loop.folder.write(u"words.txt"_s, SjisWordList(kFourEntries));
        loop.dialogs.chooseFile(loop.wordList);
        loop.form.openWordList();
        QVERIFY(controls.overwritePage->isEnabled());
        loop.press(QKeySequence(Qt::CTRL | Qt::Key_S));
        // 犬 is among the four entries now on disk and 猫 is not, so the page holds the first list
        // as edited.
        QVERIFY(ReadBytes(loop.page).contains(Sjis(u"【犬】"_s)));
        QVERIFY(!ReadBytes(loop.page).contains(Sjis(u"【猫】"_s)));
    }

    void secondaryWindowsCloseWithTheirKeys_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<Window>("window");
        // Two windows times two keys make four rows.
        for (Window window : {Window::List, Window::Preview}) {
            const char *name = window == Window::List ? "list" : "preview";
            QTest::addRow("Escape, %s", name) << QKeySequence(Qt::Key_Escape) << window;
            QTest::addRow("Ctrl+W, %s", name) << QKeySequence(Qt::CTRL | Qt::Key_W) << window;
        }
    }
    void secondaryWindowsCloseWithTheirKeys()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(Window, window);
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        QWidget *shown = ShowWindow(loop.form, window);
        // focusWidget() belongs to the active window, so without this wait the keys could go to
        // the main window or find no widget at all.
        QVERIFY(QTest::qWaitForWindowActive(shown));
        // Sent to whichever widget has the focus, so the key has to work from inside the window
        // and not only on its frame.
        QTest::keySequence(QApplication::focusWidget(), keys);
        QTRY_VERIFY(!shown->isVisible());
        // The key closes only the secondary window and is not passed on to the main one.
        QVERIFY(loop.form.isVisible());
    }

    void shortcutsReachTheirCommands_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Window>("from");
        // The caption identifies the command in the result, so it has to match the menu text
        // exactly, access key included.
        const std::pair<QKeySequence, QString> commands[] = {
            {QKeySequence(Qt::CTRL | Qt::Key_O), u"入力データを開く(&O)..."_s},
            {QKeySequence(Qt::Key_F5), u"再読み込み(&R)"_s},
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), u"&HTML出力..."_s},
            {QKeySequence(Qt::CTRL | Qt::Key_S), u"上書き出力(&S)"_s},
            {QKeySequence(Qt::CTRL | Qt::Key_L), u"見出し語の一覧(&M)..."_s},
            {QKeySequence(Qt::CTRL | Qt::Key_P), u"プレビュー(&P)"_s},
            {QKeySequence(Qt::CTRL | Qt::Key_Q), u"終了(&X)"_s},
        };
        // Seven shortcuts from three windows make 21 rows.
        for (Window from : {Window::Main, Window::List, Window::Preview})
            for (const auto &[keys, caption] : commands)
                QTest::addRow("%s from the %s window", qPrintable(keys.toString()),
                              from == Window::Main   ? "main"
                              : from == Window::List ? "list"
                                                     : "preview")
                    << keys << caption << from;
    }
    void shortcutsReachTheirCommands()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, caption);
        QFETCH(Window, from);
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        loop.writeThroughTheDialog();
        const MainWindowControls controls(loop.form);
        // The items of both menus are watched, not just the expected one, so a key that also sets
        // off a second command is noticed.
        QList<QAction *> commands;
        for (const QMenu *menu : {controls.workMenu, controls.viewMenu})
            commands << menu->actions();
        QList<QSignalSpy *> spies;
        for (QAction *command : commands)
            spies << new QSignalSpy(command, &QAction::triggered);
        if (from != Window::Main) {
            QWidget *shown = ShowWindow(loop.form, from);
            QVERIFY(QTest::qWaitForWindowActive(shown));
            QTest::keySequence(QApplication::focusWidget(), keys);
        } else {
            loop.activate();
            // The focus is in a text field, where a key not taken as a shortcut could end up as
            // typing or editing.
            QCOMPARE(QApplication::focusWidget(), controls.headwordTag); // typing tags
            loop.press(keys);
        }

        QStringList triggered;
        for (qsizetype i = 0; i < commands.size(); ++i) {
            if (!spies[i]->isEmpty())
                triggered << commands[i]->text();
        }
        // Freed before the comparisons, because a failing QCOMPARE returns from the test at once.
        qDeleteAll(spies);
        // Exactly one command in the whole list: none, a different one or an additional one fails
        // alike.
        QCOMPARE(triggered, QStringList{caption});
        QCOMPARE(controls.headwordTag->text(), u"【"_s); // the keys typed nothing
    }
};

QTEST_MAIN(ReloadAndOverwriteTest)
#include "ReloadAndOverwriteTest.moc"
