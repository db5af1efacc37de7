#include "DialogCatcher.h"
#include "WindowControls.h"
#include "WordListFile.h"

#include "core/list/WordListReader.h"
#include "ui/HeadwordListWindow.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <sstream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// What the grid shows: each row as number, reading, headword, part of speech, sort key.
QList<QStringList> GridRows(const HeadwordListWindow &list)
{
    const QAbstractItemModel *model = list.grid()->model();
    QList<QStringList> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        QStringList cells{model->headerData(row, Qt::Vertical).toString()};
        for (int column = 0; column < model->columnCount(); ++column)
            cells << list.cellText(row, column);
        rows << cells;
    }
    return rows;
}
// Presses the left button at `from` on `widget`, moves to `to` and lets go, as a user drags.
// The mouse moves on the screen: the widget may move under it while it drags.
void Drag(QWidget *widget, QPoint from, QPoint to)
{
    const auto send = [widget](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, widget->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    const QPoint globalFrom = widget->mapToGlobal(from);
    const QPoint globalTo = widget->mapToGlobal(to);
    send(QEvent::MouseButtonPress, globalFrom, Qt::LeftButton);
    send(QEvent::MouseMove, (globalFrom + globalTo) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, globalTo, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, globalTo, Qt::NoButton);
}

// The entry views the text it is given, which must outlive it.
Entry MakeEntry(std::string_view reading, std::string_view headword, std::string_view partOfSpeech = {},
                std::string_view key = {})
{
    return {reading, key, headword, partOfSpeech, {}};
}
} // namespace

class HeadwordListTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void showsSortedEntriesWithTheirSortKeys()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        dialogs.chooseFile(folder.write(
            u"words.txt"_s,
            SjisWordList(u"*ガッコー#学校@名\n本文\n*あい#愛@名\n*パーティー#パーティー@名\n*かさ#傘\n"_s)));
        form.openWordList();

        form.showList();

        QCOMPARE(form.listWindow()->titles(),
                 (QStringList{u"番号"_s, u"読み"_s, u"見出し"_s, u"品詞"_s, QString()}));
        // Numbered by place in the sorted table, not by place in the file.
        const QList<QStringList> rows{
            {u"1"_s, u"あい"_s, u"愛"_s, u"名"_s, u"アイ"_s},
            {u"2"_s, u"かさ"_s, u"傘"_s, QString(), u"カサ"_s},
            {u"3"_s, u"ガッコー"_s, u"学校"_s, u"名"_s, u"カツコオ"_s},
            {u"4"_s, u"パーティー"_s, u"パーティー"_s, u"名"_s, u"ハアテイイ"_s},
        };
        QCOMPARE(GridRows(*form.listWindow()), rows);
    }

    void openListFollowsEachLoadAndKeepsDraggedWidths()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        const QString three = folder.write(u"three.txt"_s, SjisWordList(u"*あ#亜\n*い#伊\n*う#宇\n"_s));
        dialogs.chooseFile(three);
        form.openWordList();
        form.showList();
        QHeaderView *titleRow = form.listWindow()->grid()->horizontalHeader();
        QCOMPARE(titleRow->sectionSize(1), 64);
        titleRow->resizeSection(1, 120); // as the user drags the border

        dialogs.chooseFile(folder.write(u"one.txt"_s, SjisWordList(u"*え#絵\n"_s)));
        form.openWordList();

        // At once, without the list command: rows of the earlier list would belie the count.
        QCOMPARE(GridRows(*form.listWindow()),
                 (QList<QStringList>{{u"1"_s, u"え"_s, u"絵"_s, QString(), u"エ"_s}}));
        QCOMPARE(titleRow->sectionSize(1), 120);
        QCOMPARE(titleRow->sectionSize(0), 64);

        // A list the user closed stays closed, and the command fills it as before.
        form.listWindow()->close();
        dialogs.chooseFile(three);
        form.openWordList();
        QVERIFY(!form.listWindow()->isVisible());
        form.showList();
        QCOMPARE(GridRows(*form.listWindow()).size(), 3);
        QCOMPARE(titleRow->sectionSize(1), 120);
    }

    void emptyTableLeavesTheTitleRowAlone()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        dialogs.chooseFile(folder.write(u"empty.txt"_s, SjisWordList(u";なし\n"_s)));
        form.openWordList();

        form.showList();

        QCOMPARE(form.listWindow()->rowCount(), 0);
        QCOMPARE(form.listWindow()->titles().value(2), u"見出し"_s);
    }

    void cellsCannotBeEdited()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        dialogs.chooseFile(folder.write(u"one.txt"_s, SjisWordList(u"*あ#亜\n"_s)));
        form.openWordList();
        form.showList();
        QTableView *grid = form.listWindow()->grid();
        QVERIFY(QTest::qWaitForWindowExposed(form.listWindow()));

        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(grid, u"xyz"_s);
        QTest::keyClick(grid, Qt::Key_Return);

        QCOMPARE(form.listWindow()->cellText(0, 1), u"亜"_s);
        QVERIFY(!grid->findChild<QLineEdit *>());
    }

    void firstShowingStandsBesideTheMainWindow()
    {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.showList();
        QVERIFY(QTest::qWaitForWindowExposed(form.listWindow()));

        // Over the main window only where the screen has no room for it whole on either side.
        const QRect screen = form.screen()->availableGeometry();
        const QRect main = form.frameGeometry();
        if (form.listWindow()->frameGeometry().intersects(main))
            QVERIFY(std::max(main.left() - screen.left(), screen.right() - main.right()) <
                    form.listWindow()->frameGeometry().width());
        QVERIFY(screen.contains(form.listWindow()->frameGeometry()));
        QCOMPARE(form.listWindow()->frameGeometry().top(), form.frameGeometry().top());

        // Moved by the user and closed, it opens again where the user left it.
        const QPoint moved = form.listWindow()->pos() + QPoint(-30, 20);
        form.listWindow()->move(moved);
        form.listWindow()->close();
        form.showList();
        QCOMPARE(form.listWindow()->pos(), moved);
    }

    void minimisedListComesBackOnTheCommand()
    {
        MainWindow form;
        form.show();
        form.showList();
        QVERIFY(QTest::qWaitForWindowExposed(form.listWindow()));
        form.listWindow()->showMinimized();
        QTRY_VERIFY(form.listWindow()->isMinimized());

        form.showList();

        QTRY_VERIFY(!form.listWindow()->isMinimized());
        QVERIFY(form.listWindow()->isVisible());
    }

    void numberColumnBorderDrags_data()
    {
        QTest::addColumn<QString>("grabbedOn");
        QTest::newRow("the number column") << u"numbers"_s;
        QTest::newRow("the title corner") << u"corner"_s;
        QTest::newRow("the cells' edge") << u"cells"_s;
    }
    void numberColumnBorderDrags()
    {
        QFETCH(QString, grabbedOn);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        dialogs.chooseFile(folder.write(u"two.txt"_s, SjisWordList(u"*あ#亜\n*い#伊\n"_s)));
        form.openWordList();
        form.showList();
        QTableView *grid = form.listWindow()->grid();
        QVERIFY(QTest::qWaitForWindowExposed(form.listWindow()));
        QHeaderView *numbers = grid->verticalHeader();
        QCOMPARE(numbers->width(), 64);

        QWidget *widget = numbers->viewport();
        QPoint border(numbers->width() - 1, 8);
        if (grabbedOn == u"corner"_s) {
            widget = grid->findChild<QAbstractButton *>();
            border = QPoint(widget->width() - 1, widget->height() / 2);
        } else if (grabbedOn == u"cells"_s) {
            widget = grid->viewport();
            border = QPoint(1, 8);
        }
        Drag(widget, border, border + QPoint(40, 0));

        QCOMPARE(numbers->width(), 104);
        // The cells move over at once, not at the next resize: the column covers none of them.
        QCOMPARE(grid->viewport()->x(), numbers->geometry().right() + 1);
        QVERIFY(!grid->selectionModel()->hasSelection()); // dragging the border selects nothing
        QCOMPARE(grid->horizontalHeader()->sectionSize(0), 64);
    }

    void copyTakesTheSelectedRangeAsTabSeparatedLines()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        dialogs.chooseFile(folder.write(
            u"three.txt"_s, SjisWordList(u"*あい#愛@名\n*かさ#傘\tかさ@名\n*がっこう#学校@名\n"_s)));
        form.openWordList();
        form.showList();
        QTableView *grid = form.listWindow()->grid();
        QVERIFY(QTest::qWaitForWindowActive(form.listWindow()));
        QGuiApplication::clipboard()->clear();

        const QAbstractItemModel *model = grid->model();
        grid->setCurrentIndex(model->index(0, 0));
        grid->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(1, 2)),
                                       QItemSelectionModel::ClearAndSelect);
        QTest::keySequence(grid, QKeySequence::Copy);

        // A tab inside a cell would shift the cells after it into the next column.
        QCOMPARE(QGuiApplication::clipboard()->text(), u"あい\t愛\t名\nかさ\t傘 かさ\t名\n"_s);
    }

    // A list of any size goes in through the model: every row is there at
    // once, numbered, and a row's cells are the entry's, wherever it stands.
    void largeListFillsThroughTheModel()
    {
        const int count = 200'000;
        std::string text;
        for (int k = count; k >= 1; --k)
            text += "*r" + std::to_string(1'000'000 + k) + "#h" + std::to_string(k) + "@p\r\n";
        std::istringstream in(text);
        const WordList list = ReadWordList(in, ReadOptions{.maxEntries = 0});
        HeadwordListWindow window;

        window.showList(list);

        QCOMPARE(window.rowCount(), count);
        const QAbstractItemModel *model = window.grid()->model();
        for (int row : {0, count / 2, count - 1}) {
            QCOMPARE(model->headerData(row, Qt::Vertical).toString(), QString::number(row + 1));
            QCOMPARE(window.cellText(row, 0), u"r%1"_s.arg(1'000'001 + row));
            QCOMPARE(window.cellText(row, 1), u"h%1"_s.arg(row + 1));
            QCOMPARE(window.cellText(row, 2), u"p"_s);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.grid()->scrollToBottom();
        QCOMPARE(window.grid()->rowAt(window.grid()->viewport()->height() - 1) > count - 100, true);

        window.showList(WordList());
        QCOMPARE(window.rowCount(), 0);
    }

    // The rows given as entries are converted at once: the window shows them
    // still after the caller's bytes have changed (a list replaced by a load).
    void entriesShownKeepNoViewOfTheirBytes()
    {
        std::string bytes = "ab";
        const std::vector<Entry> entries{MakeEntry(std::string_view(bytes).substr(0, 1), "h")};
        HeadwordListWindow window;

        window.fill(entries);
        bytes = "zz";

        QCOMPARE(window.cellText(0, 0), u"a"_s);
    }

    void cellShowsTheStartOfAHugeField_data()
    {
        QTest::addColumn<QByteArray>("unit"); // repeated to fill 64 MiB
        QTest::addColumn<QString>("shownUnit");
        QTest::newRow("one-byte characters") << QByteArray("ab") << u"ab"_s;
        // Three bytes a unit: a cut after a fixed count of bytes would split a kanji.
        QTest::newRow("kanji after a one-byte character") << QByteArray("a\x88\xa4") << u"a愛"_s;
        // Half-width katakana stands alone: counted as two bytes, it would pull the next kanji's first byte
        // along.
        QTest::newRow("kanji then half-width katakana") << QByteArray("\x88\xa4\xb1") << u"愛ｱ"_s;
    }
    void cellShowsTheStartOfAHugeField()
    {
        QFETCH(QByteArray, unit);
        QFETCH(QString, shownUnit);
        const qsizetype size = 64 << 20;
        std::string huge;
        huge.reserve(static_cast<std::size_t>(size));
        while (static_cast<qsizetype>(huge.size()) + unit.size() <= size)
            huge.append(unit.constData(), static_cast<std::size_t>(unit.size()));
        const std::vector<Entry> entries{MakeEntry(huge, "\x88\xa4", huge, "x"), MakeEntry("a", huge)};
        HeadwordListWindow list;

        list.fill(entries);

        for (const auto &[row, column] : {std::pair{0, 0}, std::pair{0, 2}, std::pair{1, 1}}) {
            const QString shown = list.cellText(row, column);
            QVERIFY2(shown.size() <= 4096 + 1, qPrintable(QString::number(shown.size())));
            QVERIFY(shown.size() > 1000);
            QVERIFY(shown.endsWith(u'…'));
            const QString start = shown.chopped(1);
            QVERIFY(!start.contains(QChar::ReplacementCharacter)); // no character cut in two
            QVERIFY(shownUnit.repeated(start.size() / shownUnit.size() + 1).startsWith(start));
        }
        QCOMPARE(list.cellText(0, 1), u"愛"_s); // short fields whole
        QCOMPARE(list.cellText(0, 3), u"x"_s);
    }

    void listStaysOpenBesideAUsableMainWindow()
    {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        form.showList();

        QVERIFY(form.listWindow()->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(QTest::qWaitForWindowActive(form.listWindow())); // brought to the front
        // The main window still takes input while the list is open.
        QLineEdit *headwordTag = MainWindowControls(form).headwordTag;
        headwordTag->clear();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        headwordTag->setFocus();
        QTest::keyClick(form.windowHandle(), 'x');
        QTRY_COMPARE(headwordTag->text(), u"x"_s);
        QVERIFY(form.listWindow()->isVisible());
    }

    // Ctrl+F, then typing: only the rows that hold the text, each with its
    // number in the whole list; Escape shows every row again.
    void searchKeepsTheRowsThatHoldTheText_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("numbers"); // of the rows kept
        const QString entries = u"*あい#愛@名\n*カキ#牡蠣@名\n*がきい#餓鬼\n*かさ#傘@名\n*きゃく#客@名\n"_s;
        for (const auto &[encoding, bytes] :
             {std::pair{"Shift_JIS", SjisWordList(entries)}, std::pair{"UTF-8", entries.toUtf8()}}) {
            QTest::addRow("%s: かき finds カキ and がき", encoding)
                << bytes << u"かき"_s << QStringList{u"2"_s, u"3"_s};
            QTest::addRow("%s: ゃ folds to や", encoding) << bytes << u"や"_s << QStringList{u"5"_s};
            QTest::addRow("%s: a headword", encoding) << bytes << u"傘"_s << QStringList{u"4"_s};
            QTest::addRow("%s: a part of speech", encoding)
                << bytes << u"名"_s << QStringList{u"1"_s, u"2"_s, u"4"_s, u"5"_s};
            QTest::addRow("%s: nothing", encoding) << bytes << u"ぬ"_s << QStringList{};
        }
        QTest::newRow("Shift_JIS cannot hold it: nothing")
            << SjisWordList(entries) << u"♫"_s << QStringList{};
    }
    void searchKeepsTheRowsThatHoldTheText()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, typed);
        QFETCH(QStringList, numbers);
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        dialogs.chooseFile(folder.write(u"words.txt"_s, list));
        form.openWordList();
        form.showList();
        HeadwordListWindow *window = form.listWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(window->searchBox()->isHidden());

        QTest::keySequence(window->grid(), QKeySequence::Find);
        QVERIFY(window->searchBox()->isVisible());
        QCOMPARE(QApplication::focusWidget(), window->searchBox());
        window->searchBox()->insert(typed); // as an input method gives it

        QStringList shown;
        for (const QStringList &row : GridRows(*window))
            shown << row.first();
        QCOMPARE(shown, numbers);

        // Escape clears the search; only then does it close the window.
        QTest::keyClick(window->searchBox(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        QCOMPARE(window->searchBox()->text(), QString());
        QCOMPARE(window->rowCount(), 5);
        QCOMPARE(GridRows(*window).last().first(), u"5"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
    }

    // The search stays on as the list is loaded again: the new rows are searched too.
    void searchFollowsAReload()
    {
        WordListFolder folder;
        DialogCatcher dialogs;
        MainWindow form;
        const QString file = folder.write(u"words.txt"_s, SjisWordList(u"*かき#柿\n*あい#愛\n"_s));
        dialogs.chooseFile(file);
        form.openWordList();
        form.showList();
        HeadwordListWindow *window = form.listWindow();
        QTest::keySequence(window->grid(), QKeySequence::Find);
        window->searchBox()->insert(u"か"_s);
        QCOMPARE(window->rowCount(), 1);

        folder.write(u"words.txt"_s, SjisWordList(u"*かき#柿\n*あい#愛\n*あか#赤\n"_s));
        form.reloadWordList();

        QCOMPARE(GridRows(*window), (QList<QStringList>{{u"2"_s, u"あか"_s, u"赤"_s, QString(), u"アカ"_s},
                                                        {u"3"_s, u"かき"_s, u"柿"_s, QString(), u"カキ"_s}}));
    }
};

QTEST_MAIN(HeadwordListTest)
#include "HeadwordListTest.moc"
