/*
 * Builds the fixed-size main window and turns its edits, menu commands and file drops into calls
 * on one WordListSession, which holds the loaded list, the tags and the page. Results come back
 * two ways: the session's signals refresh the menus, the count text and the secondary windows,
 * while the outcomes of loading and writing are told in boxes or the status bar. The constructor
 * makes the session before the controls and the menu, because their handlers call it. The list,
 * preview and About windows may be made later, so code that can run before them tests their
 * pointers, and the show commands call createOtherWindows first.
 */
#include "ui/MainWindow.h"

#include "core/words/WindowWords.h"
#include "core/words/Wording.h"
#include "text/FilePath.h"
#include "text/SjisText.h"
#include "ui/AboutWindow.h"
#include "ui/FileDialog.h"
#include "ui/Fonts.h"
#include "ui/HeadwordListWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalWindows.h"
#include "ui/Pictures.h"
#include "ui/PreviewWindow.h"
#include "ui/StatusMessage.h"
#include "ui/WindowPlacement.h"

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

#include <algorithm>
#include <utility>

namespace {
// The client area below the menu bar: the two group boxes above the status bar.
constexpr int kClientWidth = 330;
constexpr int kClientHeight = 209; // the tag boxes, the title's row and the status bar
constexpr int kStatusBarHeight = 19;

// The title sits on the frame's top line, where the controls' places expect it;
// the classic Windows style draws group boxes that way on every platform.
QGroupBox *NewGroupBox(QWidget *parent, const QString &title, QRect geometry)
{
    // One style object serves both group boxes: setStyle does not take ownership, so it has to
    // outlive them. The factory returns null for a style it does not have, and the box then keeps
    // the program's own style.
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

} // namespace

MainWindow::MainWindow(QWidget *parent, OtherWindows otherWindows, const QString &settingsFile)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("HTML辞書作成支援ソフト『クオルマ』"));
    setWindowIcon(ProgramIcon());
    setFont(UiFont(12));

    // Made before createMenu, which connects actions straight to the session, and before the start
    // settings, which are written into it. An empty settingsFile selects the standard file.
    session_ = new WordListSession(this, settingsFile.isEmpty() ? RememberedSettings::standardFileName()
                                                                : settingsFile);
    const RememberedSettings &remembered = session_->remembered();
    createControls();
    createMenu();
    createStatusBar();
    createDialogs();
    setAcceptDrops(true); // a word list dropped from the file manager loads as if opened
    // During a load begun by loadTellingInBoxes the change is only noted, and that method shows it
    // after the load's boxes. A change that comes at another time is shown at once.
    connect(session_, &WordListSession::listChanged, this, [this] {
        if (holdingListChange_)
            listChangeHeld_ = true;
        else
            showListChange();
    });
    connect(session_, &WordListSession::pageChanged, this, [this] {
        updateFromSession();
        if (previewWindow_)
            previewWindow_->refresh(); // the page's folder may have changed
    });
    connect(session_, &WordListSession::recentListsChanged, this, &MainWindow::fillRecentListsMenu);
    // Every start shows the described settings, unless the user stored others.
    applyStartSettings(remembered.startSettings().value_or(PageChoices{}));
    // The signal connected above tells only of later changes, so the lists already remembered are
    // put into the menu here.
    fillRecentListsMenu();
    if (remembered.damaged())
        statusMessage_->setMessage(QString::fromStdString(SettingsUnreadableText()),
                                   QString::fromStdString(SettingsUnreadableDetailText(
                                       QDir::toNativeSeparators(remembered.fileName()).toStdString())));
    connect(session_, &WordListSession::updatedFromDisk, this, &MainWindow::showUpdateFromDisk);
    modalWindowKeeper_ = new ModalWindowKeeper(this);

    // The window keeps its designed size: the client area, with the menu bar above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The size must be settled before the next line, which centres the window from size().
    adjustSize();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));

    if (otherWindows == OtherWindows::WithThisOne)
        createOtherWindows();
    else
        otherWindowsAfterPaint_ = true;
}

// The first paint is the sign that the window is on screen. The flag is cleared before the timer
// is set, so repeated paints ask for the other windows once. The zero timer runs from the event
// loop after this paint has returned, so making the windows does not hold it up.
void MainWindow::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (otherWindowsAfterPaint_) {
        otherWindowsAfterPaint_ = false;
        QTimer::singleShot(0, this, &MainWindow::createOtherWindows);
    }
}

