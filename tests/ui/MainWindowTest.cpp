/*
 * Drives the main window through its public commands and controls and checks what a user would
 * see: sizes, menus, dialogs, message boxes and the bytes of written pages. A typical test queues
 * an answer in DialogCatcher, calls openWordList or writePage, then reads back the recorded
 * dialogs together with the window's state or the output file. The answer has to be queued before
 * the command that shows the dialog. Each test builds its own window and temporary folder as
 * needed, so the tests do not depend on one another's order. Functions ending in _data supply
 * rows, and Qt Test runs the function of the same name once per row.
 */
#include "DialogCatcher.h"
#include "WindowControls.h"
#include "WordListFile.h"

#include "core/FileError.h"
#include "core/words/ReasonText.h"
#include "text/SjisText.h"
#include "ui/AboutWindow.h"
#include "ui/HeadwordListWindow.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Three entries in file order 学校, 愛, 傘; in dictionary order 愛, 傘, 学校.
const QString kThreeEntries =
    u"*がっこー#学校@名\n学ぶところ。\n*あい#愛@名\nLove.\n*かさ#傘@名\n雨の日に。\n"_s;

// Gives the headwords in the order the loaded list holds them. The result is empty both when
// nothing is loaded and when a loaded list has no entries, so callers that must tell these apart
// also look at the status text and the list command.
QStringList LoadedHeadwords(const MainWindow &form)
{
    QStringList headwords;
    if (form.loadedList())
        for (const Entry &entry : form.loadedList()->entries())
            headwords << FromSjis(entry.headword);
    return headwords;
}

// Message boxes about files that could not be read or written are expected to carry this name,
// while the tests for refused text and for the entry limit expect ｴﾗｰ. Only the last suffix is
// dropped, so an executable called a.b.exe would give a.b.
QString ApplicationTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// Takes the URLs the program hands to the desktop, so that no browser starts.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Qt finds the slot by the name "open" at run time, so renaming the slot without changing this
    // string breaks the catcher.
    UrlCatcher() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    // The handler is registered for the whole process, so it must go when the catcher does;
    // otherwise Qt would keep a destroyed object as the receiver for later file URLs.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> opened;

  public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// A snapshot taken before and after a command, so that one QCOMPARE shows that nothing changed. It
// holds copies, so it stays as it was when the window moves on.
struct WindowState {
    QString status;
    bool listEnabled;
    QStringList headwords;

    friend bool operator==(const WindowState &, const WindowState &) = default;
};

// Reads the status and the list command from the controls but the headwords from the loaded list
// itself, so a mismatch between what is shown and what is held shows up in a comparison.
WindowState StateOf(const MainWindow &form)
{
    const MainWindowControls controls(form);
    return {controls.status(), controls.showList->isEnabled(), LoadedHeadwords(form)};
}

