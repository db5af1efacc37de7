// The recent lists as the session keeps them: opening a list, from the menu
// or the open dialog, takes back the page remembered for it and that page's
// encoding; and a page stays with its own list, never with a new file that
// took a deleted list's file number.
#include "WordListFile.h"

#include "session/SameList.h"
#include "session/WordListSession.h"
#include "text/FilePath.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The three lists share no headword, so a page can be traced to its list: the first test looks for
// 【愛】, which kListA alone can give.
const QString kListA = u"*あい#愛@名\nLove.\n"_s;
const QString kListB = u"*いぬ#犬@名\nワン。\n"_s;
const QString kListC = u"*ねこ#猫@名\nニャー。\n"_s;

// RecentMenu goes through openRecentList and OpenDialog through load; the two differ in what
// becomes of the encoding when the list has no page.
enum class Way { RecentMenu, OpenDialog };

// The device is fixed at 1, so the rows below differ in file number and birth alone. A birth of 0
// stands for a file system that tells no birth time.
FileIdentity Identity(std::uint64_t file, std::uint64_t birth)
{
    return {1, file, birth, true};
}
} // namespace

// Test data travels between the _data slot and the test as QVariant, which needs these types known
// to Qt. The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(FileIdentity)
Q_DECLARE_METATYPE(std::optional<TextEncoding>)

class RecentListsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // One run writes a's page in UTF-8 and opens b with no page; the next run
    // opens c with Shift_JIS chosen, then a or b again.
    void aListComesBackWithItsPageAndEncoding_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("hasPage");
        QTest::addColumn<std::optional<TextEncoding>>("encoding"); // chosen after, and remembered
        // The session has Shift_JIS chosen by then, so UTF-8 here can come from nowhere but what
        // was remembered for a.
        QTest::newRow("a recent list with its page")
            << Way::RecentMenu << u"a.txt"_s << true << std::optional(TextEncoding::Utf8);
        // From the menu, even "no encoding chosen" is taken back: b was remembered with none, and
        // that replaces the session's Shift_JIS.
        QTest::newRow("a recent list with no page keeps its own encoding")
            << Way::RecentMenu << u"b.txt"_s << false << std::optional<TextEncoding>();
        QTest::newRow("a list with a page, opened through the dialog")
            << Way::OpenDialog << u"a.txt"_s << true << std::optional(TextEncoding::Utf8);
        // The same list as two rows up, but through load: with no page to go by, the session's
        // Shift_JIS stays and is remembered for b in place of none.
        QTest::newRow("a list with no page, opened through the dialog, takes the encoding chosen")
            << Way::OpenDialog << u"b.txt"_s << false << std::optional(TextEncoding::ShiftJis);
    }
    void aListComesBackWithItsPageAndEncoding()
    {
        QFETCH(Way, way);
        QFETCH(QString, list);
        QFETCH(bool, hasPage);
        QFETCH(std::optional<TextEncoding>, encoding);
        WordListFolder folder;
        const QString a = folder.write(u"a.txt"_s, SjisWordList(kListA));
        const QString b = folder.write(u"b.txt"_s, SjisWordList(kListB));
        const QString c = folder.write(u"c.txt"_s, SjisWordList(kListC));
        const QString pageA = folder.path(u"a.html"_s);
        const QString settings = folder.path(u"quolma.ini"_s);
        {
            // The block ends this session before the next one is made from the same settings file,
            // as a restart would.
            WordListSession first(nullptr, settings);
            first.setPageEncodingChoice(TextEncoding::Utf8);
            QVERIFY(first.load(a).ok());
            QVERIFY(first.writePage(pageA).ok());
            // The choice is cleared before b is loaded; otherwise b would be remembered with UTF-8
            // and the rows for it could not tell a remembered "none" from a choice left over.
            first.setPageEncodingChoice(std::nullopt);
            QVERIFY(first.load(b).ok());
        }
        WordListSession session(nullptr, settings);
        // With c open and Shift_JIS chosen, the session's state differs from what was remembered
        // for a and for b, so a value that was merely left standing shows up as a mismatch.
        session.setPageEncodingChoice(TextEncoding::ShiftJis);
        QVERIFY(session.load(c).ok());

        const QString target = folder.path(list);
        const LoadOutcome outcome =
            way == Way::RecentMenu ? session.openRecentList(target) : session.load(target);

        QVERIFY(outcome.ok());
        QVERIFY(outcome.settingsStored);
        const QString page = hasPage ? pageA : QString();
        QCOMPARE(session.page(), page);
        QCOMPARE(session.pageEncodingChoice(), encoding);
        const RecentList remembered{target, page, encoding};
        // The list just opened has to stand first, ahead of c, which was loaded before it.
        QCOMPARE(session.remembered().recentLists().first(), remembered);
        // A further session reads the settings file afresh, which shows that the entry was stored
        // and is not just held in memory.
        QCOMPARE(WordListSession(nullptr, settings).remembered().recentList(target), remembered);
        if (hasPage) {
            // With the page removed, the bytes read below must come from writeAgain, which is
            // given no path and has to use the remembered one.
            QFile::remove(pageA);
            QCOMPARE(session.writeAgain().page, pageA);
            QVERIFY(ReadBytes(pageA).contains(u"【愛】"_s.toUtf8())); // as written first, in UTF-8
        }
    }

    void aRecentListThatHasGoneIsForgotten()
    {
        WordListFolder folder;
        const QString settings = folder.path(u"quolma.ini"_s);
        const QString gone = folder.write(u"gone.txt"_s, SjisWordList(kListA));
        const QString kept = folder.write(u"kept.txt"_s, SjisWordList(kListB));
        {
            WordListSession first(nullptr, settings);
            first.load(kept);
            // Loaded last, so the list that will be missing is the first of the two entries.
            first.load(gone);
        }
        QVERIFY(QFile::remove(gone));
        WordListSession session(nullptr, settings);

        const LoadOutcome outcome = session.openRecentList(gone);

        QVERIFY(outcome.gone);
        // A list that has gone is a third outcome: neither a success nor a failure to report, and
        // no list is left open.
        QVERIFY(!outcome.ok() && !outcome.failure);
        QVERIFY(!session.list());
        QCOMPARE(session.remembered().recentLists(), (QList<RecentList>{{kept, {}, {}}}));
        // The entry has to leave the settings file too, or the next start would offer the missing
        // list again.
        QCOMPARE(WordListSession(nullptr, settings).remembered().recentLists().size(), 1);
    }

    // Whether a list opened after another keeps the other's page.
    void thePageFollowsTheListNotItsFileNumber_data()
    {
        QTest::addColumn<QString>("nameNow");
        QTest::addColumn<FileIdentity>("before");
        QTest::addColumn<FileIdentity>("now");
        QTest::addColumn<FileIdentity>("beforeNameNow"); // what the earlier name reaches now
        QTest::addColumn<bool>("same");
        // A default identity stands for a system that could tell nothing about the file.
        const FileIdentity none;
        // An equal name is enough: here both the number and the birth differ, and the answer is
        // still yes.
        QTest::newRow("the same name, a new file an editor renamed over it")
            << u"/w/a.txt"_s << Identity(7, 100) << Identity(8, 200) << Identity(8, 200) << true;
        QTest::newRow("the same name, the system saying nothing")
            << u"/w/a.txt"_s << none << none << none << true;
        QTest::newRow("a link by another name") //
            << u"/w/link.txt"_s << Identity(7, 100) << Identity(7, 100) << Identity(7, 100) << true;
        // The earlier name reaches nothing, so number 7 and birth 100 agreeing on both sides have
        // to decide.
        QTest::newRow("moved to another name, its birth telling it is the same file")
            << u"/w/n.txt"_s << Identity(7, 100) << Identity(7, 100) << none << true;
        // The number is 7 both times, but a birth of 300 against 100 shows a different file.
        QTest::newRow("a new file given a deleted list's number, born later")
            << u"/w/n.txt"_s << Identity(7, 100) << Identity(7, 300) << none << false;
        // Without births an equal number proves little by itself; what settles it is that the
        // earlier name still reaches number 7 too.
        QTest::newRow("no birth times, a link by another name")
            << u"/w/link.txt"_s << Identity(7, 0) << Identity(7, 0) << Identity(7, 0) << true;
        QTest::newRow("no birth times, the earlier name gone")
            << u"/w/n.txt"_s << Identity(7, 0) << Identity(7, 0) << none << false;
        // The earlier name now reaches number 9, so nothing confirms that number 7 is still the
        // file it was.
        QTest::newRow("no birth times, the earlier name now another file")
            << u"/w/n.txt"_s << Identity(7, 0) << Identity(7, 0) << Identity(9, 0) << false;
        QTest::newRow("another file by another name")
            << u"/w/b.txt"_s << Identity(7, 100) << Identity(8, 100) << Identity(7, 100) << false;
        QTest::newRow("another name, the system saying nothing")
            << u"/w/b.txt"_s << none << none << none << false;
    }
    void thePageFollowsTheListNotItsFileNumber()
    {
        QFETCH(QString, nameNow);
        QFETCH(FileIdentity, before);
        QFETCH(FileIdentity, now);
        QFETCH(FileIdentity, beforeNameNow);
        QFETCH(bool, same);
        // The earlier list is /w/a.txt in every row; its name and identity go in as one argument,
        // the list opened now as the other.
        QCOMPARE(IsSameList({u"/w/a.txt"_s, before}, {nameNow, now}, beforeNameNow), same);
    }

    // A list deleted, and a new one that the file system gives its number.
    void aNewFileWithADeletedListsNumberTakesNoPage()
    {
        WordListFolder folder;
        const QString settings = folder.path(u"quolma.ini"_s);
        const QString a = folder.write(u"a.txt"_s, SjisWordList(kListA));
        const QString pageA = folder.path(u"a.html"_s);
        WordListSession session(nullptr, settings);
        QVERIFY(session.load(a).ok());
        QVERIFY(session.writePage(pageA).ok());
        const QByteArray pageOfA = ReadBytes(pageA);
        // The identity has to be taken while the file exists; after the removal there is nothing
        // left to ask.
        const FileIdentity ofA = IdentityOf(ToPath(a));
        QVERIFY(QFile::remove(a));

        QString reused;
        // The files made here stay in the folder, so a number taken by one is not free for the
        // next. The loop ends at the first file that gets a's number, or after 200.
        for (int i = 0; i < 200 && reused.isEmpty(); ++i) {
            const QString made = folder.write(u"n%1.txt"_s.arg(i), SjisWordList(kListB));
            const FileIdentity identity = IdentityOf(ToPath(made));
            // File numbers are unique within one device only, so both have to match.
            if (identity.device == ofA.device && identity.file == ofA.file)
                reused = made;
        }
        // Whether a number is reused is up to the file system, so a run without reuse is skipped
        // and not failed.
        if (reused.isEmpty())
            QSKIP("the file system gave the deleted list's number to none of 200 new files");

        QVERIFY(session.load(reused).ok());
        QCOMPARE(session.page(), QString());
        // With no page taken over, writing again has no target and must fail; the comparison below
        // shows that a's page kept its bytes.
        QVERIFY(!session.writeAgain().ok());
        QCOMPARE(ReadBytes(pageA), pageOfA);
        QCOMPARE(session.remembered().recentLists().first(), (RecentList{reused, {}, {}}));
    }
};

QTEST_MAIN(RecentListsTest)
#include "RecentListsTest.moc"
