// プレビュー: the page as it would be written now, following the tags, the
// loads and the index, written nowhere and fetched from nowhere.
#include "EditLoop.h"
#include "WindowControls.h"

#include "text/SjisText.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
QAction *PreviewCommand(const MainWindowControls &controls)
{
    for (QAction *action : controls.viewMenu->actions())
        if (action->text() == u"プレビュー(&P)"_s)
            return action;
    return nullptr;
}

// Opens the preview through its menu item and waits for it.
PreviewWindow *OpenPreview(EditLoop &loop)
{
    QAction *command = PreviewCommand(MainWindowControls(loop.form));
    if (!command)
        qFatal("no プレビュー in 表示");
    command->trigger();
    PreviewWindow *preview = loop.form.previewWindow();
    if (!QTest::qWaitForWindowExposed(preview))
        qFatal("the preview did not show");
    return preview;
}
} // namespace

class PreviewTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void followsTheTagsAfterAPauseAndEveryReload()
    {
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        const MainWindowControls controls(loop.form);
        PreviewWindow *preview = OpenPreview(loop);
        QVERIFY(preview->windowTitle().contains(u"プレビュー"_s));
        QVERIFY(preview->pageText().contains(u"【学校】"_s));
        QVERIFY(preview->browser()->toPlainText().contains(u"【学校】"_s)); // rendered, not shown as mark-up

        // Each keystroke only restarts the pause: the page follows once typing stops.
        QTest::keyClicks(controls.headwordTag, u"<U>"_s);
        QVERIFY(preview->pageText().contains(u"【学校】"_s));
        QTRY_VERIFY(preview->pageText().contains(u"【<U>学校】"_s));
        loop.writeThroughTheDialog();
        const QByteArray written = ReadBytes(loop.page);
        QCOMPARE(QByteArray::fromStdString(ToSjis(preview->pageText()).bytes), written);

        // A reload shows the list as it is on disk now, with the tags as typed.
        loop.folder.write(u"words.txt"_s, SjisWordList(kFourEntries));
        loop.press(Qt::Key_F5);
        QVERIFY(preview->pageText().contains(u"【<U>犬】"_s));

        controls.omitReadings->click();
        QTRY_VERIFY(!preview->pageText().contains(u"いぬ"_s));
        QCOMPARE(ReadBytes(loop.page), written); // the preview writes nothing
    }

    // The index's links move within the preview; no other link leaves it.
    void indexLinksMoveWithinThePage()
    {
        QString text;
        for (int n = 0; n < 60; ++n)
            text += u"*あ%1#亜%1\n本文\n"_s.arg(n);
        text += u"*わに#鰐\n本文\n"_s;
        EditLoop loop(text);
        loop.loadThroughTheDialog();
        MainWindowControls controls(loop.form);
        for (QAction *action : controls.workMenu->actions())
            if (action->text() == u"五十音の索引を付ける(&I)"_s)
                action->trigger();
        PreviewWindow *preview = OpenPreview(loop);
        QVERIFY(preview->pageText().contains(u"<A HREF=\"#row-wa\">ワ行</A>"_s));
        QCOMPARE(preview->browser()->verticalScrollBar()->value(), 0);

        Q_EMIT preview->browser()->anchorClicked(QUrl(u"#row-wa"_s));
        QTRY_VERIFY(preview->browser()->verticalScrollBar()->value() > 0);

        const QString shown = preview->browser()->toHtml();
        Q_EMIT preview->browser()->anchorClicked(QUrl(u"other.html"_s));
        Q_EMIT preview->browser()->anchorClicked(QUrl(u"https://example.com/"_s));
        QCOMPARE(preview->browser()->toHtml(), shown);
        QVERIFY(preview->browser()->source().isEmpty());
    }

    // Only files a page names relative to its folder are read, and only plain files.
    void readsOnlyLocalFilesBesideThePage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("read");
        QTest::newRow("an image beside the page")
            << int(QTextDocument::ImageResource) << u"pic.png"_s << true;
        QTest::newRow("a style sheet in a folder")
            << int(QTextDocument::StyleSheetResource) << u"css/page.css"_s << true;
        QTest::newRow("from the network")
            << int(QTextDocument::ImageResource) << u"https://example.com/pic.png"_s << false;
        QTest::newRow("a file address")
            << int(QTextDocument::ImageResource) << u"file:///etc/hostname"_s << false;
        QTest::newRow("an absolute path") << int(QTextDocument::ImageResource) << u"/etc/hostname"_s << false;
        QTest::newRow("a folder") << int(QTextDocument::ImageResource) << u"css"_s << false;
        QTest::newRow("a device") << int(QTextDocument::ImageResource) << u"../../../../../../dev/zero"_s
                                  << false;
        QTest::newRow("another page") << int(QTextDocument::HtmlResource) << u"pic.png"_s << false;
    }
    void readsOnlyLocalFilesBesideThePage()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(bool, read);
        EditLoop loop(kThreeEntries);
        loop.folder.write(u"pic.png"_s, "picture");
        QVERIFY(QDir(QFileInfo(loop.wordList).absolutePath()).mkdir(u"css"_s));
        loop.folder.write(u"css/page.css"_s, "style");
        loop.loadThroughTheDialog();
        PreviewWindow *preview = OpenPreview(loop);

        const QVariant resource = preview->browser()->loadResource(type, QUrl(name));

        QCOMPARE(resource.toByteArray().isEmpty(), !read);
        QVERIFY(resource.isValid()); // refused with an empty value, so that the document looks nowhere else
    }

    void longListShowsItsFirstEntriesAndSaysSo()
    {
        QString text;
        for (int n = 0; n < 2001; ++n)
            text += u"*か%1#語%1\n本文\n"_s.arg(n, 4, 10, QChar(u'0'));
        EditLoop loop(text);
        for (QAction *action : MainWindowControls(loop.form).workMenu->actions())
            if (action->text() == u"語数の制限をなくす(&N)"_s)
                action->trigger();
        loop.loadThroughTheDialog();
        PreviewWindow *preview = OpenPreview(loop);

        QCOMPARE(preview->note(), u"全2,001語のうち、初めの2,000語を表示しています"_s);
        QVERIFY(preview->pageText().contains(u"語1999"_s));
        QVERIFY(!preview->pageText().contains(u"語2000"_s));
    }

    // The same entries read the same from a Shift_JIS list and a UTF-8 list.
    void shiftJisAndUtf8ListsLookTheSame()
    {
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        PreviewWindow *preview = OpenPreview(loop);
        const QString fromShiftJis = preview->browser()->toPlainText();
        loop.folder.write(u"words.txt"_s, kThreeEntries.toUtf8());
        loop.press(Qt::Key_F5);
        QCOMPARE(loop.form.loadedList()->encoding(), TextEncoding::Utf8);
        QCOMPARE(preview->browser()->toPlainText(), fromShiftJis);
        QVERIFY(fromShiftJis.contains(u"雨の日に。"_s));
    }

    // Shown again, the preview stands where the user left it.
    void keepsItsPlaceAndSize()
    {
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        PreviewWindow *preview = OpenPreview(loop);
        preview->setGeometry(preview->geometry().adjusted(10, 10, 40, 30));
        const QRect place = preview->geometry();
        preview->close();
        OpenPreview(loop);
        QCOMPARE(preview->geometry(), place);
    }
};

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
