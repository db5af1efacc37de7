/*
 * Sends made-up drag and drop events to the main window and checks what loads, what is refused and
 * what the drag source is told. Drop plays an enter and a drop straight into a widget, so no mouse
 * is involved. The tests write word lists into a temporary folder, drop their URLs, then read the
 * outcome back from the loaded list, the status text and the boxes DialogCatcher recorded. Results
 * that follow a drop are polled, since a load or a message may come after the event has returned.
 */
#include "DialogCatcher.h"
#include "WindowControls.h"
#include "WordListFile.h"

#include "text/SjisText.h"
#include "ui/AboutWindow.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// The tests compare only the start of a box's text with these two, so a box may say more after
// them.
const QString kOneAtATime = u"単語帳は一度に一つだけ読み込めます。"_s;
const QString kNotAFolder = u"フォルダは単語帳として読み込めません。"_s;

// Gives the headwords in the order the loaded list holds them, converted from Shift_JIS. With no
// list loaded the result is empty, just as for a list without entries.
QStringList LoadedHeadwords(const MainWindow &form)
{
    QStringList headwords;
    if (form.loadedList())
        for (const Entry &entry : form.loadedList()->entries())
            headwords << FromSjis(entry.headword);
    return headwords;
}

// Drags `urls` over `target` (the window, or a control in it) and drops them
// there, as a file manager does. Returns whether the window took the drag.
bool Drop(QWidget &target, const QList<QUrl> &urls, const QString &text = {})
{
    // The events keep only a pointer to this data, so it has to outlive both sends.
    QMimeData data;
    // A format that is not given stays absent from the data, so the receiver sees either a file
    // drag, a text drag or both.
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    const QPoint centre = target.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // QApplication offers the enter to the widget and then to its parents, and hands the later
    // drop to the one that accepted it. The drop therefore depends on this event having been sent
    // first.
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}
} // namespace

