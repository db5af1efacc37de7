// A template's say over the page's encoding, through the pipeline both
// programs write with: the list and the tags follow its declaration, and what
// the page cannot hold is refused with nothing written.
#include "WordListFile.h"

#include "core/list/WordListReader.h"
#include "core/page/PageChoices.h"
#include "core/pipeline/Pipeline.h"
#include "session/Failure.h"
#include "session/WordListSession.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TemplatePipelineTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aTemplateDecidesThePagesEncoding_data()
    {
        QTest::addColumn<QByteArray>("wordList");
        QTest::addColumn<QByteArray>("pageTemplate");
        QTest::addColumn<int>("chosen"); // -1: none
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("refused");
        // The declaration and the marker in one template; the marker is where the entries go.
        const QByteArray sjisDeclared = "<meta charset=\"Shift_JIS\"><!--quolma:entries-->";
        // The list is UTF-8, the expected entry is Shift_JIS: あ becomes 82 A0 and 愛 becomes 88 A4.
        // The template is copied first because replace changes the array it is called on, and
        // later rows use it again.
        QTest::newRow("a UTF-8 list in a Shift_JIS page")
            << u"\uFEFF*あ#愛\n"_s.toUtf8() << sjisDeclared << -1
            << QByteArray(sjisDeclared)
                   .replace("<!--quolma:entries-->",
                            "<FONT COLOR=\"red\"><B>\x82\xa0</B></FONT>\x81\x79\x88\xa4\x81\x7a<BR><P>\r\n")
            << QString();
        // This template names no encoding, so the page stays in the list's UTF-8. The list's byte
        // order mark does not turn up in the page.
        QTest::newRow("undeclared: the list's own encoding")
            << u"\uFEFF*あ\n"_s.toUtf8() << QByteArray("<p>\xE8\xBE\x9E</p><!--quolma:entries-->") << -1
            << u"<p>辞</p><FONT COLOR=\"red\"><B>あ</B></FONT><BR><P>\r\n"_s.toUtf8() << QString();
        // Shift_JIS has no code for 𠮷, and the message must name that character. The page column
        // stays empty because the test puts the old page in its place.
        QTest::newRow("a list character the declared encoding cannot hold")
            << u"\uFEFF*よし#𠮷\n"_s.toUtf8() << sjisDeclared << -1 << QByteArray() << u"𠮷"_s;
        // The choice contradicts the template's declaration, so the write is refused instead of
        // one quietly overruling the other.
        QTest::newRow("another encoding chosen") << u"\uFEFF*あ\n"_s.toUtf8() << sjisDeclared
                                                 << int(TextEncoding::Utf8) << QByteArray() << u"UTF-8"_s;
    }
    void aTemplateDecidesThePagesEncoding()
    {
        QFETCH(QByteArray, wordList);
        QFETCH(QByteArray, pageTemplate);
        QFETCH(int, chosen);
        QFETCH(QByteArray, page);
        QFETCH(QString, refused);
        QTemporaryDir dir;
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            // The file is closed when this object goes out of scope, so the bytes are on disk
            // before the pipeline reads them.
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(u"words.txt"_s, wordList);
        write(u"site.html"_s, pageTemplate);
        // An earlier page stands at the target, so a refused write can be seen to have left it
        // alone.
        write(u"page.html"_s, "old page");
        const std::filesystem::path folder = dir.path().toStdString();
        const WordList list = ReadWordListFile(folder / "words.txt");
        PageChoices choices;
        // The -1 of the table becomes no choice; any other number is an encoding.
        choices.pageEncoding = chosen < 0 ? std::nullopt : std::optional(static_cast<TextEncoding>(chosen));
        choices.pageTemplate = folder / "site.html";
        try {
            OutputPage(folder / "page.html", list, choices);
            // Reached when nothing was thrown, so a row that expects a refusal fails here.
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
        } catch (const std::exception &failure) {
            QVERIFY2(BoxText(Failure::From(failure)).contains(refused), failure.what());
            // Every text contains the empty string, so the check above passes in a row that
            // expects no refusal; this one catches an unexpected failure.
            QVERIFY(!refused.isEmpty());
            // After a refusal the comparison at the end expects the earlier page, byte for byte.
            page = "old page";
        }
        QFile written(dir.filePath(u"page.html"_s));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), page);
    }

    // Choosing a template says at once what a write through it would refuse,
    // in the same words; a template the write takes passes the check.
    void theCheckSaysWhatTheWriteSays_data()
    {
        QTest::addColumn<QByteArray>("pageTemplate");
        QTest::addColumn<int>("chosen"); // -1: none
        QTest::addColumn<QString>("refused");
        // The heading's 8E AB is 辞 in Shift_JIS, the encoding of the list loaded below, so an
        // undeclared template fits.
        QTest::newRow("a template the page can hold")
            << QByteArray("<h1>\x8e\xab</h1><!--quolma:entries-->") << -1 << QString();
        // The template is UTF-8 text but declares nothing; the page follows the Shift_JIS list,
        // which cannot hold 𠮷.
        QTest::newRow("a template character a Shift_JIS page cannot hold")
            << u"<h1>𠮷</h1><!--quolma:entries-->"_s.toUtf8() << -1 << u"𠮷"_s;
        QTest::newRow("no place for the entries") << QByteArray("<h1>x</h1>") << -1 << u"quolma:entries"_s;
        QTest::newRow("declared UTF-8, Shift_JIS chosen")
            << QByteArray("<meta charset=\"UTF-8\"><!--quolma:entries-->") << int(TextEncoding::ShiftJis)
            << u"UTF-8"_s;
    }
    void theCheckSaysWhatTheWriteSays()
    {
        QFETCH(QByteArray, pageTemplate);
        QFETCH(int, chosen);
        QFETCH(QString, refused);
        WordListFolder folder;
        WordListSession session;
        QVERIFY(session.load(folder.write(u"words.txt"_s, "*\x82\xa0#\x88\xa4\r\n")).ok()); // あ#愛
        // With no choice made, the session is left as it starts, and the encoding comes from the
        // template or the list.
        if (chosen >= 0)
            session.setPageEncodingChoice(static_cast<TextEncoding>(chosen));
        session.setPageTemplate(folder.write(u"site.html"_s, pageTemplate));

        // The check runs before the write, so its answer cannot be taken from a failure that the
        // write left behind.
        const std::optional<Failure> checked = session.checkPageTemplate();
        const WriteOutcome written = session.writePage(folder.path(u"page.html"_s));

        QCOMPARE(written.ok(), refused.isEmpty());
        QCOMPARE(checked.has_value(), !refused.isEmpty());
        if (checked) {
            QVERIFY2(BoxText(*checked).contains(refused), qPrintable(BoxText(*checked)));
            // The whole message must agree, not just the part the row names, so the user reads the
            // same words at both moments.
            QCOMPARE(BoxText(*checked), BoxText(*written.failure));
        }
    }
};

// Starts a QCoreApplication without a GUI, so the test runs where there is no display.
QTEST_GUILESS_MAIN(TemplatePipelineTest)
#include "TemplatePipelineTest.moc"
