// What is remembered between runs, as the settings file holds it: the form
// Qt's own settings read and write, the bounds on what is read, what stands
// in the file's place, and two windows storing into one file.
#include "WordListFile.h"

#include "session/RememberedSettings.h"
#include "session/SettingsText.h"
#include "text/FilePath.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <functional>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// Choices as a test writes them, from the described start.
PageChoices Choices(const std::function<void(PageChoices &)> &change)
{
    // Starting from the defaults, a test names just the fields it changes, and the result can be a
    // constant.
    PageChoices choices;
    change(choices);
    return choices;
}

// The tags stand in the order reading open, reading close, headword open, headword close, as
// kStoredText spells them out. A maxEntries of 0 means no limit and is stored as
// noEntryLimit=true.
const PageChoices kStored = Choices([](PageChoices &choices) {
    choices.tags.texts = {"<I>", "</I>", "<B>", "</B>"};
    choices.omitReadings = true;
    choices.pageEncoding = TextEncoding::Utf8;
    choices.maxEntries = 0;
});

// The same choices as kStored, as file text. The final newline lets RecentText be appended as a
// group of its own.
const QByteArray kStoredText =
    "[start]\nreadingOpen=<I>\nreadingClose=</I>\nheadwordOpen=<B>\n"
    "headwordClose=</B>\nomitReadings=true\nnoEntryLimit=true\npageEncoding=UTF-8\n";

// The size line and the number of entries are set apart, so a file can claim more than it holds:
// RecentText(2000000000, 0) gives a huge size with no entry after it.
QByteArray RecentText(int claimed, int written)
{
    QByteArray text = "[recent]\nsize=" + QByteArray::number(claimed) + '\n';
    // Entries count from 1, as Qt's settings arrays do; each has an empty page and the encoding
    // "same", which stands for none chosen.
    for (int i = 1; i <= written; ++i)
        text += QByteArray::number(i) + "\\wordList=/w/list" + QByteArray::number(i) + ".txt\n" +
                QByteArray::number(i) + "\\page=\n" + QByteArray::number(i) + "\\pageEncoding=same\n";
    return text;
}

// What stands in the settings file's place. Named pipes, links and devices
// as POSIX makes them; on Windows, a settings file another program holds open
// for itself alone (as an editor or a backup tool may).
enum class InPlace {
    Nothing,
    Folder,
    NamedPipe,
    LinkToNamedPipe,
    LinkToFolder,
    LinkToDevice,
    HeldByAnotherProgram
};

