// The page pipeline's pieces that both programs share: the tags as text and
// their one conversion, the template's say over the page's encoding, and the
// wording of failures for each reader.
#include "session/PagePipeline.h"
#include "core/FileError.h"
#include "core/list/WordListReader.h"
#include "core/page/TagSettings.h"
#include "session/Failure.h"
#include "session/PageTagTexts.h"
#include "text/SjisText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <new>

using namespace Qt::StringLiterals;

// Runs tags and templates through the conversion and the page writer, and checks either the bytes
// produced or the failure raised. In the two encoding tests a row's "refused" column decides which
// is expected: empty means success, otherwise it is text the refusal must name. Their bodies
// therefore check both the path that returns and the path that throws, so a missing refusal fails
// as surely as an unwanted one. The last pair of slots turns exceptions into Failure values and
// compares their wording.
class PagePipelineTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The window's start, the command's defaults and the writer's own must not drift apart.
    void theDefaultTagsAreTheWritersInShiftJis()
    {
        // Compares the converted default texts with a default TagSettings as a whole, so a default
        // changed on one side alone fails here.
        QVERIFY(EncodeTags(PageTagTexts{}, TextEncoding::ShiftJis) == TagSettings{});
    }

    void tagsTurnIntoThePagesEncoding_data()
    {
        QTest::addColumn<QString>("readingClose");
        QTest::addColumn<QString>("headwordOpen");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("headwordBytes"); // empty: refused
        QTest::addColumn<QString>("refused");
        // The bytes 81 79 are 【 in Shift_JIS; the next row expects the same character in its three
        // UTF-8 bytes.
        QTest::newRow("Shift_JIS") << u"</B>"_s << u"【"_s << int(TextEncoding::ShiftJis)
                                   << QByteArray("\x81\x79") << QString();
        QTest::newRow("UTF-8") << u"</B>"_s << u"【"_s << int(TextEncoding::Utf8) << u"【"_s.toUtf8()
                               << QString();
        QTest::newRow("UTF-8 takes what Shift_JIS cannot")
            << u"</B>"_s << u"♫"_s << int(TextEncoding::Utf8) << u"♫"_s.toUtf8() << QString();
        // The x before ♫ can be written, so the refusal must name the character at fault and not
        // the whole tag or its first character.
        QTest::newRow("Shift_JIS refuses, naming the character")
            << u"</B>"_s << u"x♫"_s << int(TextEncoding::ShiftJis) << QByteArray() << u"♫"_s;
        // Neither tag fits Shift_JIS here. The closing tag of the reading must be reported, which
        // fixes the order in which the tags are converted.
        QTest::newRow("the first tag refused is the one named")
            << u"😀"_s << u"♫"_s << int(TextEncoding::ShiftJis) << QByteArray() << u"😀"_s;
    }
    void tagsTurnIntoThePagesEncoding()
    {
        QFETCH(QString, readingClose);
        QFETCH(QString, headwordOpen);
        QFETCH(int, encoding);
        QFETCH(QByteArray, headwordBytes);
        QFETCH(QString, refused);
        PageTagTexts texts;
        texts.readingClose = readingClose;
        texts.headwordOpen = headwordOpen;
        // Not a text, so nothing is encoded; it is set to see that the conversion carries it over
        // along with the tags.
        texts.omitReadings = true;
        try {
            const TagSettings tags = EncodeTags(texts, static_cast<TextEncoding>(encoding));
            // Reached only when nothing was thrown, so a row that expects a refusal fails here.
            QVERIFY(refused.isEmpty());
            QCOMPARE(QByteArray::fromStdString(tags.headwordOpen), headwordBytes);
            QVERIFY(tags.omitReadings);
        } catch (const UnwritableTag &tag) {
            QCOMPARE(tag.character(), refused);
            // The tag is identified by a pointer to its TagSettings member. Only the 😀 row expects
            // readingClose; ♫ is always put in headwordOpen.
            QVERIFY(tag.tag() ==
                    (refused == u"😀"_s ? &TagSettings::readingClose : &TagSettings::headwordOpen));
            QCOMPARE(QString::fromUtf8(tag.what()),
                     UnwritableTagMessage(TagName(tag.tag()), refused)); // both programs' words
        }
    }

    // The template's declaration chooses the page's encoding, and the list and
    // the tags follow it; what the page cannot hold is refused, and nothing is written.
    void aTemplateDecidesThePagesEncoding_data()
    {
        QTest::addColumn<QByteArray>("wordList");
        QTest::addColumn<QByteArray>("pageTemplate");
        QTest::addColumn<int>("chosen"); // -1: none
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("refused");
        const QByteArray sjisDeclared = "<meta charset=\"Shift_JIS\"><!--quolma:entries-->";
        // The marker in the template gives way to the entry, and the rest of the template stays as
        // it is. The list is UTF-8 with a byte order mark, yet あ must come out as 82 A0 and 愛 as
        // 88 A4, between the brackets 81 79 and 81 7A.
        QTest::newRow("a UTF-8 list in a Shift_JIS page")
            << u"\uFEFF*あ#愛\n"_s.toUtf8() << sjisDeclared << -1
            << QByteArray(sjisDeclared)
                   .replace("<!--quolma:entries-->",
                            "<FONT COLOR=\"red\"><B>\x82\xa0</B></FONT>\x81\x79\x88\xa4\x81\x7a<BR><P>\r\n")
            << QString();
        // The template declares no encoding, so its bytes E8 BE 9E pass through as 辞 in a UTF-8
        // page. The entry has no headword, so no brackets are expected after the reading.
        QTest::newRow("undeclared: the list's own encoding")
            << u"\uFEFF*あ\n"_s.toUtf8() << QByteArray("<p>\xE8\xBE\x9E</p><!--quolma:entries-->") << -1
            << u"<p>辞</p><FONT COLOR=\"red\"><B>あ</B></FONT><BR><P>\r\n"_s.toUtf8() << QString();
        // The kana before it fit Shift_JIS; 𠮷 does not, and the message must contain it.
        QTest::newRow("a list character the declared encoding cannot hold")
            << u"\uFEFF*よし#𠮷\n"_s.toUtf8() << sjisDeclared << -1 << QByteArray() << u"𠮷"_s;
        // The entry itself would fit either encoding. What is refused is the choice of UTF-8
        // against a template that declares Shift_JIS, and the message must name the encoding
        // chosen.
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
        // The QFile is closed when the lambda returns, so the bytes are on disk before the list or
        // the template is read.
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(u"words.txt"_s, wordList);
        write(u"site.html"_s, pageTemplate);
        // An earlier page lets the final comparison tell a refused write, which leaves "old page",
        // from one that emptied or replaced the file.
        write(u"page.html"_s, "old page");
        const std::filesystem::path folder = dir.path().toStdString();
        const WordList list = ReadWordListFile(folder / "words.txt");
        // The table holds plain ints, so -1 stands for no choice; it becomes nullopt and leaves
        // the encoding to the template or the list.
        const std::optional<TextEncoding> choice =
            chosen < 0 ? std::nullopt : std::optional(static_cast<TextEncoding>(chosen));
        try {
            WritePageFile(folder / "page.html", list, PageTagTexts{}, choice, {}, folder / "site.html");
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
        } catch (const std::exception &failure) {
            QVERIFY2(BoxText(Failure::From(failure)).contains(refused), failure.what());
            // Needed beside the check above: every text contains the empty one, so an unexpected
            // failure in a row that should succeed would pass that check and is caught here.
            QVERIFY(!refused.isEmpty());
            page = "old page";
        }
        // Read back on both paths: after a success the new page is expected, after a refusal the
        // old one, set in the handler.
        QFile written(dir.filePath(u"page.html"_s));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), page);
    }

    void eachReaderGetsItsOwnWords_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("a file") << u"ﾌｧｲﾙが見つかりません\n/tmp/辞書/a.txt"_s
                                << u"ﾌｧｲﾙが見つかりません: a.txt"_s
                                << u"/tmp/辞書/a.txt: ﾌｧｲﾙが見つかりません"_s;
        QTest::newRow("out of memory")
            << u"メモリが足りません"_s << u"メモリが足りません"_s << u"メモリが足りません"_s;
        // Built with the same function the programs use, so this row shows that the three forms
        // agree and add nothing, not what the wording is.
        const QString tag = UnwritableTagMessage(TagName(&TagSettings::headwordOpen), u"♫"_s);
        QTest::newRow("a tag") << tag << tag << tag;
    }
    void eachReaderGetsItsOwnWords()
    {
        QFETCH(QString, box);
        QFETCH(QString, status);
        QFETCH(QString, commandLine);
        Failure failure;
        // The row's name picks the exception; any name other than the first two gets the tag
        // refusal.
        const QString row = QString::fromUtf8(QTest::currentDataTag());
        if (row == u"a file")
            failure = Failure::From(FileError(reasons::kFileNotFound, u8"/tmp/辞書/a.txt",
                                              std::make_error_code(std::errc::no_such_file_or_directory)));
        else if (row == u"out of memory")
            failure = Failure::From(std::bad_alloc());
        else
            failure = Failure::From(UnwritableTag(&TagSettings::headwordOpen, u"♫"_s));
        QCOMPARE(BoxText(failure), box);
        QCOMPARE(StatusText(failure), status);
        QCOMPARE(CommandLineText(failure), commandLine);
        // Of these rows only the file one was made with a system error code, which must survive
        // the conversion to a Failure.
        if (failure.kind == Failure::Kind::File)
            QCOMPARE(failure.code, std::make_error_code(std::errc::no_such_file_or_directory));
    }
};

QTEST_GUILESS_MAIN(PagePipelineTest)
#include "PagePipelineTest.moc"
