// 自動更新: each save of the loaded word list reloads it and writes the page
// again, with no dialog or box.
#include "EditLoop.h"
#include "WindowControls.h"

#include "core/FileError.h"
#include "core/words/ReasonText.h"
#include "ui/HeadwordListWindow.h"
#include "ui/PreviewWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A save reaches the page within this time: the wait for the editor's burst to end, and the work.
constexpr int kWithinASecond = 1000;

// The ways an editor saves are the watcher's to follow (tests/session/WordListWatcherTest.cpp).
enum class Save { InPlace, RenamedOver };

// Both ways end with the text under the name words.txt. InPlace rewrites the existing file, while
// RenamedOver puts a different file in its place, which a watch tied to the old file would lose.
void SaveWordList(EditLoop &loop, Save save, const QString &text)
{
    if (save == Save::InPlace)
        loop.folder.write(u"words.txt"_s, SjisWordList(text));
    else
        loop.folder.replace(u"words.txt"_s, SjisWordList(text));
}
} // namespace

// Lets Save be a column of the test tables. The macro specialises a Qt template, so it stands at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Save)

class AutoUpdateTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void eachSaveReachesThePageWithNoDialog_data()
    {
        QTest::addColumn<Save>("save");
        QTest::addColumn<bool>("onBeforeTheLoad");
        // The two rows vary the way of saving and the moment of switching on together, so between
        // them each value of both is covered once, though not each combination.
        QTest::newRow("renamed over the old file") << Save::RenamedOver << false;
        QTest::newRow("turned on before the first load") << Save::InPlace << true;
    }
    void eachSaveReachesThePageWithNoDialog()
    {
        QFETCH(Save, save);
        QFETCH(bool, onBeforeTheLoad);
        EditLoop loop(kThreeEntries);
        const MainWindowControls controls(loop.form);
        QVERIFY(!controls.autoUpdate->isChecked()); // off at every start
        // Nothing is loaded yet, so the setting has to be remembered and take effect with the load
        // that follows.
        if (onBeforeTheLoad)
            controls.autoUpdate->trigger();
        loop.loadThroughTheDialog();
        // Gives the page its file name. A save writes a page only after this, as
        // withoutAPageASaveOnlyReloads shows.
        loop.writeThroughTheDialog();
        loop.form.showList();
        if (!onBeforeTheLoad)
            controls.autoUpdate->trigger();
        QVERIFY(controls.autoUpdate->isChecked());

        // Twice: the watch outlives the file an editor renamed its new file over.
        const std::pair<QString, QString> saves[] = {{kFourEntries, u"犬"_s}, {kFiveEntries, u"猫"_s}};
        // Each round waits for the headword that its own text adds, so the page of the round
        // before cannot satisfy it.
        for (const auto &[text, added] : saves) {
            SaveWordList(loop, save, text);
            QTRY_VERIFY_WITH_TIMEOUT(ReadBytes(loop.page).contains(Sjis(u"【"_s + added + u"】"_s)),
                                     kWithinASecond);
            // Checked without a further wait: once the page holds the new word, the list must
            // already show it.
            QVERIFY(loop.listedHeadwords().contains(added));
        }
        QCOMPARE(controls.status(), u"5語 読み込みました"_s);
        QCOMPARE(loop.listedHeadwords(), (QStringList{u"愛"_s, u"犬"_s, u"傘"_s, u"学校"_s, u"猫"_s}));
        QCOMPARE(controls.message(), u"出力しました: page.html"_s);
        QCOMPARE(loop.dialogs.fileDialogs.size(), 0);
        QCOMPARE(loop.dialogs.messageBoxes.size(), 0);
    }

    void withoutAPageASaveOnlyReloads()
    {
        EditLoop loop(kThreeEntries);
        const MainWindowControls controls(loop.form);
        loop.loadThroughTheDialog();
        controls.autoUpdate->trigger();
        loop.form.showPreview();

        SaveWordList(loop, Save::RenamedOver, kFourEntries);

        QTRY_COMPARE_WITH_TIMEOUT(controls.status(), u"4語 読み込みました"_s, kWithinASecond);
        QCOMPARE(controls.message(), QString());
        QVERIFY(loop.form.previewWindow()->pageText().contains(
            u"【犬】"_s)); // the open preview follows, writing nothing
        // Only the word list may be left: no page was written, and the .new file of the renaming
        // save is gone from its own name.
        QCOMPARE(QDir(loop.folder.path(QString())).entryList(QDir::Files), QStringList{u"words.txt"_s});
    }

    void stopsWhenUnchecked()
    {
        EditLoop loop(kThreeEntries);
        const MainWindowControls controls(loop.form);
        loop.loadThroughTheDialog();
        loop.writeThroughTheDialog();
        controls.autoUpdate->trigger();
        SaveWordList(loop, Save::InPlace, kFourEntries);
        // Makes sure that the watch was working before it is switched off. Otherwise the silence
        // tested below would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(controls.status(), u"4語 読み込みました"_s, kWithinASecond);
        const QByteArray page = ReadBytes(loop.page);

        controls.autoUpdate->trigger();
        QVERIFY(!controls.autoUpdate->isChecked());
        SaveWordList(loop, Save::InPlace, kFiveEntries);
        // Neither text has four entries, so a reload after either save would change the status
        // from 4語 to 5語 or 3語 and be noticed.
        SaveWordList(loop, Save::RenamedOver, kThreeEntries);

        // Nothing follows the saves, for well past the time a save takes to arrive.
        QVERIFY(!QTest::qWaitFor(
            [&] { return controls.status() != u"4語 読み込みました"_s || ReadBytes(loop.page) != page; },
            2 * kWithinASecond));
        QCOMPARE(loop.dialogs.messageBoxes.size(), 0);
    }

    void brokenSaveIsToldInTheStatusBarUntilTheNextGoodOne_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("message");
        // The reason's wording comes from ReasonText, so this row and the next check which reason
        // is told, while the tag row spells out its whole sentence.
        QTest::newRow("word list removed")
            << u"removed"_s << QString::fromUtf8(ReasonText(Reason::FileNotFound)) + u": words.txt"_s;
        QTest::newRow("page made a folder")
            << u"page"_s << QString::fromUtf8(ReasonText(Reason::IsFolder)) + u": page.html"_s;
        QTest::newRow("tag Shift_JIS cannot hold")
            << u"tag"_s
            << u"読みのタグに Shift_JIS で書けない文字「☃」(U+2603) があります。 "
               u"HTMLファイルは出力しませんでした。"_s;
    }
    void brokenSaveIsToldInTheStatusBarUntilTheNextGoodOne()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, message);
        EditLoop loop(kThreeEntries);
        const MainWindowControls controls(loop.form);
        loop.loadThroughTheDialog();
        loop.writeThroughTheDialog();
        loop.form.showList();
        controls.autoUpdate->trigger();
        // Compared again only in the tag row: one row makes no new page, and another replaces the
        // file with a folder.
        const QByteArray page = ReadBytes(loop.page);

        if (breakage == u"removed"_s) {
            // The removal is itself the event here, so no save follows it. The other two rows
            // break something first and need a save to bring it out.
            QVERIFY(QFile::remove(loop.wordList));
        } else {
            if (breakage == u"page"_s) {
                QVERIFY(QFile::remove(loop.page));
                // A folder under the page's name makes the next write fail, while the word list
                // itself can still be read.
                QVERIFY(QDir().mkdir(loop.page));
            } else {
                controls.readingTag->setText(u"☃"_s);
            }
            SaveWordList(loop, Save::InPlace, kFourEntries);
        }

        QTRY_COMPARE_WITH_TIMEOUT(controls.message(), message, kWithinASecond);
        QCOMPARE(loop.dialogs.messageBoxes.size(), 0);
        // The message must not pull the focus to the tag field, as the user may be working
        // elsewhere when a save arrives.
        QCOMPARE(controls.readingTag->hasFocus(), false);
        if (breakage == u"removed"_s) { // the table stays as it was
            QCOMPARE(controls.status(), u"3語 読み込みました"_s);
            QCOMPARE(loop.listedHeadwords(), (QStringList{u"愛"_s, u"傘"_s, u"学校"_s}));
        } else if (breakage == u"tag"_s) {
            // The words could be reloaded but the page could not be encoded, so the earlier page
            // must be left byte for byte and not cut short or emptied.
            QCOMPARE(ReadBytes(loop.page), page);
        }

        // Mended, the next save clears the message and reaches the page.
        if (breakage == u"page"_s)
            QVERIFY(QDir().rmdir(loop.page));
        if (breakage == u"tag"_s)
            controls.readingTag->setText(u"<B>"_s);
        // In the removed row this save is also the mending: it creates the file again, and the
        // watch has to pick it up under the old name.
        SaveWordList(loop, Save::InPlace, kFiveEntries);
        QTRY_COMPARE_WITH_TIMEOUT(controls.status(), u"5語 読み込みました"_s, kWithinASecond);
        // Waited for separately from the status, because the reload and the writing of the page
        // are reported in different places.
        QTRY_COMPARE_WITH_TIMEOUT(controls.message(), u"出力しました: page.html"_s, kWithinASecond);
        // 猫 comes only with the fifth entry, so the page must stem from this save and not from an
        // earlier one.
        QVERIFY(ReadBytes(loop.page).contains(Sjis(u"【猫】"_s)));
        QCOMPARE(loop.listedHeadwords().size(), 5);
        QCOMPARE(loop.dialogs.messageBoxes.size(), 0);
    }
};

QTEST_MAIN(AutoUpdateTest)
#include "AutoUpdateTest.moc"