// QCOMPARE finds this by argument-dependent lookup, so it has to stay in the namespace of
// WindowState. The returned buffer belongs to the caller, which Qt Test frees.
char *toString(const WindowState &state)
{
    // One arg call with all three strings fills the places in a single pass, so a %1 or %2 inside
    // a status or headword is not replaced in its turn.
    return QTest::toString(u"status \"%1\", list %2, headwords [%3]"_s.arg(
        state.status, state.listEnabled ? u"enabled"_s : u"disabled"_s, state.headwords.join(u", "_s)));
}
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The height of the menu bar depends on the platform style, so it is measured and added to the
    // fixed part. Below it lie 190 pixels of client area and a status bar of 19, which make the
    // 209 expected here.
    void keepsItsDesignedSizeWithTheMenuBarAboveTheClientArea()
    {
        MainWindow form;
        form.show();
        // The geometry is only settled once the window is laid out on screen, so the measurements
        // wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int menuHeight = form.menuBar()->height();
        QVERIFY(menuHeight > 0);
        QCOMPARE(form.size(), QSize(330, menuHeight + 209));
        QCOMPARE(form.statusBar()->geometry(), QRect(0, menuHeight + 190, 330, 19));
        QCOMPARE(form.minimumSize(), form.maximumSize()); // cannot be resized by dragging
        QVERIFY(!form.statusBar()->isSizeGripEnabled());
    }

    void tabVisitsHeadwordTagsFirst()
    {
        MainWindow form;
        form.show();
        // Waits for activation rather than mere exposure, because QApplication::focusWidget() is
        // null while no window of the program is active.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const MainWindowControls controls(form);
        // The first edit stands again at the end, so the last Tab press checks that the focus
        // wraps round.
        const QList<QWidget *> order{controls.headwordTag, controls.headwordClosingTag, controls.omitReadings,
                                     controls.readingTag,  controls.readingClosingTag,  controls.title,
                                     controls.headwordTag};
        QCOMPARE(QApplication::focusWidget(), order.first());
        for (qsizetype i = 1; i < order.size(); ++i) {
            // The key goes to whichever widget has the focus now, so each step builds on the one
            // before; a wrong stop ends the test at once.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
    }

    void menusListTheCommandsInOrder()
    {
        QTemporaryDir config; // nothing remembered from earlier runs
        MainWindow form(nullptr, MainWindow::OtherWindows::WithThisOne, config.filePath(u"quolma.ini"_s));
        const MainWindowControls controls(form);
        // Each item as the menu shows it: its caption and shortcut, a line for a separator, whether it can be
        // chosen and whether it is a check box.
        const auto items = [](const QMenu *menu) {
            QStringList shown;
            for (const QAction *action : menu->actions()) {
                if (action->isSeparator()) {
                    shown << u"----"_s;
                    continue;
                }
                QString item = action->text();
                // PortableText keeps the shortcut names the same whatever the system's language,
                // so the expected strings can be fixed. A disabled command with F5 comes out as
                // its caption, a tab, then "F5 (off)".
                if (!action->shortcut().isEmpty())
                    item += u"\t"_s + action->shortcut().toString(QKeySequence::PortableText);
                if (!action->isEnabled())
                    item += u" (off)"_s;
                if (action->isCheckable())
                    item += action->isChecked() ? u" [x]"_s : u" [ ]"_s;
                shown << item;
            }
            return shown;
        };

        QCOMPARE(form.menuBar()->actions().indexOf(controls.viewMenu->menuAction()),
                 form.menuBar()->actions().indexOf(controls.workMenu->menuAction()) + 1);
        // Nothing has been loaded or written in this window, and the settings file is new. That is
        // why the recent lists, reloading, overwriting and dropping the page template are off, and
        // why the three check boxes are clear.
        QCOMPARE(items(controls.workMenu),
                 (QStringList{u"入力データを開く(&O)...\tCtrl+O"_s, u"最近使った単語帳(&F) (off)"_s,
                              u"再読み込み(&R)\tF5 (off)"_s, u"&HTML出力...\tCtrl+Shift+S"_s,
                              u"上書き出力(&S)\tCtrl+S (off)"_s, u"出力の文字コード(&E)"_s,
                              u"ページのひな形を選ぶ(&P)..."_s, u"ひな形を使わない(&U) (off)"_s, u"----"_s,
                              u"自動更新(&A) [ ]"_s, u"語数の制限をなくす(&N) [ ]"_s,
                              u"五十音の索引を付ける(&I) [ ]"_s, u"----"_s, u"いまの設定を既定にする(&D)"_s,
                              u"既定の設定に戻す(&T)"_s, u"----"_s, u"終了(&X)\tCtrl+Q"_s}));
        // The list command needs a loaded word list and the browser command a written page, so
        // both are off here, while the preview can be chosen.
        QCOMPARE(items(controls.viewMenu),
                 (QStringList{u"見出し語の一覧(&M)...\tCtrl+L (off)"_s, u"プレビュー(&P)\tCtrl+P"_s,
                              u"ブラウザで表示(&B) (off)"_s, u"バージョン情報(&A)..."_s}));
    }

    void cancelledOpenChangesNothing_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("before any load") << false;
        QTest::newRow("after a load") << true;
    }
    // The row that loads first matters because a cancel must keep the loaded list, its count and
    // the enabled command, not merely leave an empty window empty.
    void cancelledOpenChangesNothing()
    {
        QFETCH(bool, loadedBefore);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        if (loadedBefore) {
            dialogs.chooseFile(folder.write(u"three.txt"_s, SjisWordList(kThreeEntries)));
            form.openWordList();
        }
        const WindowState before = StateOf(form);

        dialogs.cancelFileDialog();
        form.openWordList();

        QCOMPARE(StateOf(form), before);
        QCOMPARE(dialogs.messageBoxes.size(), 0);
    }

    void loadShowsCountSortsAndEnablesList_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("headwords");
        QTest::newRow("three entries") << u"three.txt"_s << kThreeEntries << u"3語 読み込みました"_s
                                       << QStringList{u"愛"_s, u"傘"_s, u"学校"_s};
        QTest::newRow("Japanese file name") << u"単語帳.txt"_s << kThreeEntries << u"3語 読み込みました"_s
                                            << QStringList{u"愛"_s, u"傘"_s, u"学校"_s};
        // A comment line and a body line with no headword before it make no entry. The load still
        // counts as a success: the status says 0語 and the list command is enabled.
        QTest::newRow("no entries") << u"empty.txt"_s << u";コメントだけ\n本文だけ\n"_s
                                    << u"0語 読み込みました"_s << QStringList{};
    }
    void loadShowsCountSortsAndEnablesList()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, content);
        QFETCH(QString, status);
        QFETCH(QStringList, headwords);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;

        dialogs.chooseFile(folder.write(fileName, SjisWordList(content)));
        form.openWordList();

        // The headwords are expected in dictionary order although the file has 学校 first, so this
        // also checks that loading sorts.
        QCOMPARE(StateOf(form), (WindowState{status, true, headwords}));
        QCOMPARE(dialogs.messageBoxes.size(), 0);
    }

    void entryPastTheLimitIsReportedOnceAndTheFirstHundredLoad()
    {
        QString content;
        // Five entries more than the limit. The number is padded to three digits, as in yomi001
        // and word001, so sorting by reading keeps the order of the file and the hundredth entry
        // is still the last one loaded.
        for (int n = 1; n <= 105; ++n)
            content += u"*yomi%1#word%1@n\nbody\n"_s.arg(n, 3, 10, QChar(u'0'));
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        // A list of one entry is loaded and shown first, so that the old state (1語, one row) can
        // be told from the new one (100語, 100 rows) while the box is up.
        dialogs.chooseFile(folder.write(u"one.txt"_s, SjisWordList(u"*あ#愛\n"_s)));
        form.openWordList();
        form.showList();
        // The box belongs to the load: the count and the open list change only once it is answered.
        QString statusWithTheBox;
        // A row count cannot be -1, so the comparison with 1 below also fails if the callback
        // never ran.
        int rowsWithTheBox = -1;
        // Runs while the box is still waiting for its answer, inside openWordList. It captures by
        // reference, so the form and both variables must outlive that call.
        dialogs.whileMessageBoxShown = [&](QMessageBox *) {
            statusWithTheBox = StateOf(form).status;
            rowsWithTheBox = form.listWindow()->rowCount();
        };

        dialogs.chooseFile(folder.write(u"many.txt"_s, SjisWordList(content)));
        form.openWordList();

        QCOMPARE(statusWithTheBox, u"1語 読み込みました"_s);
        QCOMPARE(rowsWithTheBox, 1);
        QCOMPARE(form.listWindow()->rowCount(), 100);
        // One box stands for all five surplus entries; the count also covers the first load, which
        // must show none.
        QCOMPARE(dialogs.messageBoxes.size(), 1);
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, u"ｴﾗｰ"_s);
        QCOMPARE(box.text, u"ごめんなさい、このバージョンは100語までしか読み込めないの。"_s);
        QCOMPARE(box.buttons, QStringList{u"OK"_s});
        QCOMPARE(StateOf(form).status, u"100語 読み込みました"_s);
        QCOMPARE(LoadedHeadwords(form).last(), u"word100"_s);
        QVERIFY(StateOf(form).listEnabled);
    }

    void failedLoadKeepsTableTextAndMenu_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("before any load") << false;
        QTest::newRow("after a load") << true;
    }
    // The chosen path is never created, so the load fails on opening the file. The single box
    // expected at the end covers both loads, so the earlier successful one must not have shown
    // any.
    void failedLoadKeepsTableTextAndMenu()
    {
        QFETCH(bool, loadedBefore);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        if (loadedBefore) {
            dialogs.chooseFile(folder.write(u"three.txt"_s, SjisWordList(kThreeEntries)));
            form.openWordList();
        }
        const WindowState before = StateOf(form);

        const QString missing = folder.path(u"ない.txt"_s);
        dialogs.chooseFile(missing);
        form.openWordList();

        QCOMPARE(StateOf(form), before);
        QCOMPARE(dialogs.messageBoxes.size(), 1);
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, ApplicationTitle());
        QCOMPARE(box.buttons, QStringList{u"OK"_s});
        // Only the reason and the path are looked for, which leaves the rest of the wording free
        // to change. QVERIFY2 prints the whole text when either is absent.
        QVERIFY2(box.text.contains(u"ﾌｧｲﾙが見つかりません"_s), qPrintable(box.text));
        QVERIFY2(box.text.contains(missing), qPrintable(box.text));
    }

    void htmlUsesTheTagsAsTheyStandAtOutputTime_data()
    {
        QTest::addColumn<bool>("leaveOutReadings");
        QTest::addColumn<QByteArray>("entryLines");
        // あい 愛 名 in Shift_JIS, between the edited tags 《 》 (0x8173, 0x8174) and the brackets 〔 〕.
        QTest::newRow("with readings") << false
                                       << QByteArray("<I>\x82\xa0\x82\xa2</I>\x81\x73\x88\xa4\x81\x74"
                                                     "\x81\x6b\x96\xbc\x81\x6c\r\n<BR>Love.<P>\r\n");
        QTest::newRow("readings left out") << true
                                           << QByteArray("\x81\x73\x88\xa4\x81\x74"
                                                         "\x81\x6b\x96\xbc\x81\x6c\r\n<BR>Love.<P>\r\n");
    }
    // The edits are changed after the word list is loaded, so the page only matches if the tags
    // are read when it is written. With readings left out, the reading's own tags must vanish too,
    // and the line starts at 《.
    void htmlUsesTheTagsAsTheyStandAtOutputTime()
    {
        QFETCH(bool, leaveOutReadings);
        QFETCH(QByteArray, entryLines);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        dialogs.chooseFile(
            folder.write(u"ai.txt"_s, QByteArray("*\x82\xa0\x82\xa2#\x88\xa4@\x96\xbc\r\nLove.\r\n")));
        form.openWordList();

        const MainWindowControls controls(form);
        controls.readingTag->setText(u"<I>"_s);
        controls.readingClosingTag->setText(u"</I>"_s);
        controls.headwordTag->setText(u"《"_s);
        controls.headwordClosingTag->setText(u"》"_s);
        controls.omitReadings->setChecked(leaveOutReadings);
        dialogs.chooseFile(folder.path(u"辞書"_s)); // typed without a suffix
        form.writePage();

        // The title box is untouched in this test, and the expected head then has no TITLE line at
        // all.
        const QByteArray head =
            "<HTML>\r\n<HEAD>\r\n<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML "
            "Converter Quolma 1.1\">\r\n</HEAD>\r\n<BODY>\r\n";
        // The whole file is compared, byte for byte, so line ends must be CRLF throughout. It is
        // looked for under 辞書.html, which shows that the missing suffix was added.
        QCOMPARE(ReadBytes(folder.path(u"辞書.html"_s)), head + entryLines + "</BODY>\r\n</HTML>\r\n");
        QCOMPARE(dialogs.messageBoxes.size(), 1);
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.title, u"情報"_s);
        QCOMPARE(box.text, u"出力完了しました。"_s);
        QCOMPARE(box.buttons, QStringList{u"OK"_s});
    }

    void tagShiftJisCannotHoldIsRefused_data()
    {
        QTest::addColumn<QString>("groupBox");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tagName");
        QTest::addColumn<QString>("character");
        QTest::newRow("reading tag") << u"読み"_s << u"タグ"_s << u"<B>café"_s << u"読みのタグ"_s << u"é"_s;
        // This character takes two UTF-16 units, so the message must quote the pair whole; half of
        // it would not match.
        QTest::newRow("reading closing tag")
            << u"読み"_s << u"閉じタグ"_s << u"😀</B>"_s << u"読みの閉じタグ"_s << u"😀"_s;
        QTest::newRow("headword tag")
            << u"見出し語"_s << u"タグ"_s << u"☃"_s << u"見出し語のタグ"_s << u"☃"_s;
        // The bracket 】 can be written in Shift_JIS, so the message has to name the character that
        // failed, not simply the first one in the edit.
        QTest::newRow("headword closing tag")
            << u"見出し語"_s << u"閉じタグ"_s << u"】€"_s << u"見出し語の閉じタグ"_s << u"€"_s;
    }
    void tagShiftJisCannotHoldIsRefused()
    {
        QFETCH(QString, groupBox);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QString, tagName);
        QFETCH(QString, character);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        // An existing page is chosen as the target, so the test can tell that a refusal comes
        // before the file is emptied or replaced.
        const QString page = folder.write(u"page.html"_s, "an earlier page");

        EditBesideLabel(form, groupBox, label)->setText(text);
        dialogs.chooseFile(page);
        form.writePage();

        QCOMPARE(ReadBytes(page), QByteArray("an earlier page"));
        QCOMPARE(dialogs.messageBoxes.size(), 1); // the refusal, and no completion message
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, u"ｴﾗｰ"_s);
        QVERIFY2(box.text.startsWith(tagName + u"に"_s), qPrintable(box.text));
        QVERIFY2(box.text.contains(u"「"_s + character + u"」"_s), qPrintable(box.text));
    }

    // The title box: its text goes last in the page's head, escaped; a
    // character the page cannot hold is refused as a tag's is, and the title
    // is the edit the user is taken to.
    void titleGoesInTheHeadOrIsRefused()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        const MainWindowControls controls(form);
        const QString page = folder.path(u"page.html"_s);

        controls.title->setText(u"辞書 <A&B>"_s);
        dialogs.chooseFile(page);
        form.writePage();
        // The bytes before the space are 辞書 in Shift_JIS. Markup characters in the title are
        // escaped, so <A&B> becomes &lt;A&amp;B&gt;, unlike the tags, which go into the page as
        // they are.
        QVERIFY(ReadBytes(page).contains("<TITLE>\x8e\xab\x8f\x91 &lt;A&amp;B&gt;</TITLE>\r\n</HEAD>"));

        controls.title->setText(u"辞書☃"_s);
        // Puts the focus elsewhere first, so the last check can only pass if the refusal itself
        // moves it to the title.
        controls.headwordTag->setFocus();
        dialogs.chooseFile(page);
        form.writePage();
        QCOMPARE(dialogs.messageBoxes.size(), 2); // the completion, then the refusal
        QVERIFY2(dialogs.messageBoxes.last().text.startsWith(u"題名に"_s),
                 qPrintable(dialogs.messageBoxes.last().text));
        // The page from the first write must survive the refused second one.
        QVERIFY(ReadBytes(page).contains("<TITLE>"));
        // The window is never shown, so the question goes to the form, which remembers the child
        // that would have the focus; QApplication::focusWidget() would not report it.
        QCOMPARE(form.focusWidget(), controls.title);
    }

    // The folder in the path does not exist, so the file cannot be created. A single critical box
    // shows that the completion message was held back.
    void failedOutputShowsTheReasonAndNoCompletion()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        dialogs.chooseFile(folder.path(u"ないフォルダ/page.html"_s));
        form.writePage();

        QCOMPARE(dialogs.messageBoxes.size(), 1);
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, ApplicationTitle());
        QVERIFY2(box.text.contains(u"ないフォルダ"_s), qPrintable(box.text));
    }

    // Each half confirms a name once and then cancels twice. The first cancel tries to leave
    // another name behind, and the second showing after it reveals whether that stuck.
    void fileDialogsStartFromTheLastConfirmedNameAndFilter()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        // The strings passed to the dialog end in the pattern Qt matches files with; the filter
        // recorded from the dialog is expected without that last part.
        const QString textFiles = u"テキストファイル(*.txt) (*.txt)"_s;
        const QString allFiles = u"すべてのファイル(*.*) (*)"_s;
        const QString wordList = folder.write(u"words.dic"_s, SjisWordList(kThreeEntries));

        dialogs.chooseFile(wordList, allFiles);
        form.openWordList();
        dialogs.cancelFileDialog(folder.path(u"other.txt"_s), textFiles);
        form.openWordList();
        dialogs.cancelFileDialog();
        form.openWordList();

        QCOMPARE(dialogs.fileDialogs.size(), 3);
        QCOMPARE(dialogs.fileDialogs[0].name, QString());
        QCOMPARE(dialogs.fileDialogs[0].filter, u"テキストファイル(*.txt)"_s);
        for (int showing : {1, 2}) { // what was typed or chosen before a cancel does not count
            QCOMPARE(dialogs.fileDialogs[showing].name, u"words.dic"_s);
            QCOMPARE(dialogs.fileDialogs[showing].folder, QFileInfo(wordList).absolutePath());
            QCOMPARE(dialogs.fileDialogs[showing].filter, u"すべてのファイル(*.*)"_s);
        }

        // Empties the record so that the indexes below count save dialogs from 0. The first of
        // them starts with no name although words.dic was confirmed for opening, so the two
        // dialogs remember their names apart.
        dialogs.fileDialogs.clear();
        dialogs.chooseFile(folder.path(u"page"_s));
        form.writePage();
        dialogs.cancelFileDialog(folder.path(u"other.html"_s));
        form.writePage();
        dialogs.cancelFileDialog();
        form.writePage();
        QCOMPARE(dialogs.fileDialogs.size(), 3);
        QCOMPARE(dialogs.fileDialogs[0].name, QString());
        // The name remembered is the one actually written, with the suffix added to the typed
        // "page".
        QCOMPARE(dialogs.fileDialogs[1].name, u"page.html"_s);
        QCOMPARE(dialogs.fileDialogs[2].name, u"page.html"_s);
    }

    void editsStartWithTheWritersDefaultTags_data()
    {
        QTest::addColumn<QString>("groupBox");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("reading tag") << u"読み"_s << u"タグ"_s << u"<FONT COLOR=\"red\"><B>"_s;
        QTest::newRow("reading closing tag") << u"読み"_s << u"閉じタグ"_s << u"</B></FONT>"_s;
        QTest::newRow("headword tag") << u"見出し語"_s << u"タグ"_s << u"【"_s;
        QTest::newRow("headword closing tag") << u"見出し語"_s << u"閉じタグ"_s << u"】"_s;
    }
    void editsStartWithTheWritersDefaultTags()
    {
        QFETCH(QString, groupBox);
        QFETCH(QString, label);
        QFETCH(QString, text);
        MainWindow form;
        QCOMPARE(EditBesideLabel(form, groupBox, label)->text(), text);
        QVERIFY(!MainWindowControls(form).omitReadings->isChecked());
    }

    void pageNeverReplacesTheLoadedWordList_data()
    {
        QTest::addColumn<QString>("pageName"); // in the word list's folder
        QTest::addColumn<QString>("linkName"); // made first as a link to the word list, when given
        // The three rows reach one file by different routes, so comparing path strings alone would
        // catch only the first.
        QTest::newRow("the same name") << u"words.txt"_s << QString();
        QTest::newRow("another path to it") << u"sub/../words.txt"_s << QString();
        QTest::newRow("a link to it") << u"link.html"_s << u"link.html"_s;
    }
    void pageNeverReplacesTheLoadedWordList()
    {
        QFETCH(QString, pageName);
        QFETCH(QString, linkName);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        const QByteArray words = SjisWordList(kThreeEntries);
        const QString wordList = folder.write(u"words.txt"_s, words);
        // The path sub/../words.txt can only be resolved on every system if the folder sub really
        // exists.
        QVERIFY(QDir(folder.path(QString())).mkpath(u"sub"_s));
#ifdef Q_OS_WIN
        if (!linkName.isEmpty())
            QSKIP("Windows makes a shortcut, which names a file of its own");
#endif
        // The link is made before the page is chosen, so writing to link.html would go through to
        // the word list.
        if (!linkName.isEmpty())
            QVERIFY(QFile::link(wordList, folder.path(linkName)));
        dialogs.chooseFile(wordList);
        form.openWordList();

        dialogs.chooseFile(folder.path(pageName));
        form.writePage();

        QCOMPARE(ReadBytes(wordList), words);
        QCOMPARE(dialogs.messageBoxes.size(), 1); // the refusal, and no completion message
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, ApplicationTitle());
        QVERIFY2(box.text.startsWith(QString::fromUtf8(ReasonText(Reason::SameAsWordList))),
                 qPrintable(box.text));
        // For sub/../words.txt the name looked for is words.txt.
        QVERIFY2(box.text.contains(QFileInfo(pageName).fileName()), qPrintable(box.text));
        // A refused write leaves no page to show, so the browser command stays off.
        QVERIFY(!MainWindowControls(form).openInBrowser->isEnabled());
    }

    void pageBesideAFailedLoadIsWritten()
    {
        // Only a word list that loaded counts: a failed load leaves the earlier one.
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        const QString first = folder.write(u"first.txt"_s, SjisWordList(kThreeEntries));
        dialogs.chooseFile(first);
        form.openWordList();
        dialogs.chooseFile(folder.path(u"missing.txt"_s));
        form.openWordList();
        // Drops the box of the failed load, so that the count below covers only the write.
        dialogs.messageBoxes.clear();

        dialogs.chooseFile(folder.path(u"missing.txt"_s)); // not the word list loaded now
        form.writePage();

        QCOMPARE(dialogs.messageBoxes.size(), 1);
        QCOMPARE(dialogs.messageBoxes.first().text, u"出力完了しました。"_s);
        QVERIFY(ReadBytes(folder.path(u"missing.txt"_s)).startsWith("<HTML>"));
    }

    void saveDialogAfterAFailedSaveOpensInTheNearestFolderThatExists_data()
    {
        QTest::addColumn<QString>("confirmed"); // in the test's folder, which exists
        QTest::newRow("one folder missing") << u"ないフォルダ/x"_s;
        QTest::newRow("two folders missing") << u"ないフォルダ/dir/x"_s;
        // Here words.txt is a plain file, so neither it nor dir beneath it can be opened as a
        // folder, and the search has to go up to the test's own folder.
        QTest::newRow("a file where a folder should be") << u"words.txt/dir/x"_s;
    }
    // The first save fails because its folder cannot be used; the second showing is cancelled at
    // once and serves only to record where the dialog opened and with what name.
    void saveDialogAfterAFailedSaveOpensInTheNearestFolderThatExists()
    {
        QFETCH(QString, confirmed);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        folder.write(u"words.txt"_s, SjisWordList(kThreeEntries));
        dialogs.chooseFile(folder.path(confirmed));
        form.writePage();
        dialogs.cancelFileDialog();
        form.writePage();

        QCOMPARE(dialogs.fileDialogs.size(), 2);
        // The confirmed path stays whole, for the user to mend.
        QCOMPARE(QDir::fromNativeSeparators(dialogs.fileDialogs[1].name),
                 folder.path(confirmed) + u".html"_s);
        QCOMPARE(dialogs.fileDialogs[1].folder, QFileInfo(folder.path(QString())).absoluteFilePath());
    }

    void browserCommandOpensThePageWrittenLast()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        // Has to exist before the browser command is triggered, or the URL would go to the real
        // desktop.
        UrlCatcher urls;
        MainWindow form;
        const MainWindowControls controls(form);
        const QList<QAction *> viewMenu = controls.viewMenu->actions();
        // The page as it would be written comes before the page as written.
        QCOMPARE(viewMenu.indexOf(controls.openInBrowser), viewMenu.indexOf(controls.showList) + 2);
        QCOMPARE(viewMenu[viewMenu.indexOf(controls.showList) + 1]->text(), u"プレビュー(&P)"_s);
        QCOMPARE(viewMenu.indexOf(controls.about), viewMenu.indexOf(controls.openInBrowser) + 1);
        QVERIFY(!controls.openInBrowser->isEnabled());

        dialogs.chooseFile(folder.path(u"ないフォルダ/page.html"_s)); // a failed write opens nothing
        form.writePage();
        QVERIFY(!controls.openInBrowser->isEnabled());

        dialogs.chooseFile(folder.path(u"最初.html"_s));
        form.writePage();
        dialogs.chooseFile(folder.path(u"second"_s));
        form.writePage();
        // A failure after two successes must neither switch the command off nor replace the page
        // remembered, which is second.html.
        dialogs.chooseFile(folder.path(u"ないフォルダ/page.html"_s));
        form.writePage();
        QVERIFY(controls.openInBrowser->isEnabled());
        controls.openInBrowser->trigger();

        QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(folder.path(u"second.html"_s))});
    }

    // Checks the layout of the dialog while it is open, with one long file name and a file of some
    // size to fill the columns.
    void fileDialogsShowTheirColumnsWhole()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        const QString wordList =
            folder.write(u"a-long-name-for-a-word-list-file.txt"_s, QByteArray(691, 'a'));
        dialogs.chooseFile(wordList); // the next showing opens in the word list's folder
        form.openWordList();
        QList<int> cut; // columns narrower than their contents
        int missingWidth = 0;
        dialogs.whileFileDialogShown = [&](QFileDialog *dialog) {
            // This is the name Qt's own widget dialog gives its detail view. A native system
            // dialog has no such child, so the test depends on the Qt one being shown.
            auto *details = dialog->findChild<QTreeView *>(u"treeView"_s);
            auto *model = dialog->findChild<QFileSystemModel *>();
            // Inside the callback a failed check leaves only the lambda; the test is still marked
            // as failed, and the dialog goes on to be cancelled.
            QVERIFY(details && model);
            // Loading the folder runs in the background; the widening follows it.
            QVERIFY(QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 1; }));
            QCoreApplication::processEvents();
            QHeaderView *header = details->header();
            // QTreeView makes sizeHintForColumn protected while the base class has it public, so
            // the call goes through a base pointer and still reaches the tree view's version.
            const QAbstractItemView *view = details;
            // Starts after the name column, which may be narrower than a long name; the other
            // three must show their contents in full.
            for (int column = 1; column < 4; ++column) {
                if (header->sectionSize(column) < view->sizeHintForColumn(column))
                    cut << column;
            }
            // Above zero, the columns together are wider than the view and would need scrolling: a
            // header of 520 in a view of 500 gives 20.
            missingWidth = header->length() - details->viewport()->width();
        };
        dialogs.cancelFileDialog();
        form.openWordList();

        QCOMPARE(dialogs.fileDialogs.size(), 2);
        QCOMPARE(cut, QList<int>{});
        QVERIFY2(missingWidth <= 0, qPrintable(QString::number(missingWidth)));
    }

    void exitClosesTheMainAndListWindows()
    {
        MainWindow form;
        form.show();
        form.showList();
        // Makes sure the list window was really open, since otherwise its being hidden after the
        // exit would show nothing.
        QVERIFY(form.listWindow()->isVisible());

        MainWindowControls(form).exit->trigger();

        QVERIFY(!form.isVisible());
        QVERIFY(!form.listWindow()->isVisible());
    }

    // At start-up the list and About windows come just after the main window is
    // on screen; a command that needs one before then still finds it.
    void otherWindowsFollowTheFirstShowing()
    {
        {
            // The inner block destroys this window before the second case begins, so the two
            // start-ups do not mix.
            MainWindow form(nullptr, MainWindow::OtherWindows::AfterShowing);
            QVERIFY(!form.listWindow() && !form.aboutWindow());
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // The windows are made from the event loop after the first showing, so this keeps
            // processing events until both exist. They must still be hidden then.
            QTRY_VERIFY(form.listWindow() && form.aboutWindow());
            QVERIFY(!form.listWindow()->isVisible() && !form.aboutWindow()->isVisible());
        }
        {
            MainWindow form(nullptr, MainWindow::OtherWindows::AfterShowing);
            // This form is never shown, so showList has to make the list window itself instead of
            // waiting for the start-up step.
            form.showList();
            QVERIFY(form.listWindow() && form.listWindow()->isVisible());
        }
    }
};

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
