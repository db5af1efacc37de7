#include "DialogCatcher.h"
#include "WordListFile.h"

#include "core/JishoError.h"
#include "text/SjisText.h"
#include "ui/FileDialog.h"
#include "ui/Main.h"
#include "ui/Midashi.h"
#include "ui/about.h"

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
#include <QStringEncoder>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Three entries in file order 学校, 愛, 傘; in dictionary order 愛, 傘, 学校.
const QString kThreeEntries =
    u"*がっこー#学校@名\n学ぶところ。\n*あい#愛@名\nLove.\n*かさ#傘@名\n雨の日に。\n"_s;

QStringList LoadedHeadwords(const TForm1 &form)
{
    QStringList headwords;
    if (form.loadedList())
        for (const Entry &entry : form.loadedList()->entries())
            headwords << FromSjis(entry.headword);
    return headwords;
}

QString ApplicationTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// Takes the URLs the program hands to the desktop, so that no browser starts.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    UrlCatcher() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> opened;

  public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

struct WindowState {
    QString status;
    bool listEnabled;
    QStringList headwords;

    friend bool operator==(const WindowState &, const WindowState &) = default;
};

WindowState StateOf(const TForm1 &form)
{
    return {form.StatusPanel->text(), form.M1->isEnabled(), LoadedHeadwords(form)};
}

