// Word lists in UTF-8 and UTF-16 in the window: the count names the encoding,
// the list shows the text, and the page is written in the encoding chosen.
#include "DialogCatcher.h"
#include "WindowControls.h"
#include "WordListFile.h"
#include "ui/HeadwordListWindow.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The same list as Notepad saves it in "Unicode": UTF-16 LE with a mark.
QByteArray Utf16(const QString &text)
{
    // Each unit follows the mark with its low byte first: あ, U+3042, becomes 42 30.
    QByteArray bytes("\xFF\xFE", 2);
    // This goes by UTF-16 unit, so a character beyond U+FFFF comes out as its two surrogates.
    for (QChar c : text) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

} // namespace

// Lists are handed over as bytes already encoded and opened through the answered dialog, so the
// window has to find out the encoding for itself.
class EncodingWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void listsLoadInEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("status");
        // toUtf8 and Utf16 leave line ends as they are, so CR LF is written out here.
        const QString text = u"*がっこう#学校@名\r\n*あい#愛@名\r\n"_s;
        // Shift_JIS is the one encoding for which the status carries no name.
        QTest::newRow("Shift_JIS") << SjisWordList(u"*がっこう#学校@名\n*あい#愛@名\n"_s)
                                   << u"2語 読み込みました"_s;
        QTest::newRow("UTF-8") << text.toUtf8() << u"2語 読み込みました (UTF-8)"_s;
        QTest::newRow("UTF-8 with a mark")
            << "\xEF\xBB\xBF" + text.toUtf8() << u"2語 読み込みました (UTF-8)"_s;
        QTest::newRow("UTF-16") << Utf16(text) << u"2語 読み込みました (UTF-16)"_s;
    }
    void listsLoadInEveryEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, status);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        const MainWindowControls controls(form);
        dialogs.chooseFile(folder.write(u"words.txt"_s, bytes));
        form.openWordList();
        QCOMPARE(controls.status(), status);
        form.showList();
        const HeadwordListWindow *grid = form.listWindow();
        QCOMPARE(grid->rowCount(), 2);
        // Rows are in sorted order, so あい, second in the file, is row 0. Column 3 holds the sort
        // key: がっこう gives カツコウ, in katakana, with the voicing mark gone and the small っ made full
        // size.
        QCOMPARE(grid->cellText(0, 1), u"愛"_s);
        QCOMPARE(grid->cellText(1, 0), u"がっこう"_s);
        QCOMPARE(grid->cellText(1, 3), u"カツコウ"_s);
        QCOMPARE(dialogs.messageBoxes.size(), 0);
    }

    void pageFollowsTheListOrTheChoice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QByteArray>("expectedLine");
        // The test's list is in UTF-8, so following it must give the same bytes as choosing UTF-8
        // outright.
        QTest::newRow("the list's") << u"単語帳と同じ"_s << u"【愛】〔名〕"_s.toUtf8();
        QTest::newRow("UTF-8") << u"UTF-8"_s << u"【愛】〔名〕"_s.toUtf8();
        // Spelled as bytes, so the expected line does not pass through the program's own
        // converter.
        QTest::newRow("Shift_JIS") << u"Shift_JIS"_s
                                   << QByteArray("\x81\x79\x88\xA4\x81\x7A\x81\x6B\x96\xBC\x81\x6C");
    }
    void pageFollowsTheListOrTheChoice()
    {
        QFETCH(QString, choice);
        QFETCH(QByteArray, expectedLine);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        const MainWindowControls controls(form);
        dialogs.chooseFile(folder.write(u"words.txt"_s, u"*あい#愛@名\r\n"_s.toUtf8()));
        form.openWordList();
        QAction *encoding = PageEncodingChoice(controls, choice);
        // A missing menu entry fails the test here, before the pointer is used.
        QVERIFY(encoding);
        encoding->trigger();
        const QString page = folder.path(u"page.html"_s);
        dialogs.chooseFile(page);
        form.writePage();
        const QByteArray bytes = ReadBytes(page);
        QVERIFY2(bytes.contains(expectedLine), bytes.constData());
        // Both UTF-8 rows need the META line, and the Shift_JIS page must not have it.
        QCOMPARE(bytes.contains("<META charset=\"UTF-8\">"), choice != u"Shift_JIS"_s);
    }

    // 𠮷 loads from a UTF-8 list but has no Shift_JIS code, so the trouble appears only when the
    // page is written.
    void shiftJisPageRefusesWhatItCannotHold()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        const MainWindowControls controls(form);
        dialogs.chooseFile(folder.write(u"words.txt"_s, u"*よし#𠮷\r\n"_s.toUtf8()));
        form.openWordList();
        PageEncodingChoice(controls, u"Shift_JIS"_s)->trigger();
        // With a page already in place, a write that emptied the file before finding the character
        // would be noticed.
        const QString page = folder.write(u"page.html"_s, "an earlier page");
        dialogs.chooseFile(page);
        form.writePage();
        QCOMPARE(ReadBytes(page), QByteArray("an earlier page"));
        QCOMPARE(dialogs.messageBoxes.size(), 1); // the refusal, and no completion message
        QVERIFY2(dialogs.messageBoxes.first().text.contains(u"「𠮷」"_s),
                 qPrintable(dialogs.messageBoxes.first().text));
    }
};

QTEST_MAIN(EncodingWindowTest)
#include "EncodingWindowTest.moc"
