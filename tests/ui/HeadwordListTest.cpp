#include "DialogCatcher.h"
#include "WordListFile.h"

#include "core/Jisho.h"
#include "ui/Main.h"
#include "ui/Midashi.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the grid shows: each row as number, reading, headword, part of speech, sort key.
QList<QStringList> GridRows(const TForm2 &list)
{
    const QTableWidget *grid = list.StringGrid1;
    QList<QStringList> rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells{grid->verticalHeaderItem(row)->text()};
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << grid->item(row, column)->text();
        rows << cells;
    }
    return rows;
}
} // namespace

class HeadwordListTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init()
    {
        ClearJisho();
        JishoCount = 0;
    }

    void showsSortedEntriesWithTheirSortKeys()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        dialogs.chooseFile(folder.write(
            u"words.txt"_s,
            WordList(u"*ガッコー#学校@名\n本文\n*あい#愛@名\n*パーティー#パーティー@名\n*かさ#傘\n"_s)));
        form.mnuOpenFileClick();

        form.M1Click();

        QCOMPARE(form.Form2->titles(),
                 (QStringList{u"番号"_s, u"読み"_s, u"見出し"_s, u"品詞"_s, QString()}));
        // Numbered by place in the sorted table, not by place in the file.
        const QList<QStringList> rows{
            {u"1"_s, u"あい"_s, u"愛"_s, u"名"_s, u"アイ"_s},
            {u"2"_s, u"かさ"_s, u"傘"_s, QString(), u"カサ"_s},
            {u"3"_s, u"ガッコー"_s, u"学校"_s, u"名"_s, u"カツコオ"_s},
            {u"4"_s, u"パーティー"_s, u"パーティー"_s, u"名"_s, u"ハアテイイ"_s},
        };
        QCOMPARE(GridRows(*form.Form2), rows);
    }

    void refillsOnlyOnTheCommandAndKeepsDraggedWidths()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        dialogs.chooseFile(folder.write(u"three.txt"_s, WordList(u"*あ#亜\n*い#伊\n*う#宇\n"_s)));
        form.mnuOpenFileClick();
        form.M1Click();
        QHeaderView *titleRow = form.Form2->StringGrid1->horizontalHeader();
        QCOMPARE(titleRow->sectionSize(1), 64);
        titleRow->resizeSection(1, 120); // as the user drags the border

        dialogs.chooseFile(folder.write(u"one.txt"_s, WordList(u"*え#絵\n"_s)));
        form.mnuOpenFileClick();
        QCOMPARE(GridRows(*form.Form2).size(), 3); // a load alone does not touch the list
        form.M1Click();

        QCOMPARE(GridRows(*form.Form2), (QList<QStringList>{{u"1"_s, u"え"_s, u"絵"_s, QString(), u"エ"_s}}));
        QCOMPARE(titleRow->sectionSize(1), 120);
        QCOMPARE(titleRow->sectionSize(0), 64);
    }

    void emptyTableLeavesTheTitleRowAlone()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        dialogs.chooseFile(folder.write(u"empty.txt"_s, WordList(u";なし\n"_s)));
        form.mnuOpenFileClick();

        form.M1Click();

        QCOMPARE(form.Form2->StringGrid1->rowCount(), 0);
        QCOMPARE(form.Form2->titles().value(2), u"見出し"_s);
    }

    void cellsCannotBeEdited()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        TForm1 form;
        dialogs.chooseFile(folder.write(u"one.txt"_s, WordList(u"*あ#亜\n"_s)));
        form.mnuOpenFileClick();
        form.M1Click();
        QTableWidget *grid = form.Form2->StringGrid1;
        QVERIFY(QTest::qWaitForWindowExposed(form.Form2.get()));

        const QRect cell = grid->visualItemRect(grid->item(0, 1));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(grid, u"xyz"_s);
        QTest::keyClick(grid, Qt::Key_Return);

        QCOMPARE(grid->item(0, 1)->text(), u"亜"_s);
        QVERIFY(!grid->findChild<QLineEdit *>());
    }

    void listStaysOpenBesideAUsableMainWindow()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        form.M1Click();

        QVERIFY(form.Form2->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(QTest::qWaitForWindowActive(form.Form2.get())); // brought to the front
        // The main window still takes input while the list is open.
        form.edtMidashiTag->clear();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.edtMidashiTag->setFocus();
        QTest::keyClick(form.windowHandle(), 'x');
        QTRY_COMPARE(form.edtMidashiTag->text(), u"x"_s);
        QVERIFY(form.Form2->isVisible());
    }
};

QTEST_MAIN(HeadwordListTest)
#include "HeadwordListTest.moc"
