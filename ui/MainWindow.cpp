#include "ui/MainWindow.h"

#include "core/FileError.h"
#include "core/PageWriter.h"
#include "core/WordListReader.h"
#include "text/FilePath.h"
#include "text/SjisText.h"
#include "ui/AboutWindow.h"
#include "ui/FileDialog.h"
#include "ui/Fonts.h"
#include "ui/HeadwordListWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalWindows.h"
#include "ui/Pictures.h"
#include "ui/StatusMessage.h"
#include "ui/WindowPlacement.h"
#include "ui/WordListWatcher.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace {
// The client area below the menu bar: the two group boxes above the status bar.
constexpr int kClientWidth = 330;
constexpr int kClientHeight = 185;
constexpr int kStatusBarHeight = 19;

// The title sits on the frame's top line, where the controls' places expect it;
// the classic Windows style draws group boxes that way on every platform.
QGroupBox *NewGroupBox(QWidget *parent, const QString &title, QRect geometry)
{
    static QStyle *const titleOnFrame = QStyleFactory::create(QStringLiteral("Windows"));
    auto *box = new QGroupBox(title, parent);
    if (titleOnFrame)
        box->setStyle(titleOnFrame);
    box->setGeometry(geometry);
    return box;
}

QLabel *NewLabel(QWidget *parent, const QString &text, QRect geometry)
{
    auto *label = new QLabel(text, parent);
    // Never narrower than its text: a substitute font may run a pixel wider.
    geometry.setWidth(qMax(geometry.width(), label->sizeHint().width()));
    label->setGeometry(geometry);
    return label;
}

QLineEdit *NewEdit(QWidget *parent, const QString &text, QRect geometry)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setGeometry(geometry);
    return edit;
}

// A failure in the few words the status bar has room for: the reason and the
// file's own name. The whole message, with the full path, is its tool tip.
QString ShortFailureText(const std::exception &failure)
{
    const auto *fileFailure = dynamic_cast<const FileError *>(&failure);
    if (!fileFailure)
        return QString::fromUtf8(failure.what());
    const std::filesystem::path name = fileFailure->file().filename();
    return QString::fromUtf8(fileFailure->reason()) + QStringLiteral(": ") +
           QString::fromUtf8(DisplayName(name.empty() ? fileFailure->file() : name));
}
} // namespace

MainWindow::MainWindow(QWidget *parent, OtherWindows otherWindows) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("HTML辞書作成支援ソフト『クオルマ』"));
    setWindowIcon(ProgramIcon());
    setFont(UiFont(12));

    createControls();
    createMenu();
    createStatusBar();
    createDialogs();
    setAcceptDrops(true); // a word list dropped from the file manager loads as if opened
    watcher_ = new WordListWatcher(this);
    connect(watcher_, &WordListWatcher::changed, this, &MainWindow::updateFromDisk);
    modalWindowKeeper_ = new ModalWindowKeeper(this);

    // The window keeps its designed size: the client area, with the menu bar above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));

    if (otherWindows == OtherWindows::WithThisOne)
        createOtherWindows();
    else
        otherWindowsAfterPaint_ = true;
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (otherWindowsAfterPaint_) {
        otherWindowsAfterPaint_ = false;
        QTimer::singleShot(0, this, &MainWindow::createOtherWindows);
    }
}