char *toString(const WindowState &state)
{
    return QTest::toString(u"status \"%1\", list %2, headwords [%3]"_s.arg(
        state.status, state.listEnabled ? u"enabled"_s : u"disabled"_s, state.headwords.join(u", "_s)));
}
} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void namedControlsExist_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        const char *const controls[][2] = {
            {"gbxYomis", "QGroupBox"},
            {"chkNonPhone", "QCheckBox"},
            {"Label5", "QLabel"},
            {"edtYomiTag", "QLineEdit"},
            {"Label6", "QLabel"},
            {"edtYomiToji", "QLineEdit"},
            {"gbxMidashis", "QGroupBox"},
            {"Label3", "QLabel"},
            {"edtMidashiTag", "QLineEdit"},
            {"Label4", "QLabel"},
            {"edtMidashiToji", "QLineEdit"},
            {"StatusBar1", "QStatusBar"},
            {"MainMenu1", "QMenuBar"},
            {"W1", "QMenu"},
            {"mnuOpenFile", "QAction"},
            {"mnuHTML", "QAction"},
            {"N1", "QAction"},
            {"Exit1", "QAction"},
            {"Show1", "QMenu"},
            {"M1", "QAction"},
            {"mnuBrowser", "QAction"},
            {"mnuAbout", "QAction"},
            {"OpenDialog1", "RememberingFileDialog"},
            {"SaveDialog1", "RememberingFileDialog"},
        };
        for (const auto &control : controls)
            QTest::newRow(control[0]) << QString::fromLatin1(control[0]) << QString::fromLatin1(control[1]);
    }
    void namedControlsExist()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        TForm1 form;
        const QObject *control = form.findChild<QObject *>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(control->inherits(className.toLatin1()), control->metaObject()->className());
    }

    void keepsItsDesignedSizeWithTheMenuBarAboveTheClientArea()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int menuHeight = form.MainMenu1->height();
        QVERIFY(menuHeight > 0);
        QCOMPARE(form.size(), QSize(330, menuHeight + 185));
        QCOMPARE(form.StatusBar1->geometry(), QRect(0, menuHeight + 166, 330, 19));
        QCOMPARE(form.minimumSize(), form.maximumSize()); // cannot be resized by dragging
        QVERIFY(!form.StatusBar1->isSizeGripEnabled());
    }

    void tabVisitsHeadwordTagsFirst()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QList<QWidget *> order{form.edtMidashiTag, form.edtMidashiToji, form.chkNonPhone,
                                     form.edtYomiTag,    form.edtYomiToji,    form.edtMidashiTag};
        QCOMPARE(QApplication::focusWidget(), order.first());
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
    }

    void cancelledOpenChangesNothing_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("before any load") << false;
        QTest::newRow("after a load") << true;
    }
    void cancelledOpenChangesNothing()
    {
        QFETCH(bool, loadedBefore);
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        if (loadedBefore) {
            dialogs.chooseFile(folder.write(u"three.txt"_s, SjisWordList(kThreeEntries)));
            form.mnuOpenFileClick();
        }
        const WindowState before = StateOf(form);

        dialogs.cancelFileDialog();
        form.mnuOpenFileClick();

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
        TForm1 form;

        dialogs.chooseFile(folder.write(fileName, SjisWordList(content)));
        form.mnuOpenFileClick();

        QCOMPARE(StateOf(form), (WindowState{status, true, headwords}));
        QCOMPARE(dialogs.messageBoxes.size(), 0);
    }

    void entryPastTheLimitIsReportedOnceAndTheFirstHundredLoad()
    {
        QString content;
        for (int n = 1; n <= 105; ++n)
            content += u"*yomi%1#word%1@n\nbody\n"_s.arg(n, 3, 10, QChar(u'0'));
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;

        dialogs.chooseFile(folder.write(u"many.txt"_s, SjisWordList(content)));
        form.mnuOpenFileClick();

        QCOMPARE(dialogs.messageBoxes.size(), 1);
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, u"ｴﾗｰ"_s);
        QCOMPARE(box.text, u"ごめんなさい、このバージョンは100語までしか読み込めないの。"_s);
        QCOMPARE(box.buttons, QStringList{u"OK"_s});
        QCOMPARE(form.StatusPanel->text(), u"100語 読み込みました"_s);
        QCOMPARE(LoadedHeadwords(form).last(), u"word100"_s);
        QVERIFY(form.M1->isEnabled());
    }

    void failedLoadKeepsTableTextAndMenu_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::newRow("before any load") << false;
        QTest::newRow("after a load") << true;
    }
    void failedLoadKeepsTableTextAndMenu()
    {
        QFETCH(bool, loadedBefore);
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        if (loadedBefore) {
            dialogs.chooseFile(folder.write(u"three.txt"_s, SjisWordList(kThreeEntries)));
            form.mnuOpenFileClick();
        }
        const WindowState before = StateOf(form);

        const QString missing = folder.path(u"ない.txt"_s);
        dialogs.chooseFile(missing);
        form.mnuOpenFileClick();

        QCOMPARE(StateOf(form), before);
        QCOMPARE(dialogs.messageBoxes.size(), 1);
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, ApplicationTitle());
        QCOMPARE(box.buttons, QStringList{u"OK"_s});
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
    void htmlUsesTheTagsAsTheyStandAtOutputTime()
    {
        QFETCH(bool, leaveOutReadings);
        QFETCH(QByteArray, entryLines);
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        dialogs.chooseFile(
            folder.write(u"ai.txt"_s, QByteArray("*\x82\xa0\x82\xa2#\x88\xa4@\x96\xbc\r\nLove.\r\n")));
        form.mnuOpenFileClick();

        form.edtYomiTag->setText(u"<I>"_s);
        form.edtYomiToji->setText(u"</I>"_s);
        form.edtMidashiTag->setText(u"《"_s);
        form.edtMidashiToji->setText(u"》"_s);
        form.chkNonPhone->setChecked(leaveOutReadings);
        dialogs.chooseFile(folder.path(u"辞書"_s)); // typed without a suffix
        form.mnuHTMLClick();

        const QByteArray head =
            "<HTML>\r\n<HEAD>\r\n<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML "
            "Converter Quolma 1.1\">\r\n</HEAD>\r\n<BODY>\r\n";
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
        QTest::addColumn<QString>("editName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tagName");
        QTest::addColumn<QString>("character");
        QTest::newRow("reading tag") << u"edtYomiTag"_s << u"<B>café"_s << u"読みのタグ"_s << u"é"_s;
        QTest::newRow("reading closing tag")
            << u"edtYomiToji"_s << u"😀</B>"_s << u"読みの閉じタグ"_s << u"😀"_s;
        QTest::newRow("headword tag") << u"edtMidashiTag"_s << u"☃"_s << u"見出し語のタグ"_s << u"☃"_s;
        QTest::newRow("headword closing tag")
            << u"edtMidashiToji"_s << u"】€"_s << u"見出し語の閉じタグ"_s << u"€"_s;
    }
    void tagShiftJisCannotHoldIsRefused()
    {
        QFETCH(QString, editName);
        QFETCH(QString, text);
        QFETCH(QString, tagName);
        QFETCH(QString, character);
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        const QString page = folder.write(u"page.html"_s, "an earlier page");

        form.findChild<QLineEdit *>(editName)->setText(text);
        dialogs.chooseFile(page);
        form.mnuHTMLClick();

        QCOMPARE(ReadBytes(page), QByteArray("an earlier page"));
        QCOMPARE(dialogs.messageBoxes.size(), 1); // the refusal, and no completion message
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, u"ｴﾗｰ"_s);
        QVERIFY2(box.text.startsWith(tagName + u"に"_s), qPrintable(box.text));
        QVERIFY2(box.text.contains(u"「"_s + character + u"」"_s), qPrintable(box.text));
    }

    void failedOutputShowsTheReasonAndNoCompletion()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        dialogs.chooseFile(folder.path(u"ないフォルダ/page.html"_s));
        form.mnuHTMLClick();

        QCOMPARE(dialogs.messageBoxes.size(), 1);
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, ApplicationTitle());
        QVERIFY2(box.text.contains(u"ないフォルダ"_s), qPrintable(box.text));
    }

    void fileDialogsStartFromTheLastConfirmedNameAndFilter()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        const QString allFiles = form.OpenDialog1->nameFilters().value(1);
        const QString wordList = folder.write(u"words.dic"_s, SjisWordList(kThreeEntries));

        dialogs.chooseFile(wordList, allFiles);
        form.mnuOpenFileClick();
        dialogs.cancelFileDialog(folder.path(u"other.txt"_s), form.OpenDialog1->nameFilters().value(0));
        form.mnuOpenFileClick();
        dialogs.cancelFileDialog();
        form.mnuOpenFileClick();

        QCOMPARE(dialogs.fileDialogs.size(), 3);
        QCOMPARE(dialogs.fileDialogs[0].name, QString());
        QCOMPARE(dialogs.fileDialogs[0].filter, u"テキストファイル(*.txt)"_s);
        for (int showing : {1, 2}) { // what was typed or chosen before a cancel does not count
            QCOMPARE(dialogs.fileDialogs[showing].name, u"words.dic"_s);
            QCOMPARE(dialogs.fileDialogs[showing].folder, QFileInfo(wordList).absolutePath());
            QCOMPARE(dialogs.fileDialogs[showing].filter, u"すべてのファイル(*.*)"_s);
        }

        dialogs.fileDialogs.clear();
        dialogs.chooseFile(folder.path(u"page"_s));
        form.mnuHTMLClick();
        dialogs.cancelFileDialog(folder.path(u"other.html"_s));
        form.mnuHTMLClick();
        dialogs.cancelFileDialog();
        form.mnuHTMLClick();
        QCOMPARE(dialogs.fileDialogs.size(), 3);
        QCOMPARE(dialogs.fileDialogs[0].name, QString());
        QCOMPARE(dialogs.fileDialogs[1].name, u"page.html"_s);
        QCOMPARE(dialogs.fileDialogs[2].name, u"page.html"_s);
    }

    void editsStartWithTheWritersDefaultTags_data()
    {
        QTest::addColumn<QString>("editName");
        QTest::addColumn<QString>("text");
        QTest::newRow("reading tag") << u"edtYomiTag"_s << u"<FONT COLOR=\"red\"><B>"_s;
        QTest::newRow("reading closing tag") << u"edtYomiToji"_s << u"</B></FONT>"_s;
        QTest::newRow("headword tag") << u"edtMidashiTag"_s << u"【"_s;
        QTest::newRow("headword closing tag") << u"edtMidashiToji"_s << u"】"_s;
    }
    void editsStartWithTheWritersDefaultTags()
    {
        QFETCH(QString, editName);
        QFETCH(QString, text);
        TForm1 form;
        QCOMPARE(form.findChild<QLineEdit *>(editName)->text(), text);
        QVERIFY(!form.chkNonPhone->isChecked());
    }

    void pageNeverReplacesTheLoadedWordList_data()
    {
        QTest::addColumn<QString>("pageName"); // in the word list's folder
        QTest::addColumn<QString>("linkName"); // made first as a link to the word list, when given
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
        TForm1 form;
        const QByteArray words = SjisWordList(kThreeEntries);
        const QString wordList = folder.write(u"words.txt"_s, words);
        QVERIFY(QDir(folder.path(QString())).mkpath(u"sub"_s));
        if (!linkName.isEmpty())
            QVERIFY(QFile::link(wordList, folder.path(linkName)));
        dialogs.chooseFile(wordList);
        form.mnuOpenFileClick();

        dialogs.chooseFile(folder.path(pageName));
        form.mnuHTMLClick();

        QCOMPARE(ReadBytes(wordList), words);
        QCOMPARE(dialogs.messageBoxes.size(), 1); // the refusal, and no completion message
        const DialogCatcher::MessageBox box = dialogs.messageBoxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, ApplicationTitle());
        QVERIFY2(box.text.startsWith(QString::fromUtf8(jisho_message::kSameAsWordList)),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(QFileInfo(pageName).fileName()), qPrintable(box.text));
        QVERIFY(!form.mnuBrowser->isEnabled());
    }

    void pageBesideAFailedLoadIsWritten()
    {
        // Only a word list that loaded counts: a failed load leaves the earlier one.
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        const QString first = folder.write(u"first.txt"_s, SjisWordList(kThreeEntries));
        dialogs.chooseFile(first);
        form.mnuOpenFileClick();
        dialogs.chooseFile(folder.path(u"missing.txt"_s));
        form.mnuOpenFileClick();
        dialogs.messageBoxes.clear();

        dialogs.chooseFile(folder.path(u"missing.txt"_s)); // not the word list loaded now
        form.mnuHTMLClick();

        QCOMPARE(dialogs.messageBoxes.size(), 1);
        QCOMPARE(dialogs.messageBoxes.first().text, u"出力完了しました。"_s);
        QVERIFY(ReadBytes(folder.path(u"missing.txt"_s)).startsWith("<HTML>"));
    }

    void saveDialogAfterAFailedSaveKeepsTheConfirmedPathWhole()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        const QString confirmed = folder.path(u"ないフォルダ/dir/x"_s);
        dialogs.chooseFile(confirmed);
        form.mnuHTMLClick();
        dialogs.cancelFileDialog();
        form.mnuHTMLClick();

        QCOMPARE(dialogs.fileDialogs.size(), 2);
        QCOMPARE(QDir::fromNativeSeparators(dialogs.fileDialogs[1].name), confirmed + u".html"_s);
    }

    void browserCommandOpensThePageWrittenLast()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        UrlCatcher urls;
        TForm1 form;
        const QList<QAction *> showMenu = form.Show1->actions();
        QCOMPARE(showMenu.indexOf(form.mnuBrowser), showMenu.indexOf(form.M1) + 1);
        QCOMPARE(showMenu.indexOf(form.mnuAbout), showMenu.indexOf(form.mnuBrowser) + 1);
        QCOMPARE(form.mnuBrowser->text(), u"ブラウザで表示(&B)"_s);
        QVERIFY(!form.mnuBrowser->isEnabled());

        dialogs.chooseFile(folder.path(u"ないフォルダ/page.html"_s)); // a failed write opens nothing
        form.mnuHTMLClick();
        QVERIFY(!form.mnuBrowser->isEnabled());

        dialogs.chooseFile(folder.path(u"最初.html"_s));
        form.mnuHTMLClick();
        dialogs.chooseFile(folder.path(u"second"_s));
        form.mnuHTMLClick();
        dialogs.chooseFile(folder.path(u"ないフォルダ/page.html"_s));
        form.mnuHTMLClick();
        QVERIFY(form.mnuBrowser->isEnabled());
        form.mnuBrowser->trigger();

        QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(folder.path(u"second.html"_s))});
    }

    void fileDialogsShowTheirColumnsWhole()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        const QString wordList =
            folder.write(u"a-long-name-for-a-word-list-file.txt"_s, QByteArray(691, 'a'));
        dialogs.chooseFile(wordList); // the next showing opens in the word list's folder
        form.mnuOpenFileClick();
        QList<int> cut; // columns narrower than their contents
        int missingWidth = 0;
        dialogs.whileFileDialogShown = [&](QFileDialog *dialog) {
            auto *details = dialog->findChild<QTreeView *>(u"treeView"_s);
            auto *model = dialog->findChild<QFileSystemModel *>();
            QVERIFY(details && model);
            // Loading the folder runs in the background; the widening follows it.
            QVERIFY(QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 1; }));
            QCoreApplication::processEvents();
            QHeaderView *header = details->header();
            const QAbstractItemView *view = details;
            for (int column = 1; column < 4; ++column) {
                if (header->sectionSize(column) < view->sizeHintForColumn(column))
                    cut << column;
            }
            missingWidth = header->length() - details->viewport()->width();
        };
        dialogs.cancelFileDialog();
        form.mnuOpenFileClick();

        QCOMPARE(dialogs.fileDialogs.size(), 2);
        QCOMPARE(cut, QList<int>{});
        QVERIFY2(missingWidth <= 0, qPrintable(QString::number(missingWidth)));
    }

    void exitClosesTheMainAndListWindows()
    {
        TForm1 form;
        form.show();
        form.M1Click();
        QVERIFY(form.Form2->isVisible());

        form.Exit1->trigger();

        QVERIFY(!form.isVisible());
        QVERIFY(!form.Form2->isVisible());
    }

    // At start-up the list and About windows come just after the main window is
    // on screen; a command that needs one before then still finds it.
    void otherWindowsFollowTheFirstShowing()
    {
        {
            TForm1 form(nullptr, TForm1::OtherWindows::AfterShowing);
            QVERIFY(!form.Form2 && !form.Form3);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTRY_VERIFY(form.Form2 && form.Form3);
            QVERIFY(!form.Form2->isVisible() && !form.Form3->isVisible());
        }
        {
            TForm1 form(nullptr, TForm1::OtherWindows::AfterShowing);
            form.M1Click();
            QVERIFY(form.Form2 && form.Form2->isVisible());
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