#ifdef Q_OS_WIN
// The file opened with no sharing at all, as long as the value lives.
class HeldFile {
  public:
    // The share mode of 0 makes other attempts to open the file fail while this handle is open.
    // OPEN_ALWAYS makes the file if it is not there.
    explicit HeldFile(const QString &name)
        : handle_(::CreateFileW(reinterpret_cast<const wchar_t *>(name.utf16()), GENERIC_READ | GENERIC_WRITE,
                                0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    // Closing the handle lets others open the file again; a failed open left nothing to close.
    ~HeldFile()
    {
        if (held())
            ::CloseHandle(handle_);
    }
    // A copy would close the same handle a second time, so the value cannot be copied.
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};
#endif

// What a test can tell of the file in the settings file's place, before and
// after: a store that was refused must leave it exactly as it was.
struct PlaceState {
    bool exists = false;
    bool isDir = false;
    qint64 size = 0;
    QDateTime modified;
    unsigned long long inode = 0; // POSIX only; Qt has no portable file identity

    // QFileInfo and stat both follow links, so for a link this describes what it leads to; whether
    // the name itself is still a link has to be asked separately.
    static PlaceState Of(const QString &name)
    {
        const QFileInfo info(name);
        // A folder's size differs between file systems and says nothing useful here, so it is
        // recorded as 0.
        PlaceState state{info.exists(), info.isDir(), info.isDir() ? 0 : info.size(), info.lastModified(), 0};
#ifndef Q_OS_WIN
        struct stat status {};
        // When stat fails, for example because nothing is there, the inode stays 0.
        if (::stat(QFile::encodeName(name).constData(), &status) == 0)
            state.inode = status.st_ino;
#endif
        return state;
    }
    // The comparison takes in the inode, so a file replaced by another of equal size and time
    // would still be noticed on POSIX.
    bool operator==(const PlaceState &) const = default;
};
} // namespace

Q_DECLARE_METATYPE(InPlace)
Q_DECLARE_METATYPE(PageChoices)

class RememberedSettingsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Texts as the user may type them, through Qt's own settings and back.
    void theFileIsInTheFormQtsSettingsRead_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << u"<B>"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("Japanese") << u"【見出し】"_s;
        // Quotes and backslashes have a meaning of their own in the file and have to be escaped to
        // come back as typed.
        QTest::newRow("quotes and a backslash") << u"<FONT COLOR=\"red\"><B>\\"_s;
        // Unescaped, a semicolon would begin a comment, and a comma would make Qt read a list of
        // strings instead of one.
        QTest::newRow("semicolon, comma, equals") << u"a;b,c=d"_s;
        // Qt trims an unquoted value, so the outer spaces survive only when the value is put in
        // quotes.
        QTest::newRow("spaces at both ends") << u"  <B> "_s;
        // Qt marks its encoded types with a leading at sign, as in @Variant(...), so plain text
        // that begins with one must be told apart from those.
        QTest::newRow("an at sign first") << u"@Variant(x)"_s;
        // The literal is split after \x01 because the compiler would otherwise read the f as a
        // further hex digit. The settings file has the same trouble with its own hex escapes,
        // which is what the row tries.
        QTest::newRow("control characters, a hex digit after one") << u"a\tb\nc\x01"
                                                                      "f\r"_s;
        QTest::newRow("a Windows path") << u"C:\\Users\\山田\\単語帳.txt"_s;
    }
    void theFileIsInTheFormQtsSettingsRead()
    {
        QFETCH(QString, value);
        WordListFolder folder;
        const QString ours = folder.path(u"ours.ini"_s);
        const QString qts = folder.path(u"qts.ini"_s);
        QFile file(ours);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The second key has a slash inside its group, so the nested form Qt uses for array
        // entries is tried as well as the plain one.
        file.write(WriteSettingsText({{u"start/readingOpen"_s, value}, {u"recent/1/page"_s, value}}));
        file.close();
        {
            // The block matters: QSettings writes its changes to the file at the latest when it is
            // destroyed, and the file is read back further down.
            QSettings written(qts, QSettings::IniFormat);
            written.setValue(u"start/readingOpen"_s, value);
            written.setValue(u"recent/1/page"_s, value);
        }

        const QSettings read(ours, QSettings::IniFormat);
        // Compared as a QVariant holding a string, so a value that Qt took for a list of strings
        // would not pass.
        QCOMPARE(read.value(u"start/readingOpen"_s), QVariant(value));
        QCOMPARE(read.value(u"recent/1/page"_s), QVariant(value));
        // The other direction: the file that Qt wrote, read by the program's own reader, with no
        // line it could not make sense of.
        const SettingsText fromQt = ReadSettingsText(ReadBytes(qts));
        QVERIFY(!fromQt.unreadableLines);
        QCOMPARE(fromQt.values.value(u"start/readingOpen"_s), std::optional(value));
        QCOMPARE(fromQt.values.value(u"recent/1/page"_s), std::optional(value));
    }

    // What a store keeps and what a restart gives back.
    void whatIsStoredComesBack()
    {
        WordListFolder folder;
        const QString file = folder.path(u"config/quolma.ini"_s);
        RememberedSettings first(file);
        QVERIFY(!first.damaged());
        QVERIFY(!QFileInfo::exists(file)); // nothing is written until something is stored
        // Newest first and at most eight: after ten lists, 9 down to 2 are left, and 0 and 1 have
        // dropped out.
        for (int i = 0; i < 10; ++i)
            QVERIFY(first.rememberList({u"/w/list%1.txt"_s.arg(i), {}, std::nullopt}));
        // list3 is remembered already, so its entry moves to the front with the new page and
        // encoding: 3, 9, 8, 7, 6, 5, 4, 2. Were it added a second time, list2 would drop off the
        // end, and the check for the last entry below would fail.
        QVERIFY(first.rememberList({u"/w/list3.txt"_s, u"/w/list3.html"_s, TextEncoding::ShiftJis}));
        QVERIFY(first.storeStartSettings(kStored));

        RememberedSettings second(file);
        QVERIFY(!second.damaged());
        QCOMPARE(second.recentLists().size(), RememberedSettings::kMostRecentLists);
        QCOMPARE(second.recentLists().first(),
                 (RecentList{u"/w/list3.txt"_s, u"/w/list3.html"_s, TextEncoding::ShiftJis}));
        QCOMPARE(second.recentLists().last().wordList, u"/w/list2.txt"_s);
        QCOMPARE(second.startSettings(), std::optional(kStored));
        // With list3 forgotten, list9 is first again and seven are left, as the third reading
        // expects.
        QVERIFY(second.forgetList(u"/w/list3.txt"_s));
        QVERIFY(second.forgetStartSettings());

        RememberedSettings third(file);
        QCOMPARE(third.recentLists().size(), RememberedSettings::kMostRecentLists - 1);
        QCOMPARE(third.recentLists().first().wordList, u"/w/list9.txt"_s);
        // Forgotten settings come back as none at all, not as a set of default choices.
        QCOMPARE(third.startSettings(), std::nullopt);
    }

    // The page's choices as the file spells them, and what comes back: files
    // stored before stay readable, and are written again byte for byte.
    void startSettingsAsTheFileHoldsThem_data()
    {
        QTest::addColumn<PageChoices>("stored");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<PageChoices>("comesBack");
        // No list is remembered in these rows, so the expected text begins with an empty recent
        // group. Groups and keys stand in alphabetical order, whatever order the choices were set
        // in.
        const QByteArray recent = "[recent]\nsize=0\n\n";
        // Defaults are written out in full. The keys for the template and the title are missing
        // because neither is set, and a tag holding quotation marks is itself put in quotes.
        QTest::newRow("the described start")
            << PageChoices{}
            << recent + "[start]\nheadwordClose=\xE3\x80\x91\nheadwordOpen=\xE3\x80\x90\nnoEntryLimit=false\n"
                        "omitReadings=false\npageEncoding=same\nreadingClose=</B></FONT>\n"
                        "readingOpen=\"<FONT COLOR=\\\"red\\\"><B>\"\n"
            << PageChoices{};
        QTest::newRow("other tags, no limit, UTF-8")
            << kStored
            << recent +
                   "[start]\nheadwordClose=</B>\nheadwordOpen=<B>\nnoEntryLimit=true\nomitReadings=true\n"
                   "pageEncoding=UTF-8\nreadingClose=</I>\nreadingOpen=<I>\n"
            << kStored;
        // The empty reading tags are a choice too: they are written as keys with no value and must
        // come back empty, not as the default tags.
        const PageChoices withTemplate = Choices([](PageChoices &choices) {
            choices.tags.texts = {"", "", "[", "]"};
            choices.pageEncoding = TextEncoding::ShiftJis;
            choices.pageTemplate = ToPath(u"/w/ひな形.html"_s);
        });
        QTest::newRow("empty tags, Shift_JIS, a template")
            << withTemplate
            << recent + "[start]\nheadwordClose=]\nheadwordOpen=[\nnoEntryLimit=false\nomitReadings=false\n"
                        "pageEncoding=Shift_JIS\npageTemplate=/w/"
                        "\xE3\x81\xB2\xE3\x81\xAA\xE5\xBD\xA2.html\nreadingClose=\n"
                        "readingOpen=\n"
            << withTemplate;
        // The equals sign and the quotation marks in the title are characters the file form itself
        // uses, so the value has to be quoted and escaped.
        const PageChoices withTitle = Choices([](PageChoices &choices) { choices.title = "用語集 = \"A\""; });
        QTest::newRow("a title")
            << withTitle
            << recent + "[start]\nheadwordClose=\xE3\x80\x91\nheadwordOpen=\xE3\x80\x90\nnoEntryLimit=false\n"
                        "omitReadings=false\npageEncoding=same\nreadingClose=</B></FONT>\n"
                        "readingOpen=\"<FONT COLOR=\\\"red\\\"><B>\"\n"
                        "title=\"\xE7\x94\xA8\xE8\xAA\x9E\xE9\x9B\x86 = \\\"A\\\"\"\n"
            << withTitle;
        // Every start has the index off; the limit is kept as whether there is one.
        QTest::newRow("the index and a limit of ten")
            << Choices([](PageChoices &choices) {
                   choices.kanaIndex = true;
                   // Ten is a limit, so noEntryLimit=false is written and the number is lost;
                   // reading gives the default limit back. The text is therefore the same as for
                   // the described start.
                   choices.maxEntries = 10;
               })
            << recent + "[start]\nheadwordClose=\xE3\x80\x91\nheadwordOpen=\xE3\x80\x90\nnoEntryLimit=false\n"
                        "omitReadings=false\npageEncoding=same\nreadingClose=</B></FONT>\n"
                        "readingOpen=\"<FONT COLOR=\\\"red\\\"><B>\"\n"
            << PageChoices{};
    }
    void startSettingsAsTheFileHoldsThem()
    {
        QFETCH(PageChoices, stored);
        QFETCH(QByteArray, text);
        QFETCH(PageChoices, comesBack);
        WordListFolder folder;
        const QString file = folder.path(u"quolma.ini"_s);

        RememberedSettings storing(file);
        QVERIFY(storing.storeStartSettings(stored));
        QCOMPARE(ReadBytes(file), text);
        // The storing object must already give what a restart would give, so for the index and
        // limit row it returns the defaults and not the choices it was handed.
        QCOMPARE(storing.startSettings(), std::optional(comesBack));

        const QString before = folder.write(u"before.ini"_s, text);
        RememberedSettings read(before);
        QVERIFY(!read.damaged());
        QCOMPARE(read.startSettings(), std::optional(comesBack));
        // Forgetting a list that is not there still succeeds and still writes the file, which
        // makes it a way to write back exactly what was read.
        QVERIFY(read.forgetList(u"/w/none.txt"_s)); // written again, with nothing changed
        QCOMPARE(ReadBytes(before), text);
    }

    // Two windows open at once, each storing what it changed.
    void twoWindowsKeepEachOthersSettings()
    {
        WordListFolder folder;
        const QString file = folder.path(u"quolma.ini"_s);
        RememberedSettings first(file);
        // Both are made before anything is stored, so neither has seen the other's changes; each
        // store has to take in what the file holds by then.
        RememberedSettings second(file);

        QVERIFY(first.storeStartSettings(kStored));
        QVERIFY(first.rememberList({u"/w/first.txt"_s, u"/w/first.html"_s, std::nullopt}));
        // The second window read an empty start, yet this store must not wipe the start settings
        // and the list that the first one has stored since.
        QVERIFY(second.rememberList({u"/w/second.txt"_s, {}, TextEncoding::Utf8}));
        // Now the first window is behind: it has not seen second.txt, which must still end up
        // between its own two lists.
        QVERIFY(first.rememberList({u"/w/again.txt"_s, {}, std::nullopt}));

        const RememberedSettings next(file);
        QCOMPARE(next.startSettings(), std::optional(kStored));
        QStringList lists;
        for (const RecentList &list : next.recentLists())
            lists << list.wordList;
        QCOMPARE(lists, (QStringList{u"/w/again.txt"_s, u"/w/second.txt"_s, u"/w/first.txt"_s}));
        // The page and the encoding of an entry have to survive stores by the window that did not
        // set them.
        QCOMPARE(next.recentList(u"/w/first.txt"_s)->page, u"/w/first.html"_s);
        QCOMPARE(next.recentList(u"/w/second.txt"_s)->pageEncoding, TextEncoding::Utf8);
    }

    // Whatever the file claims, reading it costs what a few hundred bytes cost.
    void readingIsBounded_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("lists");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("startSettings");
        QTest::newRow("stored settings and eight lists")
            << kStoredText + RecentText(8, 8) << 8 << false << true;
        // The claimed size still fits an int, so it is no number error that stops the reading; it
        // must end without two thousand million steps.
        QTest::newRow("a size of two thousand million, no entries")
            << RecentText(2000000000, 0) << 0 << true << false;
        // This size is too large for RecentText's int, so the digits are put in as text
        // afterwards.
        QTest::newRow("a size of 99999999999")
            << RecentText(99999, 0).replace("99999", "99999999999") << 0 << true << false;
        // The first eight entries are still used, but the file counts as damaged because it claims
        // more than is ever kept.
        QTest::newRow("a size past eight, with ten entries") << RecentText(10, 10) << 8 << true << false;
        // The semicolons only make a comment, so it is the length that counts: past kMostBytes
        // nothing is taken, not even the good settings at the front.
        QTest::newRow("good settings, then more than the bound")
            << kStoredText + QByteArray(RememberedSettings::kMostBytes, ';') << 0 << true << false;
    }
    void readingIsBounded()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, lists);
        QFETCH(bool, damaged);
        QFETCH(bool, startSettings);
        WordListFolder folder;
        const QString file = folder.write(u"quolma.ini"_s, content);

        const RememberedSettings settings(file);

        QCOMPARE(settings.recentLists().size(), lists);
        QCOMPARE(settings.damaged(), damaged);
        QCOMPARE(settings.startSettings().has_value(), startSettings);
    }

    // Something other than a file of ours in the settings file's place is read
    // without waiting, and left as it is: nothing is stored.
    void onlyARegularFileIsReadOrReplaced_data()
    {
        QTest::addColumn<InPlace>("inPlace");
        // The one flag stands for two expectations: where nothing can be stored, the settings must
        // also report damage as soon as they are read.
        QTest::addColumn<bool>("stored");
        QTest::newRow("nothing yet") << InPlace::Nothing << true;
        QTest::newRow("a folder") << InPlace::Folder << false;
#ifdef Q_OS_WIN
        QTest::newRow("a file another program holds") << InPlace::HeldByAnotherProgram << false;
#else
        QTest::newRow("a named pipe") << InPlace::NamedPipe << false;
        QTest::newRow("a link to a named pipe") << InPlace::LinkToNamedPipe << false;
        QTest::newRow("a link to a folder") << InPlace::LinkToFolder << false;
        QTest::newRow("a link to a device") << InPlace::LinkToDevice << false;
#endif
    }
    void onlyARegularFileIsReadOrReplaced()
    {
        QFETCH(InPlace, inPlace);
        QFETCH(bool, stored);
        WordListFolder folder;
        const QString file = folder.path(u"quolma.ini"_s);
        // Used by the link rows, which are compiled on POSIX alone; the attribute keeps Windows
        // builds from warning.
        [[maybe_unused]] const QString elsewhere = folder.path(u"elsewhere"_s);
#ifndef Q_OS_WIN
        const QByteArray name = QFile::encodeName(file);
        const QByteArray target = QFile::encodeName(elsewhere);
#else
        // Declared outside the switch so that the file stays held until the test ends, through
        // both stores and the second look at the place.
        std::optional<HeldFile> holder;
#endif
        switch (inPlace) {
        case InPlace::Nothing:
            break;
        case InPlace::Folder:
            QVERIFY(QDir().mkdir(file));
            break;
#ifdef Q_OS_WIN
        case InPlace::HeldByAnotherProgram:
            // The temporary QFile makes the file and closes it at the end of this statement; were
            // it still open, the exclusive open that follows would fail.
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
            holder.emplace(file);
            QVERIFY(holder->held());
            break;
        default:
            QFAIL("a row for POSIX alone");
#else
        case InPlace::NamedPipe:
            // Opening a pipe for reading normally waits until someone opens it for writing. Nobody
            // does here, so a plain open would hang the test.
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
            break;
        case InPlace::LinkToNamedPipe:
            QCOMPARE(::mkfifo(target.constData(), 0600), 0);
            QVERIFY(QFile::link(elsewhere, file));
            break;
        case InPlace::LinkToFolder:
            QVERIFY(QDir().mkdir(elsewhere));
            QVERIFY(QFile::link(elsewhere, file));
            break;
        case InPlace::LinkToDevice:
            // A device of the test's own, as a fault here would replace the
            // device itself: never one the system uses.
            if (::mknod(target.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("only the superuser makes devices");
            QVERIFY(QFile::link(elsewhere, file));
            break;
        case InPlace::HeldByAnotherProgram:
            QFAIL("a row for Windows alone");
#endif
        }
        // Taken before the settings are read, so a change made by the reading would be noticed as
        // well as one made by a store.
        const PlaceState before = PlaceState::Of(file);

        RememberedSettings settings(file);

        QCOMPARE(settings.damaged(), !stored);
        QCOMPARE(settings.storeStartSettings(kStored), stored);
        QCOMPARE(settings.rememberList({u"/w/a.txt"_s, {}, std::nullopt}), stored);
        const PlaceState after = PlaceState::Of(file);
        QVERIFY(after.exists);
        if (!stored) {
            // A refused store leaves the place exactly as it was, which rules out a replacement by
            // rename as well as a write in place.
            QVERIFY(after == before);
        } else {
            QVERIFY(QFileInfo(file).isFile());
        }
        const bool isLink = inPlace == InPlace::LinkToNamedPipe || inPlace == InPlace::LinkToFolder ||
                            inPlace == InPlace::LinkToDevice;
        // PlaceState looks through links, so this separate check shows that the name itself is
        // still a link, or has not become one.
        QCOMPARE(QFileInfo(file).isSymLink(), isLink);
    }

    // A link to a file of the user's is written through and stays a link.
    void aLinkToARegularFileIsWrittenThrough()
    {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shortcut file on Windows, not a link the system follows");
#endif
        WordListFolder folder;
        const QString real = folder.write(u"real.ini"_s, kStoredText);
        const QString file = folder.path(u"quolma.ini"_s);
        QVERIFY(QFile::link(real, file));

        RememberedSettings settings(file);
        QCOMPARE(settings.startSettings(), std::optional(kStored));
        QVERIFY(settings.rememberList({u"/w/a.txt"_s, {}, std::nullopt}));

        QVERIFY(QFileInfo(file).isSymLink());
        // Read by its real name, the file must hold the new list beside the choices it had before,
        // so the store went to the link's target.
        const RememberedSettings again(real);
        QCOMPARE(again.recentLists().size(), 1);
        QCOMPARE(again.startSettings(), std::optional(kStored));
    }
};

QTEST_MAIN(RememberedSettingsTest)
#include "RememberedSettingsTest.moc"