// Each window is tested on its own, so calling this again does nothing. That matters because a
// show command may come before the timer set in paintEvent, and both then end up here.
void MainWindow::createOtherWindows()
{
    if (!listWindow_) {
        listWindow_ = std::make_unique<HeadwordListWindow>();
        // The commands' shortcuts work from either window; the list window
        // closes as other secondary windows do.
        addCommandsTo(listWindow_.get());
    }
    if (!previewWindow_) {
        previewWindow_ = std::make_unique<PreviewWindow>(*session_);
        addCommandsTo(previewWindow_.get());
    }
    if (!aboutWindow_)
        aboutWindow_ = std::make_unique<AboutWindow>();
}

// The windows share the same action objects, so enabling or disabling a command in
// updateFromSession holds in each of them at once. Only the close action is made anew for each
// window, which owns it and is the one it closes.
void MainWindow::addCommandsTo(QWidget *window)
{
    // The commands' shortcuts work from every window; the secondary windows
    // close as other secondary windows do.
    window->addActions({openWordListAction_, reloadAction_, writePageAction_, overwritePageAction_,
                        noPageYetAction_, showListAction_, previewAction_, exitAction_});
    auto *close = new QAction(window);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
}

// Defaulted here and not in the class, because the unique_ptr members need the whole window types
// in order to delete them.
MainWindow::~MainWindow() = default;

void MainWindow::createControls()
{
    auto *client = new QWidget(this);
    // The status bar is a widget of its own below the client, so its height comes off: 209 - 19
    // leaves 190. The lowest control, the title edit, ends at 167 + 20 = 187.
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    setCentralWidget(client);

    // The tags every start shows, from the one place that defines them.
    const auto defaultTag = [](PageTag tag) {
        // The enum's value is the index, so the order of kDefaultPageTags must follow that of
        // PageTag.
        return QString::fromUtf8(kDefaultPageTags[static_cast<std::size_t>(tag)]);
    };

    QGroupBox *readingBox = NewGroupBox(client, QStringLiteral("読み"), {8, 0, 313, 89});
    omitReadingsCheck_ = new QCheckBox(QStringLiteral("読みを出力しない(&P)"), readingBox);
    omitReadingsCheck_->setGeometry(8, 16, qMax(129, omitReadingsCheck_->sizeHint().width()), 17);
    NewLabel(readingBox, QStringLiteral("タグ"), {8, 37, 20, 12});
    readingTagEdit_ = NewEdit(readingBox, defaultTag(PageTag::ReadingOpen), {56, 37, 249, 20});
    NewLabel(readingBox, QStringLiteral("閉じタグ"), {8, 61, 41, 12});
    readingClosingTagEdit_ = NewEdit(readingBox, defaultTag(PageTag::ReadingClose), {56, 61, 249, 20});

    // Places inside a box count from the box's corner: the first edit here, at 13 in a box at 96,
    // stands at 109 in the client area.
    QGroupBox *headwordBox = NewGroupBox(client, QStringLiteral("見出し語"), {8, 96, 313, 65});
    NewLabel(headwordBox, QStringLiteral("タグ"), {8, 13, 20, 12});
    headwordTagEdit_ = NewEdit(headwordBox, defaultTag(PageTag::HeadwordOpen), {56, 13, 249, 20});
    NewLabel(headwordBox, QStringLiteral("閉じタグ"), {8, 37, 41, 12});
    headwordClosingTagEdit_ = NewEdit(headwordBox, defaultTag(PageTag::HeadwordClose), {56, 37, 249, 20});

    // The page's title, on a row of its own under the tag boxes.
    QLabel *titleLabel = NewLabel(client, QStringLiteral("題名"), {16, 170, 41, 12});
    titleEdit_ = NewEdit(client, QString(), {64, 167, 249, 20});
    titleLabel->setBuddy(titleEdit_);

    // The headword box comes first although it stands below the reading box.
    setTabOrder(headwordTagEdit_, headwordClosingTagEdit_);
    // Each call puts its second widget after its first, so the pairs must run along the chain in
    // order. Swapping two of these calls could break the sequence.
    setTabOrder(headwordClosingTagEdit_, omitReadingsCheck_);
    setTabOrder(omitReadingsCheck_, readingTagEdit_);
    setTabOrder(readingTagEdit_, readingClosingTagEdit_);
    setTabOrder(readingClosingTagEdit_, titleEdit_);
    headwordTagEdit_->setFocus();

    for (QLineEdit *edit :
         {readingTagEdit_, readingClosingTagEdit_, headwordTagEdit_, headwordClosingTagEdit_, titleEdit_}) {
        // Connected only now that all five edits and the check box exist, because
        // passTagsToSession reads every one of them whichever has changed. The default texts given
        // above therefore send nothing to the session.
        connect(edit, &QLineEdit::textChanged, this, &MainWindow::passTagsToSession);
        edit->installEventFilter(this); // a file dropped here is a word list, not a tag
    }
    connect(omitReadingsCheck_, &QCheckBox::toggled, this, &MainWindow::passTagsToSession);
}

