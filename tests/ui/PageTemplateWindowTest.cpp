// 作業 → ページのひな形を選ぶ and ひな形を使わない: the pages written after a
// choice are the template around the entries, a bad template keeps the choice
// and says what to mend, and the template is stored only with the start settings.
#include "EditLoop.h"
#include "WindowControls.h"

#include "ui/StatusMessage.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The item of 作業 captioned `caption`, access key and all.
QAction *WorkItem(const MainWindowControls &controls, const QString &caption)
{
    // The whole text is compared, including the "(&P)" and the dots, so a changed caption or
    // access key is not found.
    for (QAction *item : controls.workMenu->actions())
        if (item->text() == caption)
            return item;
    // Null when no item has the caption. The first test verifies its items before use; the others
    // trigger the result directly and so depend on exact captions.
    return nullptr;
}

// Holds both marks: the count mark becomes the number of entries, so three entries give "<p>3
// 語</p>", and the entries mark becomes the entries themselves. The line ends are plain LF, unlike
// the CRLF the program writes.
const QByteArray kSite = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>用語集</title></head>\n"
                         "<body><p><!--quolma:count--> 語</p>\n<!--quolma:entries--></body></html>\n";
} // namespace

// Each test builds its own windows and temporary folder, so no choice of template carries over
// from one test to the next.
class PageTemplateWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aChosenTemplateFramesEveryWriteUntilClearedAgain()
    {
        EditLoop loop(kThreeEntries);
        const MainWindowControls controls(loop.form);
        QAction *choose = WorkItem(controls, u"ページのひな形を選ぶ(&P)..."_s);
        QAction *clear = WorkItem(controls, u"ひな形を使わない(&U)"_s);
        QVERIFY(choose);
        QVERIFY(clear);
        // With no template chosen there is nothing to clear.
        QVERIFY(!clear->isEnabled());
        const QString site = loop.folder.write(u"site.html"_s, kSite);
        loop.loadThroughTheDialog();

        // The answer is set before the trigger, which opens the file dialog and needs it at once.
        loop.dialogs.chooseFile(site);
        choose->trigger();
        QCOMPARE(controls.message(), u"ページのひな形: site.html"_s);
        QVERIFY(loop.dialogs.messageBoxes.isEmpty());
        QVERIFY(clear->isEnabled());
        loop.writeThroughTheDialog();
        // The template declares UTF-8, so the Shift_JIS list's page is UTF-8.
        const QByteArray page = ReadBytes(loop.page);
        QVERIFY2(
            page.startsWith("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>用語集</title>"),
            page.constData());
        QVERIFY(page.contains("<p>3 語</p>\n"));
        // The entries keep the program's CRLF although the template around them uses LF: the
        // template's text and the entries are joined without evening out the line ends.
        QVERIFY(page.contains("【愛】〔名〕\r\n<BR>Love.<P>\r\n"));

        // Ctrl+S writes it around the entries again, with the template as it stands now.
        loop.folder.write(u"site.html"_s, "<main><!--quolma:entries--></main>");
        // The main window is made active again so that the key press reaches its shortcut.
        loop.activate();
        loop.press(QKeySequence(Qt::CTRL | Qt::Key_S));
        // The page begins with the template's own text and goes straight on to the first entry;
        // nothing of the program's usual page head is put before it.
        QVERIFY(ReadBytes(loop.page).startsWith("<main><FONT COLOR=\"red\"><B>"));

        clear->trigger();
        QVERIFY(!clear->isEnabled());
        // An empty path is how the session says that no template is in use.
        QVERIFY(loop.form.session().pageTemplate().isEmpty());
        loop.press(QKeySequence(Qt::CTRL | Qt::Key_S));
        // Without a template, Ctrl+S writes the program's own page head again to the same page.
        QVERIFY(ReadBytes(loop.page).startsWith("<HTML>\r\n<HEAD>\r\n"));
    }

    void aBadTemplateIsKeptAndTheMessageSaysWhatToMend()
    {
        EditLoop loop(kThreeEntries);
        const MainWindowControls controls(loop.form);
        loop.loadThroughTheDialog();
        loop.writeThroughTheDialog();
        // The good page written before the template was chosen, kept to show that the failed write
        // leaves it as it was.
        const QByteArray described = ReadBytes(loop.page);
        const QString site = loop.folder.write(u"site.html"_s, "<html><body></body></html>");

        loop.dialogs.chooseFile(site);
        WorkItem(controls, u"ページのひな形を選ぶ(&P)..."_s)->trigger();
        QCOMPARE(loop.dialogs.messageBoxes.size(), 1);
        QVERIFY2(loop.dialogs.messageBoxes[0].text.contains(u"<!--quolma:entries--> がありません"_s),
                 qPrintable(loop.dialogs.messageBoxes[0].text));
        // The path is kept although the template was refused, which lets the user mend the file
        // without choosing it again.
        QCOMPARE(loop.form.session().pageTemplate(), site);
        QCOMPARE(controls.message(), u"ページのひな形: site.html"_s);

        // Nothing is written over the page while the template is wrong.
        loop.activate();
        loop.press(QKeySequence(Qt::CTRL | Qt::Key_S));
        // The first box came from choosing the template, the second from Ctrl+S. The count must
        // stay at 2 once the file is mended.
        QCOMPARE(loop.dialogs.messageBoxes.size(), 2);
        QCOMPARE(ReadBytes(loop.page), described);

        // Mended, the same choice writes.
        loop.folder.write(u"site.html"_s, "<html><body><!--quolma:entries--></body></html>");
        loop.activate();
        loop.press(QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(loop.dialogs.messageBoxes.size(), 2);
        QVERIFY(ReadBytes(loop.page).startsWith("<html><body>"));
    }

    void theTemplateIsStoredOnlyWithTheStartSettings()
    {
        QTemporaryDir config;
        // A settings file of the test's own, shared by the four windows in turn; it is the only
        // thing that can pass a template from one to the next.
        const QString settings = config.filePath(u"quolma.ini"_s);
        WordListFolder folder;
        const QString site = folder.write(u"site.html"_s, kSite);
        // Declared outside the blocks, so one catcher answers the dialogs of each window.
        DialogCatcher dialogs;
        {
            // The block ends this window's life before the next one starts, as if the program had
            // been closed and opened again. It chooses a template without storing it.
            MainWindow first(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
            dialogs.chooseFile(site);
            WorkItem(MainWindowControls(first), u"ページのひな形を選ぶ(&P)..."_s)->trigger();
            QCOMPARE(first.session().pageTemplate(), site);
        }
        {
            MainWindow second(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
            const MainWindowControls controls(second);
            // The choice made in the first window is gone, so neither choosing nor closing has
            // stored it.
            QVERIFY(second.session().pageTemplate().isEmpty());
            dialogs.chooseFile(site);
            WorkItem(controls, u"ページのひな形を選ぶ(&P)..."_s)->trigger();
            // Only this command puts the template chosen just before into the settings file.
            WorkItem(controls, u"いまの設定を既定にする(&D)"_s)->trigger();
        }
        {
            MainWindow third(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
            const MainWindowControls controls(third);
            // Starts with the stored template, and with the clear command enabled to match.
            QCOMPARE(third.session().pageTemplate(), site);
            QVERIFY(WorkItem(controls, u"ひな形を使わない(&U)"_s)->isEnabled());
            WorkItem(controls, u"既定の設定に戻す(&T)"_s)->trigger();
            QVERIFY(third.session().pageTemplate().isEmpty());
            QVERIFY(!WorkItem(controls, u"ひな形を使わない(&U)"_s)->isEnabled());
        }
        // The third window did not store its settings again after the reset, so an empty template
        // here shows that the reset itself also removed the stored one.
        MainWindow fourth(nullptr, MainWindow::OtherWindows::WithThisOne, settings);
        QVERIFY(fourth.session().pageTemplate().isEmpty());
    }
};

QTEST_MAIN(PageTemplateWindowTest)
#include "PageTemplateWindowTest.moc"
