// The windows on a small screen at scale 2: a 1280 × 900 screen, 640 × 450
// in the program's pixels, on which the main window leaves less room beside
// it than the list window needs.
#include "DialogCatcher.h"
#include "WordListFile.h"

#include "ui/HeadwordListWindow.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Every column of `view` shows whole: none reaches past the visible part.
bool ShowsAllColumns(const QAbstractItemView &view, const QHeaderView &header)
{
    return header.length() <= view.viewport()->width();
}
} // namespace

class ScaledScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void screenIsSmallAndScaled()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 640, 450));
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    }

    void listWindowShowsItsColumnsWithinTheScreen()
    {
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QSize designed = form.listWindow()->size();
        form.showList();
        HeadwordListWindow *list = form.listWindow();
        QVERIFY(QTest::qWaitForWindowExposed(list));

        const QRect screen = form.screen()->availableGeometry();
        QVERIFY(screen.contains(list->frameGeometry()));
        QCOMPARE(list->size(), designed);
        auto *grid = list->findChild<QTableView *>();
        QVERIFY(grid);
        QVERIFY(ShowsAllColumns(*grid, *grid->horizontalHeader()));
        // Top edges line up as far as the screen allows.
        QCOMPARE(list->frameGeometry().top(),
                 std::min(form.frameGeometry().top(), screen.bottom() + 1 - list->frameGeometry().height()));
    }

    void fileDialogsShowTheirColumnsWithinTheScreen_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void fileDialogsShowTheirColumnsWithinTheScreen()
    {
        QFETCH(bool, save);
        WordListFolder folder;
        folder.write(u"とても長い名前の単語帳のファイル.txt"_s, SjisWordList(u"*あい#愛\nLove.\n"_s));
        DialogCatcher dialogs;
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool shown = false;
        QRect frame;
        bool fitted = false;
        bool allColumns = false;
        bool sideBarCut = true;
        dialogs.whileFileDialogShown = [&](QFileDialog *dialog) {
            shown = true;
            auto *details = dialog->findChild<QTreeView *>(u"treeView"_s);
            auto *sideBar = dialog->findChild<QListView *>(u"sidebar"_s);
            if (!details || !sideBar)
                return;
            const auto sideBarShowsItsNames = [sideBar] {
                return sideBar->isVisible() && sideBar->viewport()->width() >= sideBar->sizeHintForColumn(0);
            };
            // The columns are fitted once the folder is read.
            fitted = QTest::qWaitFor([&] {
                return details->model()->rowCount(details->rootIndex()) > 0 &&
                       ShowsAllColumns(*details, *details->header()) && sideBarShowsItsNames();
            });
            allColumns = ShowsAllColumns(*details, *details->header());
            sideBarCut = !sideBarShowsItsNames();
            frame = dialog->frameGeometry();
        };
        dialogs.cancelFileDialog(folder.path(u"x"_s));
        if (save)
            form.writePage();
        else
            form.openWordList();

        QVERIFY(shown);
        QVERIFY(fitted);
        QVERIFY(allColumns);
        QVERIFY(form.screen()->availableGeometry().contains(frame));
        QVERIFY(!sideBarCut);
    }
};

int main(int argc, char *argv[])
{
    // The screen, before the application connects to it.
    QTemporaryDir config;
    QFile screens(config.filePath(u"screens.json"_s));
    if (!screens.open(QIODevice::WriteOnly) ||
        screens.write(R"({"screens": [{"name": "scaled", "x": 0, "y": 0, "width": 1280, "height": 900,
                          "logicalDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    screens.close();
    // Named from the current folder: the platform's arguments are split at
    // colons, which a Windows path holds after its drive letter.
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(config.path());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screens.json");
    qputenv("QT_SCALE_FACTOR", "2");
    // Qt's file dialog keeps its column and side bar widths there from one showing to the next.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QDir::setCurrent(workingFolder); // where the file dialogs open, as before
    ScaledScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScaledScreenTest.moc"
