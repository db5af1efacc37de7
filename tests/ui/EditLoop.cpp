/*
 * Drives a main window through loading a list, writing a page and typing keys, as ready steps for
 * tests. A step that can fail stops the program with qFatal, so a test does not go on from a
 * broken start. The answer to a dialog is queued before the command that opens it.
 */
#include "EditLoop.h"

#include "text/SjisText.h"
#include "ui/HeadwordListWindow.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

QByteArray Sjis(const QString &text)
{
    const SjisBytes sjis = ToSjis(text);
    if (!sjis.ok())
        qFatal("Shift_JIS cannot hold %s", qPrintable(sjis.unencodable));
    return QByteArray::fromStdString(sjis.bytes);
}

// Both paths come from folder, so the struct must go on declaring it before them.
EditLoop::EditLoop(const QString &text)
    : wordList(folder.write(u"words.txt"_s, SjisWordList(text))), page(folder.path(u"page.html"_s))
{
    form.show();
    if (!QTest::qWaitForWindowActive(&form))
        qFatal("the main window did not become active");
}

void EditLoop::loadThroughTheDialog()
{
    dialogs.chooseFile(wordList);
    form.openWordList();
    if (!form.loadedList())
        qFatal("the word list did not load");
    dialogs.fileDialogs.clear();
    dialogs.messageBoxes.clear();
}

void EditLoop::writeThroughTheDialog()
{
    dialogs.chooseFile(page);
    form.writePage();
    // A refusal also shows one box, so the text is compared as well as the count.
    if (dialogs.messageBoxes.size() != 1 || dialogs.messageBoxes.first().text != u"出力完了しました。"_s)
        qFatal("the page was not written");
    dialogs.fileDialogs.clear();
    dialogs.messageBoxes.clear();
}

void EditLoop::activate()
{
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qFatal("the main window did not become active");
}

void EditLoop::press(const QKeySequence &keys)
{
    activate();
    QWidget *focus = QApplication::focusWidget();
    QTest::keySequence(focus ? focus : &form, keys);
}

QStringList EditLoop::listedHeadwords() const
{
    QStringList headwords;
    for (int row = 0; row < form.listWindow()->rowCount(); ++row)
        headwords << form.listWindow()->cellText(row, 1);
    return headwords;
}