void MainWindow::createOtherWindows()
{
    if (!listWindow_)
        listWindow_ = std::make_unique<HeadwordListWindow>();
    if (!aboutWindow_)
        aboutWindow_ = std::make_unique<AboutWindow>();
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls()
{
    auto *client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    setCentralWidget(client);

    // The tags the page writer assumes, from the one place that defines them.
    const TagSettings defaults;

    QGroupBox *readingBox = NewGroupBox(client, QStringLiteral("読み"), {8, 0, 313, 89});
    omitReadingsCheck_ = new QCheckBox(QStringLiteral("読みを出力しない(&P)"), readingBox);
    omitReadingsCheck_->setGeometry(8, 16, qMax(129, omitReadingsCheck_->sizeHint().width()), 17);
    NewLabel(readingBox, QStringLiteral("タグ"), {8, 37, 20, 12});
    readingTagEdit_ = NewEdit(readingBox, FromSjis(defaults.readingOpen), {56, 37, 249, 20});
    NewLabel(readingBox, QStringLiteral("閉じタグ"), {8, 61, 41, 12});
    readingClosingTagEdit_ = NewEdit(readingBox, FromSjis(defaults.readingClose), {56, 61, 249, 20});

    QGroupBox *headwordBox = NewGroupBox(client, QStringLiteral("見出し語"), {8, 96, 313, 65});
    NewLabel(headwordBox, QStringLiteral("タグ"), {8, 13, 20, 12});
    headwordTagEdit_ = NewEdit(headwordBox, FromSjis(defaults.headwordOpen), {56, 13, 249, 20});
    NewLabel(headwordBox, QStringLiteral("閉じタグ"), {8, 37, 41, 12});
    headwordClosingTagEdit_ = NewEdit(headwordBox, FromSjis(defaults.headwordClose), {56, 37, 249, 20});

    // The headword box comes first although it stands below the reading box.
    setTabOrder(headwordTagEdit_, headwordClosingTagEdit_);
    setTabOrder(headwordClosingTagEdit_, omitReadingsCheck_);
    setTabOrder(omitReadingsCheck_, readingTagEdit_);
    setTabOrder(readingTagEdit_, readingClosingTagEdit_);
    headwordTagEdit_->setFocus();
}

void MainWindow::createMenu()
{
    QMenu *workMenu = menuBar()->addMenu(QStringLiteral("作業(&W)"));
    openWordListAction_ = workMenu->addAction(QStringLiteral("入力データを開く(&O)..."));
    openWordListAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    reloadAction_ = workMenu->addAction(QStringLiteral("再読み込み(&R)"));
    reloadAction_->setShortcut(QKeySequence(Qt::Key_F5));
    reloadAction_->setEnabled(false); // until a word list is loaded
    writePageAction_ = workMenu->addAction(QStringLiteral("&HTML出力..."));
    writePageAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    overwritePageAction_ = workMenu->addAction(QStringLiteral("上書き出力(&S)"));
    overwritePageAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    overwritePageAction_->setEnabled(false); // until a page is written
    createPageEncodingMenu(workMenu);
    workMenu->addSeparator();
    autoUpdateAction_ = workMenu->addAction(QStringLiteral("自動更新(&A)"));
    autoUpdateAction_->setCheckable(true); // off at every start
    workMenu->addSeparator();
    exitAction_ = workMenu->addAction(QStringLiteral("終了(&X)"));
    exitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *viewMenu = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    showListAction_ = viewMenu->addAction(QStringLiteral("見出し語の一覧(&M)..."));
    showListAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    showListAction_->setEnabled(false); // until a word list is loaded
    openInBrowserAction_ = viewMenu->addAction(QStringLiteral("ブラウザで表示(&B)"));
    openInBrowserAction_->setEnabled(false); // until a page is written
    aboutAction_ = viewMenu->addAction(QStringLiteral("バージョン情報(&A)..."));

    connect(openWordListAction_, &QAction::triggered, this, &MainWindow::openWordList);
    connect(reloadAction_, &QAction::triggered, this, &MainWindow::reloadWordList);
    connect(writePageAction_, &QAction::triggered, this, &MainWindow::writePage);
    connect(overwritePageAction_, &QAction::triggered, this, &MainWindow::overwritePage);
    connect(autoUpdateAction_, &QAction::toggled, this, &MainWindow::setAutoUpdate);
    connect(exitAction_, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(showListAction_, &QAction::triggered, this, &MainWindow::showList);
    connect(openInBrowserAction_, &QAction::triggered, this, &MainWindow::openInBrowser);
    connect(aboutAction_, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::createPageEncodingMenu(QMenu *workMenu)
{
    QMenu *menu = workMenu->addMenu(QStringLiteral("出力の文字コード"));
    auto *group = new QActionGroup(this);
    const std::pair<QString, std::optional<TextEncoding>> choices[] = {
        {QStringLiteral("単語帳と同じ"), std::nullopt},
        {QStringLiteral("Shift_JIS"), TextEncoding::ShiftJis},
        {QStringLiteral("UTF-8"), TextEncoding::Utf8},
    };
    for (const auto &[caption, encoding] : choices) {
        QAction *action = menu->addAction(caption);
        action->setCheckable(true);
        action->setChecked(!encoding);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, encoding] { pageEncoding_ = encoding; });
    }
}

void MainWindow::createStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusBarHeight);
    statusPanel_ = new QLabel(QStringLiteral("ファイルを読み込んでください"));
    statusPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusPanel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Alone, the count panel reaches across the whole bar; beside a message it
    // keeps the width of its text and the message takes the rest.
    bar->addWidget(statusPanel_, 1);
    statusMessage_ = new StatusMessage;
    bar->addWidget(statusMessage_, 1000);
    setStatusBar(bar);
}