// Sends the whole set of tags at each change. The values are matched by position: reading tag, its
// closing tag, headword tag, its closing tag, then the check box. This runs at every keystroke, so
// the preview is asked with refreshSoon, where the rarer changes use refresh.
void MainWindow::passTagsToSession()
{
    session_->setTags({readingTagEdit_->text(), readingClosingTagEdit_->text(), headwordTagEdit_->text(),
                       headwordClosingTagEdit_->text(), omitReadingsCheck_->isChecked()});
    session_->setTitle(titleEdit_->text());
    if (previewWindow_)
        previewWindow_->refreshSoon();
}

// The enabled states set here suit a start with nothing loaded or written. Later ones come from
// updateFromSession, so a new command that depends on the list or the page needs a line there as
// well.
void MainWindow::createMenu()
{
    QMenu *workMenu = menuBar()->addMenu(QStringLiteral("作業(&W)"));
    openWordListAction_ = workMenu->addAction(QStringLiteral("入力データを開く(&O)..."));
    openWordListAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    recentListsMenu_ = workMenu->addMenu(QStringLiteral("最近使った単語帳(&F)"));
    reloadAction_ = workMenu->addAction(QStringLiteral("再読み込み(&R)"));
    reloadAction_->setShortcut(QKeySequence(Qt::Key_F5));
    reloadAction_->setEnabled(false); // until a word list is loaded
    writePageAction_ = workMenu->addAction(QStringLiteral("&HTML出力..."));
    writePageAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    overwritePageAction_ = workMenu->addAction(QStringLiteral("上書き出力(&S)"));
    overwritePageAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    overwritePageAction_->setEnabled(false); // until a page is written
    // Shares Ctrl+S with the overwrite command, so that the key gives an answer even while that
    // command is disabled. The two must not stay enabled together: Qt would find the shortcut
    // ambiguous and trigger neither. It is added to the window and not to a menu, so it has no
    // visible entry.
    noPageYetAction_ = new QAction(this);
    noPageYetAction_->setShortcut(overwritePageAction_->shortcut());
    addAction(noPageYetAction_);
    createPageEncodingMenu(workMenu);
    choosePageTemplateAction_ = workMenu->addAction(QStringLiteral("ページのひな形を選ぶ(&P)..."));
    stopUsingPageTemplateAction_ = workMenu->addAction(QStringLiteral("ひな形を使わない(&U)"));
    stopUsingPageTemplateAction_->setEnabled(false); // until a template is chosen
    workMenu->addSeparator();
    autoUpdateAction_ = workMenu->addAction(QStringLiteral("自動更新(&A)"));
    autoUpdateAction_->setCheckable(true); // off at every start
    noEntryLimitAction_ = workMenu->addAction(QStringLiteral("語数の制限をなくす(&N)"));
    noEntryLimitAction_->setCheckable(true);
    kanaIndexAction_ = workMenu->addAction(QStringLiteral("五十音の索引を付ける(&I)"));
    kanaIndexAction_->setCheckable(true);
    workMenu->addSeparator();
    storeStartSettingsAction_ = workMenu->addAction(QStringLiteral("いまの設定を既定にする(&D)"));
    resetStartSettingsAction_ = workMenu->addAction(QStringLiteral("既定の設定に戻す(&T)"));
    workMenu->addSeparator();
    exitAction_ = workMenu->addAction(QStringLiteral("終了(&X)"));
    exitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *viewMenu = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    showListAction_ = viewMenu->addAction(QStringLiteral("見出し語の一覧(&M)..."));
    showListAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    showListAction_->setEnabled(false); // until a word list is loaded
    previewAction_ = viewMenu->addAction(QStringLiteral("プレビュー(&P)"));
    previewAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    openInBrowserAction_ = viewMenu->addAction(QStringLiteral("ブラウザで表示(&B)"));
    openInBrowserAction_->setEnabled(false); // until a page is written
    aboutAction_ = viewMenu->addAction(QStringLiteral("バージョン情報(&A)..."));

    connect(openWordListAction_, &QAction::triggered, this, &MainWindow::openWordList);
    connect(reloadAction_, &QAction::triggered, this, &MainWindow::reloadWordList);
    connect(writePageAction_, &QAction::triggered, this, &MainWindow::writePage);
    connect(overwritePageAction_, &QAction::triggered, this, &MainWindow::overwritePage);
    connect(autoUpdateAction_, &QAction::toggled, session_, &WordListSession::setAutoUpdate);
    connect(exitAction_, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(showListAction_, &QAction::triggered, this, &MainWindow::showList);
    connect(previewAction_, &QAction::triggered, this, &MainWindow::showPreview);
    connect(noPageYetAction_, &QAction::triggered, this, &MainWindow::sayNoPageYet);
    connect(openInBrowserAction_, &QAction::triggered, this, &MainWindow::openInBrowser);
    connect(aboutAction_, &QAction::triggered, this, &MainWindow::showAbout);
    // Connected to toggled, not triggered: applyStartSettings sets this check from code, and
    // triggered would not be sent then, leaving the session with its old limit.
    connect(noEntryLimitAction_, &QAction::toggled, session_, &WordListSession::setNoEntryLimit);
    connect(kanaIndexAction_, &QAction::toggled, session_, [this](bool on) {
        session_->setKanaIndex(on);
        if (previewWindow_)
            previewWindow_->refresh();
    });
    connect(choosePageTemplateAction_, &QAction::triggered, this, &MainWindow::choosePageTemplate);
    connect(stopUsingPageTemplateAction_, &QAction::triggered, this, &MainWindow::stopUsingPageTemplate);
    connect(storeStartSettingsAction_, &QAction::triggered, this, &MainWindow::storeStartSettings);
    connect(resetStartSettingsAction_, &QAction::triggered, this, &MainWindow::resetStartSettings);
}

void MainWindow::createPageEncodingMenu(QMenu *workMenu)
{
    QMenu *menu = workMenu->addMenu(QStringLiteral("出力の文字コード(&E)"));
    auto *group = new QActionGroup(this);
    // An empty choice means that the page follows the word list's own encoding. It is also the one
    // checked at first, through !encoding below.
    const std::pair<QString, std::optional<TextEncoding>> choices[] = {
        {QStringLiteral("単語帳と同じ(&W)"), std::nullopt},
        {QStringLiteral("Shift_JIS(&J)"), TextEncoding::ShiftJis},
        {QStringLiteral("UTF-8(&U)"), TextEncoding::Utf8},
    };
    for (const auto &[caption, encoding] : choices) {
        QAction *action = menu->addAction(caption);
        action->setCheckable(true);
        action->setChecked(!encoding);
        group->addAction(action);
        // Kept in pairs so that updateFromSession and setPageEncodingChoice can find the action
        // that matches the session's choice.
        pageEncodingActions_.append({action, encoding});
        // Here triggered is the right signal: setPageEncodingChoice itself calls setChecked on
        // these actions, and with toggled that would call it again.
        connect(action, &QAction::triggered, this, [this, encoding] { setPageEncodingChoice(encoding); });
    }
}

void MainWindow::createStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusBarHeight);
    statusPanel_ = new QLabel(QString::fromStdString(NothingLoadedText()));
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
    // A name typed without an extension gets this one: words becomes words.html.
    saveDialog_->setDefaultSuffix(QStringLiteral("html"));
    saveDialog_->setOption(QFileDialog::DontConfirmOverwrite);

    templateDialog_ = new RememberingFileDialog(this, QFileDialog::AcceptOpen,
                                                {QStringLiteral("HTMLファイル(*.html *.htm) (*.html *.htm)"),
                                                 QStringLiteral("すべてのファイル(*.*) (*)")});
}

