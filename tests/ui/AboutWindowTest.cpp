/*
 * Drives the About window as a user would, with keys, a move and clicks, and checks focus,
 * closing, placement, modality and its picture. Showing the window holds up the caller until it
 * closes, so the tests hand their steps to WithAboutOpen, which runs them from a timer while the
 * window is up. What a step sees is stored in locals and mostly compared after the window has
 * closed.
 */
#include "DialogCatcher.h"
#include "WindowControls.h"
#include "WordListFile.h"

#include "ui/AboutWindow.h"
#include "ui/HeadwordListWindow.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Opens the About window from the menu and runs `whileOpen` inside it once it
// is active. The window is closed afterwards if `whileOpen` left it open.
// Returns whether the window became active.
bool WithAboutOpen(MainWindow &form, const std::function<void()> &whileOpen)
{
    // Read only after showAbout() returns. The lambda below refers to this local and to
    // `whileOpen`, so it relies on showAbout() blocking until the window is closed.
    bool active = false;
    // Queued before the window is shown, because the next statement does not return while it is
    // open. The timer fires once an event loop runs.
    QTimer::singleShot(0, form.aboutWindow(), [&] {
        active = QTest::qWaitForWindowActive(form.aboutWindow());
        if (active)
            whileOpen();
        // Runs even when the window never became active or a check inside `whileOpen` returned
        // early. Without it showAbout() would keep waiting and the test would hang.
        if (form.aboutWindow()->isVisible())
            CloseButton(*form.aboutWindow())->click();
    });
    form.showAbout();
    return active;
}
} // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void keysRightAfterTheFirstOpening_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter in the text") << QList<int>{Qt::Key_Return} << false;
        QTest::newRow("keypad Enter in the text") << QList<int>{Qt::Key_Enter} << false;
        QTest::newRow("Escape in the text") << QList<int>{Qt::Key_Escape} << false;
        // Escape leaves the window open from either control, and Enter closes it only once Tab has
        // moved the focus to the button.
        QTest::newRow("Tab, then Escape on the button") << QList<int>{Qt::Key_Tab, Qt::Key_Escape} << false;
        QTest::newRow("Tab, then Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << true;
        QTest::newRow("Tab, then space") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << true;
    }
    void keysRightAfterTheFirstOpening()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, closes);
        MainWindow form;
        form.show();
        bool closedByKeys = false;
        QWidget *firstFocus = nullptr;

        const bool opened = WithAboutOpen(form, [&] {
            firstFocus = QApplication::focusWidget();
            for (int key : keys)
                QTest::keyClick(form.aboutWindow()->windowHandle(), Qt::Key(key));
            // Has to be read in here: WithAboutOpen closes a window that is still open, so
            // afterwards it would be hidden in every row.
            closedByKeys = !form.aboutWindow()->isVisible();
        });

        QVERIFY(opened);
        QCOMPARE(firstFocus, NameAndVersion(*form.aboutWindow()));
        QCOMPARE(closedByKeys, closes);
    }

    void opensAgainWhereItWasWithTheSameFocus()
    {
        MainWindow form;
        form.show();
        QPoint firstCentre;
        const QPoint movedTo(40, 30);
        bool moved = false;
        QVERIFY(WithAboutOpen(form, [&] {
            firstCentre = form.aboutWindow()->frameGeometry().center();
            // Moves the focus off the control that has it at first, so that the second opening can
            // show whether the focus was kept.
            QTest::keyClick(form.aboutWindow()->windowHandle(), Qt::Key_Tab);
            form.aboutWindow()->windowHandle()->setFramePosition(movedTo); // as the user drags it
            // The window system may apply the move later, so the test waits for the position to
            // arrive before the window closes.
            moved = QTest::qWaitFor([&] { return form.aboutWindow()->pos() == movedTo; });
        }));
        QVERIFY(moved);
        QPoint secondPlace;
        QWidget *secondFocus = nullptr;
        QVERIFY(WithAboutOpen(form, [&] {
            secondPlace = form.aboutWindow()->frameGeometry().topLeft();
            secondFocus = QApplication::focusWidget();
        }));

        const QPoint screenCentre = form.screen()->availableGeometry().center();
        // Leaves room for rounding when sizes are halved: an offset of (1, 1) has length 2 and
        // passes, (2, 1) has length 3 and fails.
        QVERIFY2((firstCentre - screenCentre).manhattanLength() <= 2,
                 "first opening is centred on the screen");
        QCOMPARE(secondPlace, movedTo);
        QCOMPARE(secondFocus, CloseButton(*form.aboutWindow()));
    }

    void otherWindowsTakeNoInputWhileItIsOpen()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        // The answer must be queued before openWordList() shows its dialog, since DialogCatcher
        // cancels a file dialog it has no answer for.
        dialogs.chooseFile(folder.write(u"two.txt"_s, QByteArray("*a#A\r\n*b#B\r\n")));
        form.openWordList();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QLineEdit *headwordTag = MainWindowControls(form).headwordTag;
        headwordTag->clear();
        form.showList();
        QTableView *grid = form.listWindow()->grid();
        QVERIFY(QTest::qWaitForWindowExposed(form.listWindow()));
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // The click is sent to the window and not to the grid, so the cell's centre is converted
        // from viewport to window coordinates.
        const QPoint secondRow =
            grid->viewport()->mapTo(form.listWindow(), grid->visualRect(grid->model()->index(1, 1)).center());
        const auto typeAndClick = [&] {
            QTest::keyClick(form.windowHandle(), 'x');
            QTest::mouseClick(form.listWindow()->windowHandle(), Qt::LeftButton, {}, secondRow);
        };

        QVERIFY(WithAboutOpen(form, [&] {
            // A failure here leaves only the lambda. The window is still closed and the test
            // function carries on.
            QCOMPARE(QApplication::activeModalWidget(), form.aboutWindow());
            typeAndClick();
        }));
        QCOMPARE(headwordTag->text(), QString());
        QCOMPARE(grid->currentIndex().row(), 0);

        // Once it is closed, the same input reaches both windows.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Proves that the input works at all. Without this half, a click that missed the row would
        // also pass the checks above.
        typeAndClick();
        QCOMPARE(headwordTag->text(), u"x"_s);
        QCOMPARE(grid->currentIndex().row(), 1);
    }

    void pictureGroundIsLeftUnpainted()
    {
        AboutWindow about;
        const QImage shown = about.grab().toImage();
        const QLabel *pictureLabel = about.findChild<QLabel *>();
        QVERIFY(pictureLabel);
        const QPoint picture = pictureLabel->pos();
        const QColor window = about.palette().color(QPalette::Window);

        QCOMPARE(pictureLabel->size(), QSize(48, 96));
        QCOMPARE(shown.pixelColor(picture + QPoint(0, 95)), window);   // the ground, by its bottom-left pixel
        // Shows that the picture is drawn, as a blank label would pass the check of the ground
        // too.
        QVERIFY(shown.pixelColor(picture + QPoint(20, 88)) != window); // the lower book
    }
};

QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
