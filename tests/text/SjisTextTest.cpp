/*
 * Checks FromSjis and ToSjis with tables of byte and text pairs. The two directions have tables of
 * their own because they are not exact inverses: some characters can be read from two byte pairs
 * but are written as one. Reading replaces what it cannot decode with U+FFFD and goes on, while
 * writing fails and reports the character that stopped it.
 */
#include "text/SjisText.h"

#include <QTest>

#include <string>

using namespace Qt::StringLiterals;

// The crossing between the word list's Shift_JIS bytes and the windows' text.
class SjisTextTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void showsBytesAsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("hiragana and kanji") << QByteArray("\x82\xa0\x82\xa2\x88\xa4") << u"あい愛"_s;
        QTest::newRow("half-width katakana") << QByteArray("\xb1\xb2") << u"ｱｲ"_s;
        QTest::newRow("NEC special character") << QByteArray("\x87\x40") << u"①"_s;
        // The bad byte costs one U+FFFD and the z after it survives. A letter from a to f in place
        // of z would be read as part of the hex escape.
        QTest::newRow("byte that is no character") << QByteArray("a\x80z") << u"a\uFFFDz"_s;
        QTest::newRow("lead byte at the end") << QByteArray("a\x82") << u"a\uFFFD"_s;
        // Only the lead byte is lost here: 0x0A and 0x7F cannot be second bytes, so each stays a
        // character of its own. A line end after a stray lead byte is therefore kept.
        QTest::newRow("lead byte before a byte that cannot follow it")
            << QByteArray("\x81\n\x82\x7f") << u"\uFFFD\n\uFFFD\u007F"_s;
        // 0x40 is a valid second byte, so the pair is used up together and gives one U+FFFD, with
        // no @ after it.
        QTest::newRow("two bytes that are no character") << QByteArray("\x85\x40z") << u"\uFFFDz"_s;
        QTest::newRow("control bytes as ASCII") << QByteArray("\x1c\x7f") << u"\u001C\u007F"_s;
        // Reading 0x87 0x90 gives ≒, but ≒ is written as 0x81 0xE0 in the table below, so these
        // bytes do not survive a round trip.
        QTest::newRow("IBM row of an NEC character") << QByteArray("\x87\x90\xfa\x5c") << u"≒纊"_s;
        QTest::newRow("NEC-selected IBM row") << QByteArray("\xed\x40") << u"纊"_s;
        QTest::newRow("user-defined area") << QByteArray("\xf0\x40") << u"\uE000"_s;
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void showsBytesAsText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FromSjis(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))), text);
    }

    void writesTypedTextAsBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("HTML tag") << u"<FONT COLOR=\"red\"><B>"_s << QByteArray("<FONT COLOR=\"red\"><B>");
        QTest::newRow("brackets") << u"【】"_s << QByteArray("\x81\x79\x81\x7a");
        QTest::newRow("full-width tilde") << u"～"_s << QByteArray("\x81\x60");
        QTest::newRow("NEC special character") << u"①"_s << QByteArray("\x87\x40");
        QTest::newRow("character in two rows, as its first") << u"≒纊"_s << QByteArray("\x81\xe0\xfa\x5c");
        QTest::newRow("half-width katakana and ASCII controls") << u"ｱ\t\u007F"_s << QByteArray("\xb1\t\x7f");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void writesTypedTextAsBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const SjisBytes result = ToSjis(text);
        // Checked before the bytes, so that a failure names the character instead of showing a
        // mere difference in bytes.
        QVERIFY2(result.ok(), qPrintable(result.unencodable));
        QCOMPARE(QByteArray::fromStdString(result.bytes), bytes);
    }

    // Input methods on Linux and macOS type these where Windows types their
    // full-width twins; Shift_JIS holds both at the same bytes. Shown again,
    // the bytes read as the Windows characters and encode to the same bytes.
    void writesInputMethodCharactersAsShiftJis_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shownAs");
        QTest::newRow("wave dash U+301C") << u"〜"_s << QByteArray("\x81\x60") << u"～"_s;
        QTest::newRow("double vertical line U+2016") << u"‖"_s << QByteArray("\x81\x61") << u"∥"_s;
        QTest::newRow("minus sign U+2212") << u"−"_s << QByteArray("\x81\x7c") << u"－"_s;
        QTest::newRow("cent sign U+00A2") << u"¢"_s << QByteArray("\x81\x91") << u"￠"_s;
        QTest::newRow("pound sign U+00A3") << u"£"_s << QByteArray("\x81\x92") << u"￡"_s;
        QTest::newRow("not sign U+00AC") << u"¬"_s << QByteArray("\x81\xca") << u"￢"_s;
        QTest::newRow("em dash U+2014") << u"—"_s << QByteArray("\x81\x5c") << u"―"_s;
        QTest::newRow("within a tag")
            << u"<b>〜−</b>"_s << QByteArray("<b>\x81\x60\x81\x7c</b>") << u"<b>～－</b>"_s;
    }
    void writesInputMethodCharactersAsShiftJis()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shownAs);
        const SjisBytes result = ToSjis(text);
        QVERIFY2(result.ok(), qPrintable(result.unencodable));
        QCOMPARE(QByteArray::fromStdString(result.bytes), bytes);
        // Closes the circle: U+301C is written as 0x81 0x60, read back as U+FF5E, and that must be
        // written as 0x81 0x60 again. The text changes once, the bytes do not.
        const QString shown = FromSjis(result.bytes);
        QCOMPARE(shown, shownAs);
        QCOMPARE(QByteArray::fromStdString(ToSjis(shown).bytes), bytes);
    }

    void namesTheFirstCharacterItCannotWrite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unencodable");
        QTest::newRow("accented letter") << u"<b>café</b>"_s << u"é"_s;
        // The whole pair is expected, since half of it would be no readable character in a
        // message.
        QTest::newRow("emoji, a surrogate pair") << u"【😀】"_s << u"😀"_s;
        QTest::newRow("kanji outside JIS X 0208") << u"𠮷"_s << u"𠮷"_s;
        QTest::newRow("snowman") << u"a☃"_s << u"☃"_s;
        // Neither character can be written, so the result shows that the report stops at the
        // earlier one.
        QTest::newRow("first of two") << u"€é"_s << u"€"_s;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QString(QChar(0xD800));
    }
    void namesTheFirstCharacterItCannotWrite()
    {
        QFETCH(QString, text);
        QFETCH(QString, unencodable);
        const SjisBytes result = ToSjis(text);
        QVERIFY(!result.ok());
        QCOMPARE(result.unencodable, unencodable);
    }
};

QTEST_APPLESS_MAIN(SjisTextTest)
#include "SjisTextTest.moc"