void MainWindow::openWordList()
{
    const std::optional<QString> fileName = openDialog_->execute();
    if (fileName)
        loadWordList(*fileName);
}

void MainWindow::loadWordList(const QString &fileName)
{
    loadTellingInBoxes([&] { return session_->load(fileName); });
}

void MainWindow::reloadWordList()
{
    loadTellingInBoxes([this] { return session_->reload(); });
}

// Runs a load so that the user reads its boxes before the windows change. While load() runs,
// listChanged only sets listChangeHeld_; afterwards showLoad tells the outcome and the held change
// is shown. A load that sends no listChanged leaves the windows as they are.
LoadOutcome MainWindow::loadTellingInBoxes(const std::function<LoadOutcome()> &load)
{
    holdingListChange_ = true;
    const LoadOutcome outcome = load();
    // Released before showLoad, because a box there runs its own event loop: a change arriving
    // while it is open is shown at once.
    holdingListChange_ = false;
    showLoad(outcome, Reporting::Boxes);
    // The exchange also clears the flag, so the next load does not start with an old change noted.
    if (std::exchange(listChangeHeld_, false))
        showListChange();
    return outcome;
}

// Brings the count text, the menu, the list window and the preview into line with the session's
// list. A hidden list window is left alone, since showList fills it each time before showing it.
void MainWindow::showListChange()
{
    updateFromSession();
    // An open list showing the rows of a list no longer loaded would mislead.
    if (listWindow_ && listWindow_->isVisible())
        fillListWindow();
    if (previewWindow_)
        previewWindow_->refresh();
}

