/*
 * Opens the program's modal windows from a real main window and checks their window flags, how
 * they behave when windows are minimised, and which language their texts come in. A DialogCatcher
 * is given the answer and an optional callback before the command runs, because the command
 * returns only after its dialog or box has been answered. What must be seen while a window is open
 * is therefore recorded in local variables by that callback and verified once the command has
 * returned. WithModalOpen does this wiring for the tests that treat About, the boxes and the open
 * dialog alike.
 */
#include "DialogCatcher.h"
#include "EditLoop.h"
#include "WindowControls.h"
#include "WordListFile.h"

#include "ui/AboutWindow.h"
#include "ui/HeadwordListWindow.h"
#include "ui/JapaneseTexts.h"
#include "ui/MainWindow.h"
#include "ui/ModalWindows.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Opens the modal window that `window` names through the main window's
// commands and runs `whileOpen` on it once it is on screen; the window is
// answered afterwards, as a user would close it.
void WithModalOpen(MainWindow &form, DialogCatcher &dialogs, const WordListFolder &folder,
                   const QString &window, const std::function<void(QWidget *)> &whileOpen)
{
    if (window == u"About"_s) {
        // The timer is queued before showAbout() because the callers read what `whileOpen`
        // recorded as soon as this function returns: it has to run inside the event loop that
        // showAbout() keeps going. The captures by reference hold for the same reason.
        QTimer::singleShot(0, form.aboutWindow(), [&] {
            AboutWindow *about = form.aboutWindow();
            if (QTest::qWaitForWindowExposed(about))
                whileOpen(about);
            // Clicked even if the window did not get exposed, so that showAbout() can end.
            // `whileOpen` is then skipped, and the caller notices because its `shown` is still
            // false.
            CloseButton(*about)->click();
        });
        form.showAbout();
    } else if (window == u"open dialog"_s) {
        // Callback and answer both have to be in place before openWordList(), which leaves no
        // other chance to act on the open dialog. Cancelling means no list is loaded.
        dialogs.whileFileDialogShown = whileOpen;
        dialogs.cancelFileDialog();
        form.openWordList();
    } else {
        // A page in a missing folder fails; one beside it is written.
        dialogs.whileMessageBoxShown = whileOpen;
        // Any name other than "error box" ends up here as the information box, so a misspelt row
        // name would test that box without complaint.
        dialogs.chooseFile(folder.path(window == u"error box"_s ? u"ない/page.html"_s : u"page.html"_s));
        form.writePage();
    }
    // `whileOpen` refers to locals of the calling test, so neither hook may outlive this call or
    // run for a later dialog.
    dialogs.whileFileDialogShown = nullptr;
    dialogs.whileMessageBoxShown = nullptr;
}
} // namespace

