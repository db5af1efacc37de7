#include "DialogCatcher.h"
#include "WordListFile.h"

#include "ui/Main.h"
#include "ui/Midashi.h"
#include "ui/about.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// Opens the About window from the menu and runs `whileOpen` inside it once it
// is active. The window is closed afterwards if `whileOpen` left it open.
// Returns whether the window became active.
bool WithAboutOpen(TForm1 &form, const std::function<void()> &whileOpen)
{
    bool active = false;
    QTimer::singleShot(0, form.Form3.get(), [&] {
        active = QTest::qWaitForWindowActive(form.Form3.get());
        if (active)
            whileOpen();
        if (form.Form3->isVisible())
            form.Form3->btnOK->click();
    });
    form.mnuAboutClick();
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
        QTest::newRow("Tab, then Escape on the button") << QList<int>{Qt::Key_Tab, Qt::Key_Escape} << false;
        QTest::newRow("Tab, then Enter") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << true;
        QTest::newRow("Tab, then space") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << true;
    }
    void keysRightAfterTheFirstOpening()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, closes);
        TForm1 form;
        form.show();
        bool closedByKeys = false;
        QWidget *firstFocus = nullptr;

        const bool opened = WithAboutOpen(form, [&] {
            firstFocus = QApplication::focusWidget();
            for (int key : keys)
                QTest::keyClick(form.Form3->windowHandle(), Qt::Key(key));
            closedByKeys = !form.Form3->isVisible();
        });

        QVERIFY(opened);
        QCOMPARE(firstFocus, form.Form3->Memo1);
        QCOMPARE(closedByKeys, closes);
    }

    void opensAgainWhereItWasWithTheSameFocus()
    {
        TForm1 form;
        form.show();
        QPoint firstCentre;
        const QPoint movedTo(40, 30);
        bool moved = false;
        QVERIFY(WithAboutOpen(form, [&] {
            firstCentre = form.Form3->frameGeometry().center();
            QTest::keyClick(form.Form3->windowHandle(), Qt::Key_Tab);
            form.Form3->windowHandle()->setFramePosition(movedTo); // as the user drags it
            moved = QTest::qWaitFor([&] { return form.Form3->pos() == movedTo; });
        }));
        QVERIFY(moved);
        QPoint secondPlace;
        QWidget *secondFocus = nullptr;
        QVERIFY(WithAboutOpen(form, [&] {
            secondPlace = form.Form3->frameGeometry().topLeft();
            secondFocus = QApplication::focusWidget();
        }));

        const QPoint screenCentre = form.screen()->availableGeometry().center();
        QVERIFY2((firstCentre - screenCentre).manhattanLength() <= 2,
                 "first opening is centred on the screen");
        QCOMPARE(secondPlace, movedTo);
        QCOMPARE(secondFocus, form.Form3->btnOK);
    }

    void otherWindowsTakeNoInputWhileItIsOpen()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        dialogs.chooseFile(folder.write(u"two.txt"_s, QByteArray("*a#A\r\n*b#B\r\n")));
        form.mnuOpenFileClick();
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.edtMidashiTag->clear();
        form.M1Click();
        QTableWidget *grid = form.Form2->StringGrid1;
        QVERIFY(QTest::qWaitForWindowExposed(form.Form2.get()));
        grid->setCurrentCell(0, 0);
        const QPoint secondRow =
            grid->viewport()->mapTo(form.Form2.get(), grid->visualItemRect(grid->item(1, 1)).center());
        const auto typeAndClick = [&] {
            QTest::keyClick(form.windowHandle(), 'x');
            QTest::mouseClick(form.Form2->windowHandle(), Qt::LeftButton, {}, secondRow);
        };

        QVERIFY(WithAboutOpen(form, [&] {
            QCOMPARE(QApplication::activeModalWidget(), form.Form3.get());
            typeAndClick();
        }));
        QCOMPARE(form.edtMidashiTag->text(), QString());
        QCOMPARE(grid->currentRow(), 0);

        // Once it is closed, the same input reaches both windows.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        typeAndClick();
        QCOMPARE(form.edtMidashiTag->text(), u"x"_s);
        QCOMPARE(grid->currentRow(), 1);
    }

    void pictureGroundIsLeftUnpainted()
    {
        TForm3 about;
        const QImage shown = about.grab().toImage();
        const QPoint picture = about.Image1->pos();
        const QColor window = about.palette().color(QPalette::Window);

        QCOMPARE(about.Image1->size(), QSize(48, 96));
        QCOMPARE(shown.pixelColor(picture + QPoint(0, 95)), window);   // the ground, by its bottom-left pixel
        QVERIFY(shown.pixelColor(picture + QPoint(20, 88)) != window); // the lower book
    }
};

QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