void MainWindow::writePage()
{
    const std::optional<QString> fileName = saveDialog_->execute();
    if (!fileName)
        return;
    // Cleared only after the dialog has been answered, so a cancelled command leaves the earlier
    // message standing.
    statusMessage_->clear();
    const WriteOutcome outcome = session_->writePage(*fileName);
    if (outcome.failure) {
        showFailure(*outcome.failure, Reporting::Boxes);
        return;
    }
    ShowInformationBox(this, QString::fromStdString(PageWrittenBoxText()));
    if (!outcome.settingsStored)
        sayNotStored();
}

void MainWindow::overwritePage()
{
    // Tested here as well, although updateFromSession disables the command while there is no page,
    // because writeAgain is meant for a page that already has a name.
    if (session_->page().isEmpty()) {
        sayNoPageYet();
        return;
    }
    statusMessage_->clear();
    const WriteOutcome outcome = session_->writeAgain();
    // One message is shown, the most serious first: a failed write, then settings that could not
    // be stored, and only then the written page. Unlike writePage, success brings no box.
    if (outcome.failure)
        showFailure(*outcome.failure, Reporting::Boxes);
    else if (!outcome.settingsStored)
        sayNotStored();
    else
        sayPageWritten(outcome.page);
}

void MainWindow::choosePageTemplate()
{
    const std::optional<QString> fileName = templateDialog_->execute();
    if (!fileName)
        return;
    // The choice stays even when the template is wrong: the user mends the file, not the choice.
    session_->setPageTemplate(*fileName);
    updateFromSession();
    sayPageTemplate();
    // Checked after the status bar has named the template, so that message still stands once the
    // box is closed.
    if (const std::optional<Failure> failure = session_->checkPageTemplate())
        showFailure(*failure, Reporting::Boxes);
}

void MainWindow::stopUsingPageTemplate()
{
    // An empty name stands for no template, both in sayPageTemplate and in updateFromSession.
    session_->setPageTemplate({});
    updateFromSession();
    sayPageTemplate();
}

void MainWindow::sayPageTemplate()
{
    const QString pageTemplate = session_->pageTemplate();
    if (pageTemplate.isEmpty()) {
        statusMessage_->setMessage(QString::fromStdString(NoTemplateText()));
        return;
    }
    const QString inUse = QString::fromUtf8(TemplateInUseLead());
    const QString name = QFileInfo(pageTemplate).fileName();
    // The short text ends with the bare file name and the longer one with the full path. The last
    // argument is the length of that name: for base.html it is 9. sayPageWritten builds its
    // message in the same way.
    statusMessage_->setMessage(inUse + name, inUse + QDir::toNativeSeparators(pageTemplate), name.size());
}

// Silent when no list is loaded, since there is nothing to write then, and when a page exists.
void MainWindow::sayNoPageYet()
{
    if (session_->list() && session_->page().isEmpty())
        statusMessage_->setMessage(QString::fromStdString(NoPageYetText()));
}

// Tells one load's outcome, in boxes or in the status bar. An outcome that is neither ok nor a
// failure returns before the status message is cleared, so the earlier message stays.
void MainWindow::showLoad(const LoadOutcome &outcome, Reporting reporting)
{
    if (!outcome.ok() && !outcome.failure)
        return; // nothing was loaded
    statusMessage_->clear();
    if (outcome.failure) {
        // The earlier list, count text and menu stay as they were.
        showFailure(*outcome.failure, reporting);
        return;
    }
    // TooManyEntries is the one notice told here; others pass without a word.
    for (LoadNotice notice : outcome.notices)
        if (notice == LoadNotice::TooManyEntries)
            showError(QString::fromStdString(NoticeText(notice)), reporting);
    // With Reporting::StatusBar a notice may have just filled the message, and it must not be
    // replaced by the lesser one about settings. With boxes the message is still empty here, so
    // both are told.
    if (!outcome.settingsStored && statusMessage_->text().isEmpty())
        sayNotStored();
}

