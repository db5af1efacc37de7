// The session's commands as the two programs use them: load, reload, write,
// write again and 自動更新, and what each leaves behind when it fails.
#include "WordListFile.h"

#include "core/FileError.h"
#include "session/WordListSession.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Two entries, each a headword line and a description line. The tests count on the size: 2 as it
// stands, 3 once an entry is appended, 1 if kListB takes its place.
const QString kListA = u"*あい#愛@名\nLove.\n*かさ#傘@名\n雨の日に。\n"_s;
const QString kListB = u"*いぬ#犬@名\nワン。\n"_s;

// What a test works on: two word lists in one folder and a session.
struct TwoLists {
    // Both lists exist on disk from here on, but pageA is only a name: nothing is loaded and no
    // page is written until a test does so.
    TwoLists()
    {
        a = folder.write(u"a.txt"_s, SjisWordList(kListA));
        b = folder.write(u"b.txt"_s, SjisWordList(kListB));
        pageA = folder.path(u"a.html"_s);
    }
    // Declared before the session, so the session is destroyed first and does not outlive the
    // folder whose files it may still be watching.
    WordListFolder folder;
    WordListSession session;
    QString a, b, pageA;
};

// How the list is opened the second time, in the rows below.
enum class Then { Reload, OpenSameName, OpenOtherSpelling, OpenOtherList, OpenMissingFile };
} // namespace

// The macro specialises a template of Qt's, so it has to stand outside the unnamed namespace
// above. The enum can then travel through addColumn and QFETCH.
Q_DECLARE_METATYPE(Then)

class WordListSessionTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test pairs this slot with the test by the _data suffix and runs the test once per row;
    // renaming one means renaming the other.
    void thePageBelongsToItsList_data()
    {
        QTest::addColumn<Then>("then");
        QTest::addColumn<bool>("keepsPage");
        QTest::newRow("reloaded") << Then::Reload << true;
        QTest::newRow("opened again by its name") << Then::OpenSameName << true;
        QTest::newRow("opened again by another spelling") << Then::OpenOtherSpelling << true;
        QTest::newRow("another list opened") << Then::OpenOtherList << false;
        QTest::newRow("a failed open") << Then::OpenMissingFile << true;
    }
    void thePageBelongsToItsList()
    {
        QFETCH(Then, then);
        QFETCH(bool, keepsPage);
        TwoLists t;
        QVERIFY(t.session.load(t.a).ok());
        QCOMPARE(t.session.writePage(t.pageA).page, t.pageA);
        const QByteArray pageOfA = ReadBytes(t.pageA);

        // The outcomes of this second step go unchecked because one row is meant to fail; what the
        // session holds afterwards is the test.
        switch (then) {
        case Then::Reload:
            t.session.reload();
            break;
        case Then::OpenSameName:
            t.session.load(t.a);
            break;
        case Then::OpenOtherSpelling:
            // QDir::filePath joins without tidying, so the "./" stays in the name. A session that
            // compared names as plain strings would take this for another list and forget the
            // page.
            t.session.load(QDir(t.folder.path(u"."_s)).filePath(u"./a.txt"_s));
            break;
        case Then::OpenOtherList:
            t.session.load(t.b);
            break;
        case Then::OpenMissingFile:
            t.session.load(t.folder.path(u"missing.txt"_s));
            break;
        }
        QCOMPARE(t.session.page(), keepsPage ? t.pageA : QString());
        // The browser still shows the page written last, whichever list it came from.
        QCOMPARE(t.session.lastWrittenPage(), t.pageA);

        // After another list is loaded there is no page to write again. That is neither a success
        // nor a failure: ok() is false and failure is empty, so a caller has to tell three results
        // apart.
        const WriteOutcome again = t.session.writeAgain();
        QCOMPARE(again.ok(), keepsPage);
        QVERIFY(!again.failure);
        QCOMPARE(ReadBytes(t.pageA), pageOfA); // a's entries, whatever the second step loaded
    }

    void aFailedCommandChangesNothing_data()
    {
        QTest::addColumn<QString>("wordList"); // loaded after a.txt, or empty for none
        QTest::addColumn<QString>("page");     // written after a.txt, or empty for none
        QTest::addColumn<QString>("tag");      // the headword tag for the write
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("reason"); // the failure's Reason, or -1 for one that names no file
        QTest::newRow("missing word list") << u"missing.txt"_s << QString() << u"【"_s
                                           << int(Failure::Kind::File) << int(Reason::FileNotFound);
        QTest::newRow("folder as word list")
            << u"."_s << QString() << u"【"_s << int(Failure::Kind::File) << int(Reason::IsFolder);
        // The page is aimed at the loaded list itself. Writing it would destroy the user's words,
        // which is why the test ends by comparing the bytes of a.txt.
        QTest::newRow("page is the word list")
            << QString() << u"a.txt"_s << u"【"_s << int(Failure::Kind::SameAsWordList)
            << int(Reason::SameAsWordList);
        QTest::newRow("page in a missing folder") << QString() << u"none/page.html"_s << u"【"_s
                                                  << int(Failure::Kind::File) << int(Reason::FolderNotFound);
        // The target could be written here, so the tag alone makes the command fail.
        QTest::newRow("tag Shift_JIS cannot hold")
            << QString() << u"page.html"_s << u"♫"_s << int(Failure::Kind::UnwritableTag) << -1;
    }
    void aFailedCommandChangesNothing()
    {
        QFETCH(QString, wordList);
        QFETCH(QString, page);
        QFETCH(QString, tag);
        QFETCH(int, kind);
        QFETCH(int, reason);
        TwoLists t;
        QVERIFY(t.session.load(t.a).ok());
        t.session.writePage(t.pageA);
        // A copy, since a reference into the session could leave the checks below comparing the
        // list with itself.
        const WordList before = *t.session.list();
        const QByteArray pageBefore = ReadBytes(t.pageA);
        // The spies start after the load and the write, whose signals would otherwise be counted.
        // They start before setTags, so a change of tags must not emit either signal.
        QSignalSpy listChanges(&t.session, &WordListSession::listChanged);
        QSignalSpy pageChanges(&t.session, &WordListSession::pageChanged);
        PageTagTexts tags;
        tags.headwordOpen = tag;
        t.session.setTags(tags);

        std::optional<Failure> failure;
        // A row fills in either wordList or page, and this picks the command to run; with both
        // filled in, the page would be ignored.
        if (!wordList.isEmpty())
            failure = t.session.load(t.folder.path(wordList)).failure;
        else
            failure = t.session.writePage(t.folder.path(page)).failure;

        // QVERIFY leaves the function when it fails, so the lines below do not dereference an
        // empty optional.
        QVERIFY(failure);
        QCOMPARE(int(failure->kind), kind);
        const bool namesAFile =
            failure->kind == Failure::Kind::File || failure->kind == Failure::Kind::SameAsWordList;
        // The reason means something only for the two kinds that name a file. For other kinds it
        // is replaced by -1, so whatever the field holds cannot decide the result.
        QCOMPARE(namesAFile ? int(failure->reason) : -1, reason);
        if (failure->kind == Failure::Kind::UnwritableTag) {
            QVERIFY(failure->tag == PageTag::HeadwordOpen);
            QCOMPARE(failure->character, u"♫"_s);
        }
        QCOMPARE(listChanges.count(), 0);
        QCOMPARE(pageChanges.count(), 0);
        QCOMPARE(t.session.list()->entries().size(), before.entries().size());
        QCOMPARE(t.session.list()->entries()[0].headword, before.entries()[0].headword);
        QCOMPARE(t.session.listFileName(), t.a);
        QCOMPARE(t.session.page(), t.pageA);
        QCOMPARE(ReadBytes(t.pageA), pageBefore);
        QCOMPARE(ReadBytes(t.folder.path(u"a.txt"_s)), SjisWordList(kListA));
    }

    void thePageIsInTheEncodingChosen_data()
    {
        QTest::addColumn<bool>("utf8List");
        QTest::addColumn<int>("choice"); // -1: the list's own
        QTest::addColumn<bool>("utf8Page");
        QTest::newRow("Shift_JIS list, same") << false << -1 << false;
        QTest::newRow("Shift_JIS list, UTF-8") << false << int(TextEncoding::Utf8) << true;
        QTest::newRow("UTF-8 list, same") << true << -1 << true;
        QTest::newRow("UTF-8 list, Shift_JIS") << true << int(TextEncoding::ShiftJis) << false;
    }
    void thePageIsInTheEncodingChosen()
    {
        QFETCH(bool, utf8List);
        QFETCH(int, choice);
        QFETCH(bool, utf8Page);
        WordListFolder folder;
        const QString list = folder.write(u"list.txt"_s, utf8List ? kListA.toUtf8() : SjisWordList(kListA));
        WordListSession session;
        QVERIFY(session.load(list).ok());
        // With -1 the setter is not called at all, which tests the session's own default. This
        // relies on no TextEncoding value being negative.
        if (choice >= 0)
            session.setPageEncodingChoice(static_cast<TextEncoding>(choice));
        QVERIFY(session.writePage(folder.path(u"page.html"_s)).ok());

        const QByteArray page = ReadBytes(folder.path(u"page.html"_s));
        // The same text differs in its bytes: 愛 is E6 84 9B in UTF-8 but 88 A4 in Shift_JIS, so
        // finding the headword proves the encoding used.
        const QByteArray headword = utf8Page ? u"【愛】"_s.toUtf8() : SjisWordList(u"【愛】"_s);
        QVERIFY2(page.contains(headword), page.constData());
        // Compared both ways: a UTF-8 page must declare its charset, and a Shift_JIS page must not
        // carry that declaration.
        QCOMPARE(page.contains("<META charset=\"UTF-8\">"), utf8Page);
    }

    void autoUpdateWritesOnlyThePageOfTheListLoaded_data()
    {
        QTest::addColumn<bool>("otherListLoaded");
        QTest::newRow("the list's own page") << false;
        QTest::newRow("another list's page") << true;
    }
    void autoUpdateWritesOnlyThePageOfTheListLoaded()
    {
        QFETCH(bool, otherListLoaded);
        TwoLists t;
        QVERIFY(t.session.load(t.a).ok());
        QVERIFY(t.session.writePage(t.pageA).ok());
        const QByteArray pageOfA = ReadBytes(t.pageA);
        if (otherListLoaded)
            QVERIFY(t.session.load(t.b).ok());
        t.session.setAutoUpdate(true);
        // Turning the watch on after the loads must pick up the list loaded last, not the one
        // whose page was written.
        QCOMPARE(t.session.watchedFileName(), otherListLoaded ? t.b : t.a);
        QSignalSpy updates(&t.session, &WordListSession::updatedFromDisk);

        const QString saved = otherListLoaded ? u"b.txt"_s : u"a.txt"_s;
        // Both rows save the same three entries, so a size of 3 shows that the reload happened
        // whether the list held two entries before (a.txt) or one (b.txt).
        t.folder.replace(saved, SjisWordList(kListA + u"*ねこ#猫@名\nニャー。\n"_s));
        QVERIFY(updates.wait(5000));

        QCOMPARE(t.session.list()->size(), 3u);
        // The signal's second argument is the outcome of the page write, and is empty when no
        // write was tried. With b.txt loaded there is no page of its own, so a's page must keep
        // its bytes.
        const auto written = updates.first().at(1).value<std::optional<WriteOutcome>>();
        QCOMPARE(written.has_value(), !otherListLoaded);
        if (otherListLoaded)
            QCOMPARE(ReadBytes(t.pageA), pageOfA);
        else
            QVERIFY(ReadBytes(t.pageA).contains(SjisWordList(u"【猫】"_s)));
    }

    // An editor caught part-way through saving a UTF-8 list: the bytes so far would read as Shift_JIS.
    void autoUpdateWaitsForAHalfSavedList_data()
    {
        QTest::addColumn<bool>("finished");
        QTest::newRow("saved whole a moment later") << true;
        QTest::newRow("never finished") << false;
    }
    void autoUpdateWaitsForAHalfSavedList()
    {
        QFETCH(bool, finished);
        WordListFolder folder;
        const QString list = folder.write(u"list.txt"_s, kListA.toUtf8());
        WordListSession session;
        QVERIFY(session.load(list).ok());
        session.setAutoUpdate(true);
        QSignalSpy updates(&session, &WordListSession::updatedFromDisk);

        // The text ends in 猫 with no newline after it, so dropping one byte cuts a character: E7
        // 8C AB becomes E7 8C, which is not valid UTF-8.
        const QByteArray whole = (kListA + u"*ねこ#猫"_s).toUtf8();
        folder.write(u"list.txt"_s, whole.left(whole.size() - 1));
        // The cut list must be held back, not loaded, for this second. A
        // kUnfinishedSaveMilliseconds well below 1000 would break the check.
        QVERIFY(!updates.wait(1000));
        QCOMPARE(session.list()->encoding(), TextEncoding::Utf8);
        if (finished)
            folder.write(u"list.txt"_s, whole);

        // Either row ends in one report: the whole file arrives, or the time allowed for an
        // unfinished save runs out and the bytes are taken as they are.
        QVERIFY(updates.wait(WordListSession::kUnfinishedSaveMilliseconds + 1000));
        QCOMPARE(updates.count(), 1);
        QCOMPARE(session.list()->size(), 3u);
        // The list that stayed cut is read as Shift_JIS in the end, and its last entry still
        // counts, hence 3 in both rows.
        QCOMPARE(session.list()->encoding(), finished ? TextEncoding::Utf8 : TextEncoding::ShiftJis);
    }

    // The choices of 作業 reach the loads and pages that follow them.
    void entryLimitAndIndexAsChosen_data()
    {
        QTest::addColumn<bool>("noLimit");
        QTest::addColumn<bool>("index");
        QTest::newRow("as described") << false << false;
        QTest::newRow("no limit") << true << false;
        QTest::newRow("index") << false << true;
    }
    void entryLimitAndIndexAsChosen()
    {
        QFETCH(bool, noLimit);
        QFETCH(bool, index);
        WordListFolder folder;
        QString text;
        // One entry more than the limit: of 語0 to 語100 the first load keeps 100 and gives one
        // notice, while with no limit all 101 stay and nothing is reported.
        for (int i = 0; i < 101; ++i)
            text += u"*か#語%1\n"_s.arg(i);
        const QString list = folder.write(u"list.txt"_s, SjisWordList(text));
        WordListSession session;
        // Set before the load, because the limit acts while the list is read; setting it later
        // would leave this list cut at 100.
        session.setNoEntryLimit(noLimit);
        session.setKanaIndex(index);

        const LoadOutcome loaded = session.load(list);
        QCOMPARE(session.list()->size(), noLimit ? 101u : 100u);
        QCOMPARE(loaded.notices.size(), noLimit ? 0u : 1u);
        QVERIFY(session.writePage(folder.path(u"page.html"_s)).ok());
        // Each reading is か, so an index must hold the anchor for that row; without the index the
        // anchor must be absent.
        QCOMPARE(ReadBytes(folder.path(u"page.html"_s)).contains("<A NAME=\"row-ka\">"), index);
    }

    void autoUpdateOffFollowsNothing()
    {
        TwoLists t;
        QVERIFY(t.session.load(t.a).ok());
        t.session.setAutoUpdate(true);
        t.session.setAutoUpdate(false);
        QCOMPARE(t.session.watchedFileName(), QString());
        QSignalSpy updates(&t.session, &WordListSession::updatedFromDisk);
        // kListB has one entry, so a reload that slipped through would turn the size of 2 checked
        // below into 1.
        t.folder.write(u"a.txt"_s, SjisWordList(kListB));
        // The wait is expected to time out; it also runs the event loop, without which a stray
        // report could not arrive and the test would prove nothing.
        QVERIFY(!updates.wait(800));
        QCOMPARE(t.session.list()->size(), 2u);
    }
};

// A main with QCoreApplication: the watch and the waits need an event loop, but no window or
// display.
QTEST_GUILESS_MAIN(WordListSessionTest)
#include "WordListSessionTest.moc"