// Qt Test runs the private slots as tests. One ending in _data only fills the table through which
// its namesake runs, once for each row.
class DropTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void oneDroppedFileLoadsAsTheOpenCommandDoes()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        const QString wordList = folder.write(u"単語帳.txt"_s, SjisWordList(u"*かさ#傘\n*あい#愛\n"_s));

        QVERIFY(Drop(form, {QUrl::fromLocalFile(wordList)}));

        QTRY_COMPARE(MainWindowControls(form).status(), u"2語 読み込みました"_s);
        // The file has 傘 before 愛; the loaded list is in order of reading, あい before かさ.
        QCOMPARE(LoadedHeadwords(form), (QStringList{u"愛"_s, u"傘"_s}));
        QVERIFY(MainWindowControls(form).showList->isEnabled());
        QCOMPARE(dialogs.messageBoxes.size(), 0);
        dialogs.cancelFileDialog();
        form.openWordList(); // the open dialog starts with the dropped name
        QCOMPARE(dialogs.fileDialogs.size(), 1);
        QCOMPARE(dialogs.fileDialogs.first().name, u"単語帳.txt"_s);
        QCOMPARE(dialogs.fileDialogs.first().folder, QFileInfo(wordList).absolutePath());
    }

    // The tag boxes cover a third of the window: a file dropped there is a word list, never tag text.
    void fileDroppedOnATagBoxLoadsAndLeavesTheTag_data()
    {
        QTest::addColumn<QString>("box"); // the group box's title
        QTest::addColumn<QString>("label");
        QTest::newRow("reading tag") << u"読み"_s << u"タグ"_s;
        QTest::newRow("headword closing tag") << u"見出し語"_s << u"閉じタグ"_s;
    }
    void fileDroppedOnATagBoxLoadsAndLeavesTheTag()
    {
        QFETCH(QString, box);
        QFETCH(QString, label);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        // Showing the window lays out its controls, so the tag box has its real size before Drop
        // aims at its centre.
        form.show();
        QLineEdit *tag = EditBesideLabel(form, box, label);
        const QString before = tag->text();
        const QString wordList = folder.write(u"単語帳.txt"_s, SjisWordList(u"*かさ#傘\n*あい#愛\n"_s));
        const QUrl url = QUrl::fromLocalFile(wordList);

        // A line edit left to itself would accept the text and insert the URL, so an accepted drop
        // proves little until the status and the tag are checked too.
        QVERIFY(Drop(*tag, {url}, url.toString())); // file managers offer the URL as text too

        QTRY_COMPARE(MainWindowControls(form).status(), u"2語 読み込みました"_s);
        QCOMPARE(tag->text(), before);
        QCOMPARE(dialogs.messageBoxes.size(), 0);
    }

    // The counterpart of the test above: without a URL in the data, the line edit's own handling
    // of dropped text must still work, and no list may load.
    void textDroppedOnATagBoxIsTagText()
    {
        MainWindow form;
        form.show();
        QLineEdit *tag = EditBesideLabel(form, u"読み"_s, u"タグ"_s);
        // Emptied first, so that the dropped text is the whole content and not mixed into a tag
        // already there.
        tag->clear();

        QVERIFY(Drop(*tag, {}, u"<I>"_s));

        QCOMPARE(tag->text(), u"<I>"_s);
        QVERIFY(!form.loadedList());
    }

    // Loads a list of one entry first, so that there is a status and a list for the failed drop to
    // spoil.
    void failedDropShowsTheOpenCommandsMessageAndKeepsEverything()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        QVERIFY(Drop(form, {QUrl::fromLocalFile(folder.write(u"one.txt"_s, SjisWordList(u"*あ#亜\n"_s)))}));
        QTRY_COMPARE(MainWindowControls(form).status(), u"1語 読み込みました"_s);

        const QString missing = folder.path(u"ない.txt"_s);
        // The drop has to be accepted although the file was never written, so the failure can show
        // only in the message box.
        QVERIFY(Drop(form, {QUrl::fromLocalFile(missing)}));

        QTRY_COMPARE(dialogs.messageBoxes.size(), 1);
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        // The title is the running program's file name without its last suffix, which here is the
        // test's own, so it is worked out and not spelled.
        QCOMPARE(box.title, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        QVERIFY2(box.text.contains(u"ﾌｧｲﾙが見つかりません"_s), qPrintable(box.text));
        QVERIFY2(box.text.contains(missing), qPrintable(box.text));
        QCOMPARE(MainWindowControls(form).status(), u"1語 読み込みました"_s);
        QCOMPARE(LoadedHeadwords(form), QStringList{u"亜"_s});
    }

    void dropThatIsNotOneWordListIsRefused_data()
    {
        QTest::addColumn<QStringList>("dropped"); // names in the test's folder; "/" ends a folder
        QTest::addColumn<QString>("message");
        QTest::newRow("two files") << QStringList{u"a.txt"_s, u"b.txt"_s} << kOneAtATime;
        QTest::newRow("a folder") << QStringList{u"folder/"_s} << kNotAFolder;
        // Two items, one of them a folder, expect the message about the count: it takes precedence
        // over the one about folders.
        QTest::newRow("a file and a folder") << QStringList{u"a.txt"_s, u"folder/"_s} << kOneAtATime;
    }
    void dropThatIsNotOneWordListIsRefused()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QString, message);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        QVERIFY(QDir(folder.path(QString())).mkpath(u"folder"_s));
        // The folder holds a list that would load, so a window that looked inside it would be
        // caught by the checks for no loaded list.
        folder.write(u"folder/c.txt"_s, SjisWordList(u"*う#宇\n"_s));
        QList<QUrl> urls;
        for (const QString &name : dropped) {
            // A name ending in a slash is the folder made above. The other names become valid
            // lists of one entry, so what is wrong is the combination and not a file.
            if (!name.endsWith(u'/'))
                folder.write(name, SjisWordList(u"*あ#亜\n"_s));
            urls << QUrl::fromLocalFile(folder.path(name));
        }

        // The result is left unused: the test asks for the message and an unchanged window,
        // whether or not the event was accepted.
        Drop(form, urls);

        QTRY_COMPARE(dialogs.messageBoxes.size(), 1);
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, u"ｴﾗｰ"_s);
        QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
        QCOMPARE(MainWindowControls(form).status(), u"ファイルを読み込んでください"_s);
        QVERIFY(!form.loadedList());
        QVERIFY(!MainWindowControls(form).showList->isEnabled());
    }

    void nothingDropsWhileAModalWindowIsUp()
    {
        WordListFolder folder;
        MainWindow form;
        form.show();
        const QString wordList = folder.write(u"one.txt"_s, SjisWordList(u"*あ#亜\n"_s));
        // Starts as true, so the test fails if the callback does not get as far as trying the
        // drop.
        bool taken = true;
        // Set before showAbout, the timer fires once an event loop runs. showAbout has to run that
        // loop and return after the close, or the check after it would still find the starting
        // value.
        QTimer::singleShot(0, form.aboutWindow(), [&] {
            if (QTest::qWaitForWindowActive(form.aboutWindow()))
                taken = Drop(form, {QUrl::fromLocalFile(wordList)});
            // Clicked even if the window did not become active in time, since showAbout would
            // otherwise wait on with nobody to close it.
            CloseButton(*form.aboutWindow())->click();
        });
        form.showAbout();

        QVERIFY(!taken);
        // Handles what a drop might have left queued, so that the checks below do not look too
        // early.
        QCoreApplication::processEvents();
        QVERIFY(!form.loadedList());
        QCOMPARE(MainWindowControls(form).status(), u"ファイルを読み込んでください"_s);
    }

    // The file is only read: a file manager told that it moved would delete it.
    void dropIsReportedToItsSourceAsACopy_data()
    {
        QTest::addColumn<int>("offered");   // Qt::DropActions
        QTest::addColumn<int>("modifiers"); // Shift proposes a move, as file managers take it
        QTest::addColumn<int>("proposed");
        QTest::addColumn<bool>("loads");
        // Shift turns the proposal into a move although copy is offered too, so the window must
        // set the action to copy itself; accepting the proposal would report a move.
        QTest::newRow("move proposed, copy offered")
            << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::ShiftModifier) << int(Qt::MoveAction) << true;
        QTest::newRow("copy proposed")
            << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::NoModifier) << int(Qt::CopyAction) << true;
        // With no copy on offer there is no action the window could truthfully report, so it must
        // refuse from the enter on.
        QTest::newRow("move alone: refused")
            << int(Qt::MoveAction) << int(Qt::NoModifier) << int(Qt::MoveAction) << false;
    }
    void dropIsReportedToItsSourceAsACopy()
    {
        QFETCH(int, offered);
        QFETCH(int, modifiers);
        QFETCH(int, proposed);
        QFETCH(bool, loads);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(folder.write(u"one.txt"_s, SjisWordList(u"*あ#亜\n"_s)))});
        const QPoint centre = form.rect().center();
        const auto actions = Qt::DropActions(offered);
        const auto keys = Qt::KeyboardModifiers(modifiers);

        // The events are built here and not by Drop because the actions and keys vary by row, and
        // the action left in each event is checked afterwards.
        QDragEnterEvent enter(centre, actions, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(&form, &enter);
        QDragMoveEvent move(centre, actions, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(&form, &move);
        QDropEvent drop(centre, actions, &data, Qt::LeftButton, keys);
        // Read before the send, this confirms that Qt derives the row's proposal from its actions
        // and keys, so the row tests what its name says.
        QCOMPARE(drop.proposedAction(), Qt::DropAction(proposed));
        QApplication::sendEvent(&form, &drop);

        QCOMPARE(enter.isAccepted(), loads);
        QCOMPARE(drop.isAccepted(), loads);
        if (loads) {
            QCOMPARE(enter.dropAction(), Qt::CopyAction);
            QCOMPARE(move.dropAction(), Qt::CopyAction);
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
        }
        QTRY_COMPARE(form.loadedList().has_value(), loads);
        QVERIFY(QFileInfo::exists(data.urls().first().toLocalFile()));
    }
};

QTEST_MAIN(DropTest)
#include "DropTest.moc"
