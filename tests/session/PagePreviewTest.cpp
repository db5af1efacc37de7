// The preview is the page the session would write now: the same bytes as the
// page file, for the same list, tags and choices, and a long list's first entries.
#include "WordListFile.h"

#include "core/pipeline/PagePreparation.h"
#include "session/PagePreview.h"
#include "session/WordListSession.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Loads lists into a session, writes the page file and renders the preview from the same session,
// then compares the two byte for byte. The list, tags, index and encoding choice are all session
// state, so they must be set before both calls and left alone between them. A shortened preview is
// instead compared with a page written earlier from a list of just those entries. These three
// entries are the shared input, and the count checked below depends on them.
const QString kEntries =
    u"*あい#愛@名\nLove.\n*かさ#傘\n雨の日に。\n*がっこう#学校@名\n<B>学ぶ</B>ところ。\n"_s;

// Without a count the limit is kPreviewEntries; a test passes a smaller one to force a shortened
// preview.
RenderedPage PreviewOf(const WordListSession &session, std::size_t mostEntries = kPreviewEntries)
{
    return session.renderPage(mostEntries);
}
} // namespace

class PagePreviewTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void previewIsThePagesOwnBytes_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("omitReadings");
        QTest::addColumn<QString>("headwordOpen");
        QTest::addColumn<bool>("kanaIndex");
        QTest::addColumn<int>("pageEncoding"); // -1: the list's own
        QTest::newRow("Shift_JIS, the tags every start shows")
            << SjisWordList(kEntries) << false << u"【"_s << false << -1;
        QTest::newRow("Shift_JIS, readings left out, index on")
            << SjisWordList(kEntries) << true << u"<I>"_s << true << -1;
        QTest::newRow("UTF-8, index on") << kEntries.toUtf8() << false << u"♪"_s << true << -1;
        // The tags and the list must both end up in the chosen encoding, although the list's own
        // is Shift_JIS.
        QTest::newRow("Shift_JIS list, UTF-8 page")
            << SjisWordList(kEntries) << false << u"♪"_s << true << int(TextEncoding::Utf8);
    }
    void previewIsThePagesOwnBytes()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, omitReadings);
        QFETCH(QString, headwordOpen);
        QFETCH(bool, kanaIndex);
        QFETCH(int, pageEncoding);
        WordListFolder folder;
        WordListSession session;
        QVERIFY(session.load(folder.write(u"words.txt"_s, list)).ok());
        PageTagTexts tags;
        tags.omitReadings = omitReadings;
        tags.headwordOpen = headwordOpen;
        session.setTags(tags);
        session.setKanaIndex(kanaIndex);
        // With -1 the setter is not called at all, so the session's initial state is what gets
        // tested.
        if (pageEncoding >= 0)
            session.setPageEncodingChoice(static_cast<TextEncoding>(pageEncoding));
        QVERIFY(session.writePage(folder.path(u"page.html"_s)).ok());

        const RenderedPage preview = PreviewOf(session);

        QCOMPARE(QByteArray::fromStdString(preview.bytes), ReadBytes(folder.path(u"page.html"_s)));
        // All three entries of kEntries are shown, so the preview must not call itself shortened.
        QCOMPARE(preview.shownEntries, std::size_t{3});
        QVERIFY(!preview.shortened());
        // 学校 is a headword in the list, so the opening tag must stand directly before it once the
        // bytes are decoded. This would catch a page and a preview that are wrong in the same way.
        QVERIFY(PageText(preview).contains(headwordOpen + u"学校"_s)); // the text shown, in any encoding
    }

    // A long list shows its first entries as the page of those entries alone would.
    void longListShowsItsFirstEntries()
    {
        WordListFolder folder;
        WordListSession session;
        session.setNoEntryLimit(true);
        // With the index on, equal bytes also mean that the preview's index covers the two shown
        // entries and not さけ or たこ.
        session.setKanaIndex(true);
        // These readings sort before the two added later, so they are still the first two entries
        // of the longer list.
        const QString firstTwo = u"*あい#愛\n一。\n*かさ#傘\n二。\n"_s;
        QVERIFY(session.load(folder.write(u"two.txt"_s, SjisWordList(firstTwo))).ok());
        QVERIFY(session.writePage(folder.path(u"two.html"_s)).ok());
        QVERIFY(session
                    .load(folder.write(u"four.txt"_s,
                                       SjisWordList(firstTwo + u"*さけ#鮭\n三。\n*たこ#蛸\n四。\n"_s)))
                    .ok());

        // The session now holds the four-entry list; two.html was written before that load and is
        // the reference.
        const RenderedPage preview = PreviewOf(session, 2);

        QCOMPARE(QByteArray::fromStdString(preview.bytes), ReadBytes(folder.path(u"two.html"_s)));
        QCOMPARE(preview.shownEntries, std::size_t{2});
        // The full count is kept beside the shown one: 2 of 4, hence shortened.
        QCOMPARE(preview.allEntries, std::size_t{4});
        QVERIFY(preview.shortened());
    }

    // A tag the page cannot hold is refused as the write refuses it, and nothing is written.
    void unwritableTagIsRefusedAsTheWriteRefusesIt()
    {
        WordListFolder folder;
        WordListSession session;
        QVERIFY(session.load(folder.write(u"words.txt"_s, SjisWordList(kEntries))).ok());
        PageTagTexts tags;
        tags.headwordOpen = u"♫"_s;
        session.setTags(tags);
        // The tag is accepted when set and refused when the page is rendered, so the exception has
        // to come out of this call.
        QVERIFY_THROWS_EXCEPTION(UnwritableTag, PreviewOf(session));
    }
};

QTEST_MAIN(PagePreviewTest)
#include "PagePreviewTest.moc"
