// The status message in the main window's fixed-width status bar: a long
// text is shortened where it keeps the file's name in sight.
#include "EditLoop.h"
#include "WindowControls.h"

#include "ui/StatusMessage.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Works on the message inside the real main window, because how much text fits depends on that
// window's layout and font.
class StatusMessageTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Rows give only the start and the end of the shown text, since the exact place of the cut
    // depends on the font. `shownEnd` often begins with the ellipsis, which proves that the name
    // after it is whole.
    void longTextKeepsTheNameInSight_data()
    {
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nameKept");
        QTest::addColumn<QString>("shownStart"); // what the panel shows first
        QTest::addColumn<QString>("shownEnd");   // and last
        QTest::addColumn<QString>("oneLine");    // the whole text, as text() gives it

        const QString written = u"出力しました: "_s;
        const QString denied = u"ファイルにアクセスする権限がありません: "_s;
        // The expected end is the entire text, so this row passes only if nothing was cut.
        QTest::newRow("short: whole") << written << u"page.html"_s << true << u"出力しました: page"_s
                                      << u"page.html"_s << u"出力しました: page.html"_s;
        QTest::newRow("failure: the name whole after a shortened reason")
            << denied << u"単語帳.txt"_s << true << u"ファイル"_s << u"…単語帳.txt"_s
            << denied + u"単語帳.txt"_s;
        QTest::newRow("written: the whole name after a shortened lead")
            << written << u"とても長い名前の辞書_第2版.html"_s << true << u"出"_s
            << u"…とても長い名前の辞書_第2版.html"_s << written + u"とても長い名前の辞書_第2版.html"_s;
        QTest::newRow("written: a long Latin name whole")
            << written << u"dictionary_2026_v2.html"_s << true << u"出"_s << u"…dictionary_2026_v2.html"_s
            << written + u"dictionary_2026_v2.html"_s;
        // Here even the name does not fit, so the cut falls inside it; its last part with the
        // extension must remain.
        QTest::newRow("name alone too long: the start and the name's end")
            << written << u"とても長い名前の辞書をまだまだ続けてその第二版と第三版.html"_s << true
            << u"出力"_s << u"第三版.html"_s
            << written + u"とても長い名前の辞書をまだまだ続けてその第二版と第三版.html"_s;
        // The same text as in the failure row above, but with no name marked, so the ellipsis
        // comes last and the name is lost.
        QTest::newRow("no name kept: shortened at the end")
            << denied << u"単語帳.txt"_s << false << u"ファイルに"_s << u"…"_s << denied + u"単語帳.txt"_s;
        // The line break becomes one space while the two spaces in "a  b.html" stay two.
        // Collapsing white space over the whole text would show a name that is not the file's.
        QTest::newRow("a name's spaces stay, the reason's line break goes")
            << u"書き込めませんでした。\nディスクがいっぱいです: "_s << u"a  b.html"_s << true
            << u"書き込め"_s << u"…a  b.html"_s
            << u"書き込めませんでした。 ディスクがいっぱいです: a  b.html"_s;
    }
    void longTextKeepsTheNameInSight()
    {
        QFETCH(QString, lead);
        QFETCH(QString, name);
        QFETCH(bool, nameKept);
        QFETCH(QString, shownStart);
        QFETCH(QString, shownEnd);
        QFETCH(QString, oneLine);
        // A loaded list's count beside the message, as after every quiet command.
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        const MainWindowControls controls(loop.form);
        StatusMessage *message = controls.statusMessage;

        // The last argument is how many characters at the end of the text form the name: 7 for
        // "単語帳.txt", 0 when no name is to be kept.
        message->setMessage(lead + name, {}, nameKept ? name.size() : 0);
        QVERIFY(QTest::qWaitForWindowExposed(&loop.form));
        // Lets pending layout work finish, so the width that the text was shortened to is the
        // final one.
        QCoreApplication::processEvents();

        const QString shown = message->shownText();
        QVERIFY2(shown.startsWith(shownStart), qPrintable(shown));
        QVERIFY2(shown.endsWith(shownEnd), qPrintable(shown));
        // A text with the right start and end could still be too wide and be clipped by the panel,
        // so its width is measured as well.
        QVERIFY(message->fontMetrics().horizontalAdvance(shown) <= message->contentsRect().width());
        QCOMPARE(message->text(), oneLine);
        QCOMPARE(message->toolTip(), lead + name); // the whole text, breaks and all
    }
};

QTEST_MAIN(StatusMessageTest)
#include "StatusMessageTest.moc"
