#include "text/FilePath.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// File names between the system's bytes and Qt's text: a name given as bytes
// reaches exactly that file, and names the dialogs decode stay as they were.
class FilePathTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void nameGivenAsBytesReachesTheSameBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Japanese") << QByteArray("/tmp/\xE8\xBE\x9E\xE6\x9B\xB8.html");
        QTest::newRow("Latin-1 byte") << QByteArray("\xE9.html");
        QTest::newRow("Shift_JIS name") << QByteArray("\x82\xA0.txt");
        QTest::newRow("replacement character itself") << QByteArray("\xEF\xBF\xBD.html");
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xB2\x80");
        QTest::newRow("emoji beside a stray byte") << QByteArray("\xF0\x9F\x93\x96\xFF");
    }
    void nameGivenAsBytesReachesTheSameBytes()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(ToPath(FileNameFromBytes(bytes)).native()), bytes);
        QCOMPARE(QByteArray::fromStdString(ToPath(FileNameOf(ToPath(FileNameFromBytes(bytes)))).native()),
                 bytes);
    }

    // \xE9 and \xE8 once both became U+FFFD, and so the file of that name.
    void differentBytesStayDifferentNames()
    {
        const QByteArray names[] = {"\xE9.html", "\xE8.html", "\xEF\xBF\xBD.html"};
        for (const QByteArray &one : names)
            for (const QByteArray &other : names)
                if (one != other)
                    QVERIFY(FileNameFromBytes(one) != FileNameFromBytes(other));
    }

    // What the dialogs give, decoded by Qt, converts as QFile::encodeName does.
    void decodedNamesAsQtEncodesThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Japanese") << u"/tmp/単語帳/辞書.txt"_s;
        QTest::newRow("emoji") << u"📖.html"_s;
        QTest::newRow("replacement character") << u"\uFFFD.html"_s;
    }
    void decodedNamesAsQtEncodesThem()
    {
        QFETCH(QString, name);
        QCOMPARE(QByteArray::fromStdString(ToPath(name).native()), QFile::encodeName(name));
        QCOMPARE(FileNameFromBytes(QFile::encodeName(name)), name);
        QCOMPARE(FileNameOf(ToPath(name)), name);
    }
};

QTEST_APPLESS_MAIN(FilePathTest)
#include "FilePathTest.moc"