// Called by the session's signal and not by a command, so it uses the status bar alone and no box
// breaks into the user's work. written is empty when the load brought no writing of the page. A
// failed write replaces whatever message showLoad left.
void MainWindow::showUpdateFromDisk(const LoadOutcome &loaded, const std::optional<WriteOutcome> &written)
{
    showLoad(loaded, Reporting::StatusBar);
    if (!written)
        return;
    if (written->failure)
        showFailure(*written->failure, Reporting::StatusBar);
    // A page that lacks entries: the notice the load left says more than that it is written.
    else if (written->ok() && loaded.notices.empty())
        sayPageWritten(written->page);
}

// In the status bar a failure is only a message. In boxes, a tag that cannot be written also moves
// the focus to the edit that holds it, so that the user can correct it at once.
void MainWindow::showFailure(const Failure &failure, Reporting reporting)
{
    if (reporting == Reporting::StatusBar) {
        statusMessage_->setMessage(StatusText(failure), BoxText(failure), StatusFileName(failure).size());
        return;
    }
    if (failure.kind != Failure::Kind::UnwritableTag) {
        ShowFailureBox(this, BoxText(failure));
        return;
    }
    // A tag the page cannot hold is the user's to change: the box, then the tag's edit.
    ShowErrorBox(this, failure.message);
    const std::pair<PageTag, QLineEdit *> edits[] = {
        {PageTag::ReadingOpen, readingTagEdit_},
        {PageTag::ReadingClose, readingClosingTagEdit_},
        {PageTag::HeadwordOpen, headwordTagEdit_},
        {PageTag::HeadwordClose, headwordClosingTagEdit_},
    };
    // failure.tag is optional, and an empty one equals none of the four tags. The loop then moves
    // no focus, and the test after it chooses the title.
    for (const auto &[tag, edit] : edits)
        if (tag == failure.tag)
            edit->setFocus();
    if (!failure.tag)
        titleEdit_->setFocus(); // the title, refused as a tag is
}

void MainWindow::showError(const QString &text, Reporting reporting)
{
    if (reporting == Reporting::Boxes)
        ShowErrorBox(this, text);
    else
        statusMessage_->setMessage(text);
}

void MainWindow::sayPageWritten(const QString &page)
{
    const QString written = QString::fromUtf8(PageWrittenLead());
    const QString name = QFileInfo(page).fileName();
    statusMessage_->setMessage(written + name, written + QDir::toNativeSeparators(page), name.size());
}

// Sets the count text, the checked encoding and the enabled commands from the session's present
// state, so it can be called after any change. Without a list the count text is left as it was.
void MainWindow::updateFromSession()
{
    const std::optional<WordList> &list = session_->list();
    if (list) {
        // Shift_JIS is taken as the usual case and passed as an empty name; a UTF-8 list, for
        // example, has its encoding named beside the count.
        const bool named = list->encoding() != TextEncoding::ShiftJis;
        statusPanel_->setText(QString::fromStdString(
            LoadedCountText(list->size(), named ? std::string_view(EncodingName(list->encoding())) : "")));
    }
    for (const auto &[action, choice] : pageEncodingActions_)
        action->setChecked(choice == session_->pageEncodingChoice());
    showListAction_->setEnabled(list.has_value());
    reloadAction_->setEnabled(list.has_value());
    overwritePageAction_->setEnabled(!session_->page().isEmpty());
    // Kept the opposite of the overwrite command, as both answer to the same shortcut.
    noPageYetAction_->setEnabled(!overwritePageAction_->isEnabled());
    // This depends on lastWrittenPage() while overwriting depends on page(), so the two commands
    // need not be enabled together.
    openInBrowserAction_->setEnabled(!session_->lastWrittenPage().isEmpty());
    stopUsingPageTemplateAction_->setEnabled(!session_->pageTemplate().isEmpty());
}

void MainWindow::setPageEncodingChoice(std::optional<TextEncoding> encoding)
{
    session_->setPageEncodingChoice(encoding);
    // After a click the menu has already checked the right action, but applyStartSettings calls
    // this with no click, so the checks are set here for both.
    for (const auto &[action, choice] : pageEncodingActions_)
        action->setChecked(choice == encoding);
    if (previewWindow_)
        previewWindow_->refresh();
}

