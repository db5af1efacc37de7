// A failure's facts, and their words for each way the windows and the command
// show them: the core's words, turned into Qt's text.
#include "session/Failure.h"
#include "core/FileError.h"
#include "core/pipeline/PagePreparation.h"

#include <QTest>

#include <new>

using namespace Qt::StringLiterals;

// Builds a Failure from an exception and compares the three texts made from it, then the facts it
// keeps. Qt Test runs the _data slot before the slot of the same name and calls that slot once per
// row. A row carries just the expected texts; its name picks the exception in the test body, so
// rows and branches must change together.
class FailureTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void eachReaderGetsItsOwnWords_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("commandLine");
        // With a path the forms differ: the box puts the full path on a second line, the status
        // keeps only a.txt, and the command line puts the full path in front.
        QTest::newRow("a file") << u"ﾌｧｲﾙが見つかりません\n/tmp/辞書/a.txt"_s
                                << u"ﾌｧｲﾙが見つかりません: a.txt"_s
                                << u"/tmp/辞書/a.txt: ﾌｧｲﾙが見つかりません"_s;
        QTest::newRow("out of memory")
            << u"メモリが足りません"_s << u"メモリが足りません"_s << u"メモリが足りません"_s;
        const QString tag = u"見出し語のタグに Shift_JIS で書けない文字「♫」(U+266B) があります。\n"
                            u"HTMLファイルは出力しませんでした。"_s;
        QTest::newRow("a tag") << tag << tag << tag;
        QTest::newRow("the word list itself")
            << u"読み込んだ単語帳と同じファイルには出力できません\n/tmp/a.txt"_s
            << u"読み込んだ単語帳と同じファイルには出力できません: a.txt"_s
            << u"/tmp/a.txt: 読み込んだ単語帳と同じファイルには出力できません"_s;
    }
    void eachReaderGetsItsOwnWords()
    {
        QFETCH(QString, box);
        QFETCH(QString, status);
        QFETCH(QString, commandLine);
        Failure failure;
        // The last branch takes any name not matched before it, so a row added without its own
        // branch would be tested as the word list refusal.
        const QString row = QString::fromUtf8(QTest::currentDataTag());
        if (row == u"a file")
            failure = Failure::From(FileError(Reason::FileNotFound, u8"/tmp/辞書/a.txt",
                                              std::make_error_code(std::errc::no_such_file_or_directory)));
        else if (row == u"out of memory")
            failure = Failure::From(std::bad_alloc());
        else if (row == u"a tag")
            failure = Failure::From(UnwritableTag(PageTag::HeadwordOpen, U'♫'));
        else
            failure = Failure::From(WordListItselfRefused("/tmp/a.txt"));
        QCOMPARE(BoxText(failure), box);
        QCOMPARE(StatusText(failure), status);
        QCOMPARE(CommandLineText(failure), commandLine);
        // Compared with the row's name rather than asserted true, so the other rows also show that
        // they are not taken for this refusal.
        QCOMPARE(failure.isSameAsWordList(), row == u"the word list itself");
        if (row == u"a file")
            QCOMPARE(failure.code, std::make_error_code(std::errc::no_such_file_or_directory));
        if (row == u"out of memory") // one shape, whether the reader or the writer ran short
            QVERIFY(failure.reason == Reason::OutOfMemory);
        if (failure.kind == Failure::Kind::UnwritableTag) {
            QVERIFY(failure.tag == PageTag::HeadwordOpen);
            // The exception was given a single char32_t; the failure holds it as text.
            QCOMPARE(failure.character, u"♫"_s);
        }
    }
};

QTEST_GUILESS_MAIN(FailureTest)
#include "FailureTest.moc"