// The program's modal windows: what they let the window manager offer, and
// that none of them can get lost while it blocks the main window.
class ModalWindowsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // These rows say "error" and "information", not "error box" and "information box" as
    // WithModalOpen expects, since this test opens its windows itself.
    void noMinimiseOrMaximise_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("About") << u"About"_s;
        QTest::newRow("error box") << u"error"_s;
        QTest::newRow("information box") << u"information"_s;
    }
    void noMinimiseOrMaximise()
    {
        QFETCH(QString, window);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        Qt::WindowFlags flags;
        if (window == u"About"_s) {
            // About's flags can be read without showing it. A box exists only while writePage()
            // runs, so its flags come from the catcher's record.
            flags = form.aboutWindow()->windowFlags();
        } else {
            // A page in a missing folder fails; one beside it is written.
            dialogs.chooseFile(folder.path(window == u"error"_s ? u"ない/page.html"_s : u"page.html"_s));
            form.writePage();
            // Exactly one box, which also guards the first() below against an empty list.
            QCOMPARE(dialogs.messageBoxes.size(), 1);
            flags = dialogs.messageBoxes.first().flags;
        }

        // The mask keeps the low bits that hold the window type and drops the hint bits.
        // Qt::Dialog is 0x3 and contains the bit of Qt::Window (0x1), so the whole type is
        // compared instead of testing a single flag.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint)); // only the buttons asked for
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    // "at once" leaves the return entirely to the program; "main window activated" also has the
    // user turn to the blocked main window.
    void minimisedModalWindowComesBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("when");
        QTest::newRow("About, at once") << u"About"_s << u"at once"_s;
        QTest::newRow("About, main window activated") << u"About"_s << u"main window activated"_s;
        QTest::newRow("error box, at once") << u"error box"_s << u"at once"_s;
        QTest::newRow("information box, at once") << u"information box"_s << u"at once"_s;
        QTest::newRow("open dialog, at once") << u"open dialog"_s << u"at once"_s;
    }
    void minimisedModalWindowComesBack()
    {
        QFETCH(QString, window);
        QFETCH(QString, when);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        form.show();
        // The main window has to be active first, because the test later asks whether the modal
        // window has taken the activation back.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        bool shown = false;
        bool cameBack = false;

        WithModalOpen(form, dialogs, folder, window, [&](QWidget *modal) {
            // Kept apart from `cameBack`, so that a window that did not open is told from one that
            // opened and stayed minimised.
            shown = true;
            modal->showMinimized();
            if (when == u"main window activated"_s)
                form.activateWindow();
            // Qt counts a minimised window as visible, so isVisible() alone would prove nothing.
            // qWaitFor keeps events running and gives up after its timeout, leaving `cameBack`
            // false.
            cameBack = QTest::qWaitFor(
                [&] { return modal->isVisible() && !modal->isMinimized() && modal->isActiveWindow(); });
        });

        QVERIFY(shown);
        QVERIFY(cameBack);
    }

    // Where the window manager would take the main window down with a modal
    // window minimised alone, the modal window is transient for the program,
    // not for the main window, as a modal window without a parent is.
    void modalWindowStandsFreeOfTheMainWindowWhereBothWouldGoDown_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("bothWouldGoDown");
        QTest::newRow("error box") << u"error box"_s << true;
        QTest::newRow("information box") << u"information box"_s << true;
        QTest::newRow("open dialog") << u"open dialog"_s << true;
        // The counterpart to the rows above: where a transient window goes down alone, the main
        // window stays its transient parent.
        QTest::newRow("error box, minimised alone") << u"error box"_s << false;
    }
    void modalWindowStandsFreeOfTheMainWindowWhereBothWouldGoDown()
    {
        QFETCH(QString, window);
        QFETCH(bool, bothWouldGoDown);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Stands in for either kind of window manager, whatever the platform of the test run.
        // Declared after `form`, it is destroyed before the window it points to.
        const ModalWindowKeeper keeper(&form, bothWouldGoDown
                                                  ? ModalWindowKeeper::TransientMinimising::WithParent
                                                  : ModalWindowKeeper::TransientMinimising::Alone);
        bool shown = false;
        // A null pointer is also the expected result in the WithParent rows, so `shown` has to be
        // verified first; otherwise a box that did not open would pass.
        const QWindow *transientParent = nullptr;

        WithModalOpen(form, dialogs, folder, window, [&](QWidget *modal) {
            shown = true;
            // Read while the modal window is on screen, when its windowHandle() exists. The parent
            // found is compared later by address only.
            transientParent = modal->windowHandle()->transientParent();
        });

        QVERIFY(shown);
        QCOMPARE(transientParent, bothWouldGoDown ? nullptr : form.windowHandle());
    }

    void modalWindowGoesDownAndComesBackWithTheMainWindow()
    {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool wentDown = false;
        bool cameBack = false;
        // Queued before showAbout() for the same reason as in WithModalOpen; the close click at
        // the end lets showAbout() return even if the exposure failed.
        QTimer::singleShot(0, form.aboutWindow(), [&] {
            AboutWindow *about = form.aboutWindow();
            if (QTest::qWaitForWindowExposed(about)) {
                // The window manager may report the modal window minimised before its owner.
                about->showMinimized();
                form.showMinimized();
                wentDown = QTest::qWaitFor([&] { return about->isMinimized() && form.isMinimized(); });
                // Lets any restoring that is still queued take place, so that the next line
                // catches a modal window that came back up while its owner is down.
                QCoreApplication::processEvents();
                wentDown = wentDown && about->isMinimized();
                // Only the main window is restored here; About has to follow through the program's
                // own doing.
                form.showNormal();
                cameBack = QTest::qWaitFor([&] { return !about->isMinimized() && about->isVisible(); });
            }
            CloseButton(*about)->click();
        });
        form.showAbout();

        QVERIFY(wentDown);
        QVERIFY(cameBack);
    }

    // The list window stays on screen when the main window goes down; the
    // box that blocks both stays in sight with it, over it, not in the task
    // bar with the main window. It goes down only with the last window.
    void modalWindowStaysInSightOfTheListWindow_data()
    {
        // Two platforms times four follow-ups make eight rows, such as "transient windows go down
        // alone: nothing".
        QTest::addColumn<bool>("bothWouldGoDown");
        QTest::addColumn<QString>("then");
        for (const bool bothWouldGoDown : {false, true}) {
            const char *platform = bothWouldGoDown ? "transient windows go down with their parent"
                                                   : "transient windows go down alone";
            for (const QString &then : {u"nothing"_s, u"main window restored"_s, u"list window activated"_s,
                                        u"list window minimised, then restored"_s})
                QTest::addRow("%s: %s", platform, qPrintable(then)) << bothWouldGoDown << then;
        }
    }
    void modalWindowStaysInSightOfTheListWindow()
    {
        QFETCH(bool, bothWouldGoDown);
        QFETCH(QString, then);
        EditLoop loop(kThreeEntries);
        loop.loadThroughTheDialog();
        loop.form.showList();
        HeadwordListWindow *list = loop.form.listWindow();
        // The list window is the active one before the box opens, as the box is expected to stay
        // over it.
        QVERIFY(QTest::qWaitForWindowActive(list));
        // The main window's own keeper acts as the platform does; this one as the row's would.
        const ModalWindowKeeper keeper(&loop.form, bothWouldGoDown
                                                       ? ModalWindowKeeper::TransientMinimising::WithParent
                                                       : ModalWindowKeeper::TransientMinimising::Alone);
        const auto inSight = [](const QWidget *window) {
            return window->isVisible() && !window->isMinimized();
        };
        bool shown = false;
        bool stayedOverTheList = false;
        // These two start as true because only some rows examine them: "nothing" leaves both
        // untouched, and only the row that minimises the list sets `wentDownWithTheLast`. The
        // other flags start as false and have to be earned in each row.
        bool wentDownWithTheLast = true;
        bool cameBack = true;
        QString boxTitle;

        loop.dialogs.whileMessageBoxShown = [&](QMessageBox *box) {
            shown = true;
            boxTitle = box->windowTitle();
            loop.form.showMinimized();
            // Waits for the box first, then looks at the list window and the main window once. The
            // list must still be in sight and the main window still down, or the box might have
            // stayed up merely because the main window came back.
            stayedOverTheList = QTest::qWaitFor([&] { return box->isActiveWindow() && inSight(box); }) &&
                                inSight(list) && loop.form.isMinimized();
            const QWindow *parent = box->windowHandle()->transientParent();
            // No transient parent or the list window will do. The main window as parent fails,
            // since it is minimised at this point.
            stayedOverTheList = stayedOverTheList && (!parent || parent == list->windowHandle());
            if (then == u"main window restored"_s) {
                loop.form.showNormal();
                cameBack = QTest::qWaitFor([&] { return box->isActiveWindow() && inSight(box); });
            } else if (then == u"list window activated"_s) {
                list->activateWindow();
                cameBack = QTest::qWaitFor([&] { return box->isActiveWindow() && inSight(box); });
            } else if (then == u"list window minimised, then restored"_s) {
                list->showMinimized();
                // The main window is already down, so with the list minimised no window of these
                // is left for the box to stay with.
                wentDownWithTheLast = QTest::qWaitFor([&] { return box->isMinimized(); });
                // The main window stays minimised: restoring the list alone has to bring the box
                // back.
                list->showNormal();
                cameBack = QTest::qWaitFor([&] { return box->isActiveWindow() && inSight(box); });
            }
        };
        loop.dialogs.chooseFile(loop.page);
        loop.form.writePage();
        loop.dialogs.whileMessageBoxShown = nullptr;

        QVERIFY(shown);
        // 情報 is the information box, so the page was written and the box seen was not an error
        // box.
        QCOMPARE(boxTitle, u"情報"_s);
        QVERIFY(stayedOverTheList);
        QVERIFY(wentDownWithTheLast);
        QVERIFY(cameBack);
    }

    void qtsOwnTextsInJapanese_data()
    {
        QTest::addColumn<bool>("translationInstalled");
        QTest::addColumn<QString>("openTitle");
        QTest::addColumn<QString>("saveTitle");
        QTest::addColumn<QString>("typeTitle");  // from Qt's translation
        QTest::addColumn<QString>("folderType"); // missing from Qt's, supplied by the program
                                                 // Windows names folders as Explorer does.
#ifdef Q_OS_WIN
        const QString folderJapanese = u"ファイル フォルダー"_s;
        const QString folderEnglish = u"File Folder"_s;
#else
        const QString folderJapanese = u"フォルダ"_s;
        const QString folderEnglish = u"Folder"_s;
#endif
        QTest::newRow("installed") << true << u"開く"_s << u"名前を付けて保存"_s << u"タイプ"_s
                                   << folderJapanese;
        QTest::newRow("missing: English, no error")
            << false << u"Open"_s << u"Save As"_s << u"Type"_s << folderEnglish;
    }
    void qtsOwnTextsInJapanese()
    {
        QFETCH(bool, translationInstalled);
        QFETCH(QString, openTitle);
        QFETCH(QString, saveTitle);
        QFETCH(QString, typeTitle);
        QFETCH(QString, folderType);
        // An empty folder handed to JapaneseTexts as the place to look, so that no translation is
        // found there.
        QTemporaryDir empty;
        WordListFolder folder;
        // Gives the dialog's file model a folder whose type text can be asked for.
        QVERIFY(QDir(folder.path(QString())).mkpath(u"sub"_s));
        DialogCatcher dialogs;

        // Held by pointer because the two rows need different constructors while the object has to
        // live until the end of the test. It is made before the dialogs, so their texts are taken
        // with the translation in place.
        const auto texts = translationInstalled ? std::make_unique<JapaneseTexts>()
                                                : std::make_unique<JapaneseTexts>(empty.path());
        QCOMPARE(texts->installed(), translationInstalled);
        QFileDialog open(nullptr, QString(), folder.path(QString()));
        QFileDialog save;
        // The accept mode decides the default title, here "Save As" or its translation.
        save.setAcceptMode(QFileDialog::AcceptSave);

        QCOMPARE(open.windowTitle(), openTitle);
        QCOMPARE(save.windowTitle(), saveTitle);
        const auto *files = open.findChild<QFileSystemModel *>();
        QVERIFY(files);
        // QFileSystemModel's columns are name 0, size 1, type 2 and date 3.
        constexpr int kTypeColumn = 2;
        QCOMPARE(files->headerData(kTypeColumn, Qt::Horizontal).toString(), typeTitle);
        // The model gathers its file details in the background, so the type text may arrive late
        // and is waited for.
        QTRY_COMPARE(files->index(folder.path(u"sub"_s), kTypeColumn).data().toString(), folderType);
        // A missing translation is not announced to the user in any box.
        QCOMPARE(dialogs.messageBoxes.size(), 0);
    }

    void messageBoxButtonStaysOkInJapanese()
    {
        const JapaneseTexts texts;
        // Without this the test would prove nothing, as the button reads OK in English too.
        QVERIFY(texts.installed());
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        dialogs.chooseFile(folder.path(u"page.html"_s));
        form.writePage();
        QCOMPARE(dialogs.messageBoxes.size(), 1);
        QCOMPARE(dialogs.messageBoxes.first().buttons, QStringList{u"OK"_s});
    }
};

QTEST_MAIN(ModalWindowsTest)
#include "ModalWindowsTest.moc"