// Puts a set of choices into the controls and the session. It serves the constructor and
// resetStartSettings, so it needs the controls, the menu and the status bar to exist.
void MainWindow::applyStartSettings(const PageChoices &settings)
{
    const std::pair<PageTag, QLineEdit *> edits[] = {{PageTag::ReadingOpen, readingTagEdit_},
                                                     {PageTag::ReadingClose, readingClosingTagEdit_},
                                                     {PageTag::HeadwordOpen, headwordTagEdit_},
                                                     {PageTag::HeadwordClose, headwordClosingTagEdit_}};
    for (const auto &[tag, edit] : edits)
        edit->setText(QString::fromStdString(settings.tags[tag]));
    omitReadingsCheck_->setChecked(settings.omitReadings);
    titleEdit_->setText(QString::fromStdString(settings.title));
    setPageEncodingChoice(settings.pageEncoding);
    // A maximum of 0 stands for no limit. The session hears of it through the action's toggled
    // signal, which is sent only if the check changes.
    noEntryLimitAction_->setChecked(settings.maxEntries == 0);
    session_->setPageTemplate(settings.pageTemplate.empty() ? QString() : FileNameOf(settings.pageTemplate));
    // Set by hand because updateFromSession is not called on this path.
    stopUsingPageTemplateAction_->setEnabled(!settings.pageTemplate.empty());
    // Each setText above that changed a text has already sent a mixture of new and old values;
    // this sends the finished set. It is also needed when no text differed, as no signal was sent
    // then.
    passTagsToSession();
}

void MainWindow::storeStartSettings()
{
    // Stores the session's choices and does not read the edits, which works because
    // passTagsToSession runs at each change of them.
    if (session_->remembered().storeStartSettings(session_->pageChoices()))
        statusMessage_->setMessage(QString::fromStdString(StartSettingsStoredText()));
    else
        sayNotStored();
}

void MainWindow::resetStartSettings()
{
    // Applied before the stored settings are dropped, so if that fails the defaults still hold for
    // this run, and the user is told they were not stored.
    applyStartSettings(PageChoices{});
    if (session_->remembered().forgetStartSettings())
        statusMessage_->setMessage(QString::fromStdString(StartSettingsResetText()));
    else
        sayNotStored();
}

void MainWindow::sayNotStored()
{
    const QString fileName = QDir::toNativeSeparators(session_->remembered().fileName());
    statusMessage_->setMessage(QString::fromStdString(SettingsNotStoredText()),
                               QString::fromStdString(SettingsNotStoredDetailText(fileName.toStdString())));
}

void MainWindow::fillRecentListsMenu()
{
    // QMenu::clear deletes the actions the menu owns, so the items and their connections from the
    // last filling go with them.
    recentListsMenu_->clear();
    const QList<RecentList> &recent = session_->remembered().recentLists();
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString wordList = recent[i].wordList;
        QString name = QDir::toNativeSeparators(wordList);
        // A single & in a menu text marks the shortcut letter and is not drawn, so each one in a
        // path is doubled: R&D.txt becomes R&&D.txt.
        name.replace(u'&', QStringLiteral("&&"));
        // The number goes in before the path. The other way round, a path holding something like
        // %1 would have that replaced by the number. The & before %1 makes the digit the item's
        // key.
        QAction *item = recentListsMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        connect(item, &QAction::triggered, this, [this, wordList] { openRecentList(wordList); });
    }
    recentListsMenu_->setEnabled(!recent.isEmpty());
}

void MainWindow::openRecentList(const QString &wordList)
{
    const LoadOutcome outcome = loadTellingInBoxes([&] { return session_->openRecentList(wordList); });
    // Told after loadTellingInBoxes has finished, so nothing from showLoad can replace this
    // message.
    if (outcome.gone) {
        const QString gone = QFileInfo(wordList).fileName();
        const QString lead = QString::fromUtf8(RecentListGoneLead());
        statusMessage_->setMessage(lead + gone, lead + QDir::toNativeSeparators(wordList), gone.size());
        return;
    }
    // No dialog ran for this list, so the open dialog is told of it here, and only once it has
    // loaded.
    if (outcome.ok())
        openDialog_->remember(wordList);
}

void MainWindow::exitProgram()
{
    close();
}

// Filling and placing come before show: placeListWindow does nothing for a visible window, and the
// user would otherwise see old rows. Clearing the minimized state brings a minimized window back,
// which raise alone does not do.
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

void MainWindow::showPreview()
{
    createOtherWindows();
    previewWindow_->setWindowState(previewWindow_->windowState() & ~Qt::WindowMinimized);
    previewWindow_->show();
    previewWindow_->raise();
    previewWindow_->activateWindow();
}