void MainWindow::createDialogs()
{
    // "*.*" means every file, as the user expects, with or without a dot in its name.
    openDialog_ = new RememberingFileDialog(
        this, QFileDialog::AcceptOpen,
        {QStringLiteral("テキストファイル(*.txt) (*.txt)"), QStringLiteral("すべてのファイル(*.*) (*)")});

    saveDialog_ = new RememberingFileDialog(this, QFileDialog::AcceptSave,
                                            {QStringLiteral("HTMLファイル(*.html) (*.html)")});
    saveDialog_->setDefaultSuffix(QStringLiteral("html"));
    saveDialog_->setOption(QFileDialog::DontConfirmOverwrite);
}

void MainWindow::openWordList()
{
    const std::optional<QString> fileName = openDialog_->execute();
    if (fileName)
        loadWordList(*fileName);
}

void MainWindow::reloadWordList()
{
    if (!listFileName_.isEmpty())
        loadWordList(listFileName_);
}

bool MainWindow::loadWordList(const QString &fileName, Reporting reporting)
{
    statusMessage_->clear();
    std::optional<WordList> loaded;
    try {
        loaded = ReadWordListFile(ToPath(fileName));
    } catch (const std::exception &failure) {
        // The earlier list, count text and menu stay as they were.
        reportFailure(failure, reporting);
        return false;
    }
    list_ = *loaded;
    listFileName_ = fileName;
    // The notices come from the local copy: while a box waits, an update from
    // disk may replace the list.
    for (LoadNotice notice : loaded->notices())
        if (notice == LoadNotice::TooManyEntries)
            reportError(QString::fromUtf8(reasons::kTooManyEntries), reporting);
    QString status = QString::number(loaded->size()) + QStringLiteral("語 読み込みました");
    if (loaded->encoding() != TextEncoding::ShiftJis)
        status += QStringLiteral(" (%1)").arg(QString::fromUtf8(EncodingName(loaded->encoding())));
    statusPanel_->setText(status);
    showListAction_->setEnabled(true);
    reloadAction_->setEnabled(true);
    // An open list showing the rows of a list no longer loaded would mislead.
    if (listWindow_ && listWindow_->isVisible())
        fillListWindow();
    if (autoUpdateAction_->isChecked() && watcher_->fileName() != QFileInfo(fileName).absoluteFilePath())
        watcher_->watch(fileName);
    return true;
}

void MainWindow::updateFromDisk()
{
    if (!loadWordList(listFileName_, Reporting::StatusBar) || lastPage_.isEmpty())
        return;
    // A page that lacks entries: the notice the load left says more than that it is written.
    const bool keepNotice = !list_->notices().empty();
    if (writePageTo(lastPage_, Reporting::StatusBar) && !keepNotice)
        sayPageWritten();
}

void MainWindow::setAutoUpdate(bool on)
{
    if (on && !listFileName_.isEmpty())
        watcher_->watch(listFileName_);
    else
        watcher_->stop();
}

void MainWindow::reportFailure(const std::exception &failure, Reporting reporting)
{
    if (reporting == Reporting::Boxes)
        ShowFailureBox(this, failure);
    else
        statusMessage_->setMessage(ShortFailureText(failure), FailureText(failure));
}

void MainWindow::reportError(const QString &text, Reporting reporting)
{
    if (reporting == Reporting::Boxes)
        ShowErrorBox(this, text);
    else
        statusMessage_->setMessage(text);
}

TextEncoding MainWindow::pageEncoding() const
{
    if (pageEncoding_)
        return *pageEncoding_;
    return list_ ? list_->bytesEncoding() : TextEncoding::ShiftJis;
}

void MainWindow::writePage()
{
    const std::optional<QString> fileName = saveDialog_->execute();
    if (!fileName)
        return;
    statusMessage_->clear();
    if (writePageTo(*fileName, Reporting::Boxes))
        ShowInformationBox(this, QStringLiteral("出力完了しました。"));
}

void MainWindow::overwritePage()
{
    if (lastPage_.isEmpty())
        return;
    statusMessage_->clear();
    if (writePageTo(lastPage_, Reporting::Boxes))
        sayPageWritten();
}

void MainWindow::sayPageWritten()
{
    const QString written = QStringLiteral("出力しました: ");
    statusMessage_->setMessage(written + QFileInfo(lastPage_).fileName(),
                               written + QDir::toNativeSeparators(lastPage_));
}

