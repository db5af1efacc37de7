// The page pipeline's pieces that both programs share: the tags as text and
// their one conversion, and the wording of failures for each reader.
#include "core/FileError.h"
#include "core/page/TagSettings.h"
#include "session/Failure.h"
#include "session/PageTagTexts.h"
#include "text/SjisText.h"

#include <QTest>

#include <new>

using namespace Qt::StringLiterals;

class PagePipelineTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The window's start, the command's defaults and the writer's own must not drift apart.
    void theDefaultTagsAreTheWritersInShiftJis()
    {
        QVERIFY(EncodeTags(PageTagTexts{}, TextEncoding::ShiftJis) == TagSettings{});
    }

    void tagsTurnIntoThePagesEncoding_data()
    {
        QTest::addColumn<QString>("readingClose");
        QTest::addColumn<QString>("headwordOpen");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("headwordBytes"); // empty: refused
        QTest::addColumn<QString>("refused");
        QTest::newRow("Shift_JIS") << u"</B>"_s << u"【"_s << int(TextEncoding::ShiftJis)
                                   << QByteArray("\x81\x79") << QString();
        QTest::newRow("UTF-8") << u"</B>"_s << u"【"_s << int(TextEncoding::Utf8) << u"【"_s.toUtf8()
                               << QString();
        QTest::newRow("UTF-8 takes what Shift_JIS cannot")
            << u"</B>"_s << u"♫"_s << int(TextEncoding::Utf8) << u"♫"_s.toUtf8() << QString();
        QTest::newRow("Shift_JIS refuses, naming the character")
            << u"</B>"_s << u"x♫"_s << int(TextEncoding::ShiftJis) << QByteArray() << u"♫"_s;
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
        texts.omitReadings = true;
        try {
            const TagSettings tags = EncodeTags(texts, static_cast<TextEncoding>(encoding));
            QVERIFY(refused.isEmpty());
            QCOMPARE(QByteArray::fromStdString(tags.headwordOpen), headwordBytes);
            QVERIFY(tags.omitReadings);
        } catch (const UnwritableTag &tag) {
            QCOMPARE(tag.character(), refused);
            QVERIFY(tag.tag() ==
                    (refused == u"😀"_s ? &TagSettings::readingClose : &TagSettings::headwordOpen));
            QCOMPARE(QString::fromUtf8(tag.what()),
                     UnwritableTagMessage(TagName(tag.tag()), refused)); // both programs' words
        }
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
        const QString tag = UnwritableTagMessage(TagName(&TagSettings::headwordOpen), u"♫"_s);
        QTest::newRow("a tag") << tag << tag << tag;
    }
    void eachReaderGetsItsOwnWords()
    {
        QFETCH(QString, box);
        QFETCH(QString, status);
        QFETCH(QString, commandLine);
        Failure failure;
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
        if (failure.kind == Failure::Kind::File)
            QCOMPARE(failure.code, std::make_error_code(std::errc::no_such_file_or_directory));
    }
};

QTEST_GUILESS_MAIN(PagePipelineTest)
#include "PagePipelineTest.moc"