void MainWindow::fillListWindow()
{
    const std::optional<WordList> &list = session_->list();
    // Both branches yield a temporary, a copy of the loaded list or an empty one, which is gone
    // when this statement ends. The empty list clears the window's rows.
    listWindow_->showList(list ? *list : WordList());
}

// Places the window once in a run, so a position the user gives it later is kept. A window already
// visible is not moved either.
void MainWindow::placeListWindow()
{
    if (listWindowPlaced_ || listWindow_->isVisible())
        return;
    listWindowPlaced_ = true;
    // The list window has no frame yet; it gets the same frame as this one.
    const QRect frame = frameGeometry();
    // PlaceBeside works with whole frames, while resize takes the size without one. With margins
    // of 8 left, 31 top, 8 right and 8 bottom, a 400 x 300 list asks for 416 x 339, and the
    // margins come off the answer again. move takes the frame's corner, so the place's corner is
    // used unchanged.
    const QMargins frameMargins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                                frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    const QRect place =
        PlaceBeside(frame, listWindow_->size().grownBy(frameMargins), screen()->availableGeometry());
    listWindow_->resize(place.size().shrunkBy(frameMargins));
    listWindow_->move(place.topLeft());
}

void MainWindow::openInBrowser()
{
    const QString page = session_->lastWrittenPage();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        ShowErrorBox(this,
                     QString::fromStdString(BrowserFailedText(QDir::toNativeSeparators(page).toStdString())));
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Nothing is dropped while a modal window waits for an answer.
    if (event->mimeData()->hasUrls() && !QApplication::activeModalWidget())
        acceptAsCopy(event);
}

// The actions on offer can change during a drag, for example with a modifier key, so the test and
// the choice of copying are made again at each move.
void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls() && !QApplication::activeModalWidget())
        acceptAsCopy(event);
}

void MainWindow::acceptAsCopy(QDropEvent *event)
{
    // The file is only read: a source told it moved would delete its file.
    // A source that can only move it gets no drop here.
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Watches the five edits, which would otherwise take a dropped file's address as text. Events
// other than drags and drops pass through untouched.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QMainWindow::eventFilter(watched, event);
    // The cast holds for all three event types, because QDragEnterEvent and QDragMoveEvent derive
    // from QDropEvent.
    const QList<QUrl> urls = static_cast<QDropEvent *>(event)->mimeData()->urls();
    // One local file among the addresses is enough to keep the drop from the edit. Plain text has
    // no addresses, so none_of is true for it.
    if (std::none_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); }))
        return QMainWindow::eventFilter(watched, event); // text, or a web link: the edit takes it as text
    // Refused here, the drag goes on to the window, which loads the file.
    event->ignore();
    return true;
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls() || QApplication::activeModalWidget())
        return;
    acceptAsCopy(event);
    // acceptAsCopy gives its answer through the event: a source that cannot copy has been ignored,
    // and nothing is loaded.
    if (!event->isAccepted())
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    // The name stays empty for several files and also for a single web address, which has no local
    // path, so both get the same refusal.
    const QString fileName = urls.size() == 1 ? urls.first().toLocalFile() : QString();
    QString refusal;
    if (fileName.isEmpty())
        refusal = QString::fromStdString(DropOneFileText());
    else if (QFileInfo(fileName).isDir())
        refusal = QString::fromStdString(DropFolderText());
    if (!refusal.isEmpty()) {
        // Answered once the drop is over, so that the file manager is not kept waiting.
        QTimer::singleShot(0, this, [this, refusal] { ShowErrorBox(this, refusal); });
        return;
    }
    openDialog_->remember(fileName);
    // Loading waits until the drop is over, as it may open a box. The name is captured by value
    // because the event no longer exists by then.
    QTimer::singleShot(0, this, [this, fileName] { loadWordList(fileName); });
}

void MainWindow::showAbout()
{
    createOtherWindows();
    // exec blocks until the window is closed. Meanwhile it is the active modal widget, so the drag
    // and drop handlers take no files.
    aboutWindow_->exec();
}

// By default Qt ends the program when its last visible window closes, so a list or preview left
// open would keep it running. Either pointer is null if this window closes before
// createOtherWindows has run.
void MainWindow::closeEvent(QCloseEvent *event)
{
    // The run ends with the main window: the list window goes with it.
    if (listWindow_)
        listWindow_->close();
    if (previewWindow_)
        previewWindow_->close();
    event->accept();
}