bool MainWindow::writePageTo(const QString &fileName, Reporting reporting)
{
    const std::filesystem::path page = ToPath(fileName);
    if (list_ && IsSameFile(page, *list_)) {
        // Writing there would replace the word list with its own page.
        reportFailure(FileError(reasons::kSameAsWordList, page), reporting);
        return false;
    }
    const TextEncoding encoding = pageEncoding();
    const std::optional<TagSettings> settings = readTagSettings(encoding, reporting);
    if (!settings)
        return false;
    try {
        WritePage(page, ConvertWordList(list_ ? *list_ : WordList(), encoding), *settings);
    } catch (const std::exception &failure) {
        reportFailure(failure, reporting);
        return false;
    }
    lastPage_ = QFileInfo(fileName).absoluteFilePath();
    openInBrowserAction_->setEnabled(true);
    overwritePageAction_->setEnabled(true);
    return true;
}

std::optional<TagSettings> MainWindow::readTagSettings(TextEncoding encoding, Reporting reporting)
{
    struct TagEdit {
        QLineEdit *edit;
        std::string TagSettings::*field;
    };
    const TagEdit tagEdits[] = {
        {readingTagEdit_, &TagSettings::readingOpen},
        {readingClosingTagEdit_, &TagSettings::readingClose},
        {headwordTagEdit_, &TagSettings::headwordOpen},
        {headwordClosingTagEdit_, &TagSettings::headwordClose},
    };

    TagSettings settings;
    for (const TagEdit &tag : tagEdits) {
        SjisBytes bytes = ToPageBytes(tag.edit->text(), encoding);
        if (!bytes.ok()) {
            reportError(UnwritableTagMessage(TagName(tag.field), bytes.unencodable), reporting);
            if (reporting == Reporting::Boxes)
                tag.edit->setFocus();
            return std::nullopt;
        }
        settings.*tag.field = std::move(bytes.bytes);
    }
    settings.omitReadings = omitReadingsCheck_->isChecked();
    return settings;
}

void MainWindow::exitProgram()
{
    close();
}

void MainWindow::showList()
{
    createOtherWindows();
    fillListWindow();
    placeListWindow();
    listWindow_->setWindowState(listWindow_->windowState() & ~Qt::WindowMinimized);
    listWindow_->show();
    listWindow_->raise();
    listWindow_->activateWindow();
}

void MainWindow::fillListWindow()
{
    if (list_)
        listWindow_->fill(list_->entries(), list_->bytesEncoding());
    else
        listWindow_->fill({}, TextEncoding::ShiftJis);
}

void MainWindow::placeListWindow()
{
    if (listWindowPlaced_ || listWindow_->isVisible())
        return;
    listWindowPlaced_ = true;
    // The list window has no frame yet; it gets the same frame as this one.
    const QRect frame = frameGeometry();
    const QMargins frameMargins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                                frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    const QRect place =
        PlaceBeside(frame, listWindow_->size().grownBy(frameMargins), screen()->availableGeometry());
    listWindow_->resize(place.size().shrunkBy(frameMargins));
    listWindow_->move(place.topLeft());
}

void MainWindow::openInBrowser()
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(lastPage_)))
        ShowErrorBox(
            this,
            QStringLiteral("ブラウザを起動できませんでした。\n%1").arg(QDir::toNativeSeparators(lastPage_)));
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Nothing is dropped while a modal window waits for an answer.
    if (event->mimeData()->hasUrls() && !QApplication::activeModalWidget())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls() || QApplication::activeModalWidget())
        return;
    event->acceptProposedAction();
    const QList<QUrl> urls = event->mimeData()->urls();
    const QString fileName = urls.size() == 1 ? urls.first().toLocalFile() : QString();
    QString refusal;
    if (fileName.isEmpty())
        refusal =
            QStringLiteral("単語帳は一度に一つだけ読み込めます。\nファイルを一つだけドロップしてください。");
    else if (QFileInfo(fileName).isDir())
        refusal = QStringLiteral(
            "フォルダは単語帳として読み込めません。\n単語帳のファイルをドロップしてください。");
    if (!refusal.isEmpty()) {
        // Answered once the drop is over, so that the file manager is not kept waiting.
        QTimer::singleShot(0, this, [this, refusal] { ShowErrorBox(this, refusal); });
        return;
    }
    openDialog_->remember(fileName);
    QTimer::singleShot(0, this, [this, fileName] { loadWordList(fileName); });
}

void MainWindow::showAbout()
{
    createOtherWindows();
    aboutWindow_->exec();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The run ends with the main window: the list window goes with it.
    if (listWindow_)
        listWindow_->close();
    event->accept();
}
