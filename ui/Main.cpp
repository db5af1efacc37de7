/*
 * Builds and runs the main window, which loads a word list, writes it out as an HTML page with the
 * tags typed in its edit boxes, and opens the finished page in the browser. A file comes in
 * through the open dialog or a drop, and both end in loadWordList(), which sets `list_`. The list
 * window and the page writer both read `list_`, and a successful write sets `lastPage_` for the
 * browser command. The list and about windows are made by createOtherWindows(), at once or after
 * the first paint, and again on demand if a command needs them sooner.
 */
#include "ui/Main.h"

#include "core/JishoError.h"
#include "core/PageWriter.h"
#include "core/WordListReader.h"
#include "text/FilePath.h"
#include "text/QtTranslation.h"
#include "text/SjisText.h"
#include "ui/FileDialog.h"
#include "ui/Fonts.h"
#include "ui/MessageBoxes.h"
#include "ui/Midashi.h"
#include "ui/ModalWindows.h"
#include "ui/Pictures.h"
#include "ui/Style.h"
#include "ui/WindowPlacement.h"
#include "ui/about.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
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
// Counts the status bar, so the central widget gets 185 - 19 = 166. The headword box ends at 96 +
// 65 = 161, which leaves 5 pixels below it.
constexpr int kClientHeight = 185;
constexpr int kStatusBarHeight = 19;

// Hands back the same pointer with its own type, so a control can be created, named and stored in
// one expression.
template <typename Widget> Widget *Named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The title sits on the frame's top line, where the controls' places expect it;
// the classic Windows style draws group boxes that way on every platform.
QGroupBox *NewGroupBox(QWidget *parent, const char *name, const QString &title, QRect geometry)
{
    // Created on the first call and shared by every box. setStyle() takes no ownership, so no box
    // deletes it under another. create() gives null for a style it doesn't have, and the box then
    // keeps the application's style.
    static QStyle *const titleOnFrame = QStyleFactory::create(QStringLiteral("Windows"));
    QGroupBox *box = Named(new QGroupBox(title, parent), name);
    if (titleOnFrame)
        box->setStyle(titleOnFrame);
    box->setGeometry(geometry);
    return box;
}

QLabel *NewLabel(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    // The parent is passed at construction so that the label already has the window's font when
    // sizeHint() measures the text below.
    QLabel *label = Named(new QLabel(text, parent), name);
    // Never narrower than its text: a substitute font may run a pixel wider.
    geometry.setWidth(qMax(geometry.width(), label->sizeHint().width()));
    label->setGeometry(geometry);
    return label;
}

QLineEdit *NewEdit(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    QLineEdit *edit = Named(new QLineEdit(text, parent), name);
    edit->setGeometry(geometry);
    return edit;
}
} // namespace

TForm1::TForm1(QWidget *parent, OtherWindows otherWindows) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("HTML辞書作成支援ソフト『クオルマ』"));
    setWindowIcon(ProgramIcon());
    // Must come before createControls(): the labels and the check box take their widths from size
    // hints, which depend on this font.
    setFont(UiFont(12));

    createControls();
    createMenu();
    createStatusBar();
    createDialogs();
    setAcceptDrops(true); // a word list dropped from the file manager loads as if opened
    modalWindowKeeper_ = new ModalWindowKeeper(this);

    // The window keeps its designed size: the client area, with the menu bar above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The window has to reach its final size first, because the centring on the next line works
    // from size().
    adjustSize();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));

    // Either way the windows come from createOtherWindows(); the flag only puts the call off until
    // paintEvent() has run once.
    if (otherWindows == OtherWindows::WithThisOne)
        createOtherWindows();
    else
        otherWindowsAfterPaint_ = true;
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (otherWindowsAfterPaint_) {
        // Cleared before the timer is set, so later paints queue nothing more. The zero timer runs
        // from the event loop, after this paint has returned, so building the other windows does
        // not hold up the first picture.
        otherWindowsAfterPaint_ = false;
        QTimer::singleShot(0, this, &TForm1::createOtherWindows);
    }
}

// Safe to call repeatedly, since a window that exists is kept. The list and about commands rely on
// this when they are chosen before the timer has fired.
void TForm1::createOtherWindows()
{
    if (!Form2)
        Form2 = std::make_unique<TForm2>();
    if (!Form3)
        Form3 = std::make_unique<TForm3>();
}

TForm1::~TForm1() = default;

void TForm1::createControls()
{
    auto *client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    setCentralWidget(client);

    // The tags the page writer assumes, from the one place that defines them.
    const TagSettings defaults;

    gbxYomis = NewGroupBox(client, "gbxYomis", QStringLiteral("読み"), {8, 0, 313, 89});
    chkNonPhone = Named(new QCheckBox(QStringLiteral("読みを出力しない(&P)"), gbxYomis), "chkNonPhone");
    // 129 is the least width; a wider font stretches the check box to its hint, as NewLabel() does
    // for labels.
    chkNonPhone->setGeometry(8, 16, qMax(129, chkNonPhone->sizeHint().width()), 17);
    Label5 = NewLabel(gbxYomis, "Label5", QStringLiteral("タグ"), {8, 37, 20, 12});
    // TagSettings holds its tags as Shift_JIS bytes while the edit boxes hold Unicode.
    // readTagSettings() converts the other way.
    edtYomiTag = NewEdit(gbxYomis, "edtYomiTag", FromSjis(defaults.readingOpen), {56, 37, 249, 20});
    Label6 = NewLabel(gbxYomis, "Label6", QStringLiteral("閉じタグ"), {8, 61, 41, 12});
    edtYomiToji = NewEdit(gbxYomis, "edtYomiToji", FromSjis(defaults.readingClose), {56, 61, 249, 20});

    gbxMidashis = NewGroupBox(client, "gbxMidashis", QStringLiteral("見出し語"), {8, 96, 313, 65});
    Label3 = NewLabel(gbxMidashis, "Label3", QStringLiteral("タグ"), {8, 13, 20, 12});
    edtMidashiTag = NewEdit(gbxMidashis, "edtMidashiTag", FromSjis(defaults.headwordOpen), {56, 13, 249, 20});
    Label4 = NewLabel(gbxMidashis, "Label4", QStringLiteral("閉じタグ"), {8, 37, 41, 12});
    edtMidashiToji =
        NewEdit(gbxMidashis, "edtMidashiToji", FromSjis(defaults.headwordClose), {56, 37, 249, 20});

    // The headword box comes first although it stands below the reading box.
    setTabOrder(edtMidashiTag, edtMidashiToji);
    setTabOrder(edtMidashiToji, chkNonPhone);
    setTabOrder(chkNonPhone, edtYomiTag);
    setTabOrder(edtYomiTag, edtYomiToji);
    // The window is not shown yet; Qt remembers this choice and gives the box the focus once the
    // window becomes active.
    edtMidashiTag->setFocus();
}

void TForm1::createMenu()
{
    MainMenu1 = Named(menuBar(), "MainMenu1");

    W1 = Named(MainMenu1->addMenu(QStringLiteral("作業(&W)")), "W1");
    mnuOpenFile = Named(W1->addAction(QStringLiteral("入力データを開く(&O)...")), "mnuOpenFile");
    mnuHTML = Named(W1->addAction(QStringLiteral("&HTML出力...")), "mnuHTML");
    N1 = Named(W1->addSeparator(), "N1");
    Exit1 = Named(W1->addAction(QStringLiteral("終了(&X)")), "Exit1");

    Show1 = Named(MainMenu1->addMenu(QStringLiteral("表示(&V)")), "Show1");
    M1 = Named(Show1->addAction(QStringLiteral("見出し語の一覧(&M)...")), "M1");
    M1->setEnabled(false); // until a word list is loaded
    mnuBrowser = Named(Show1->addAction(QStringLiteral("ブラウザで表示(&B)")), "mnuBrowser");
    mnuBrowser->setEnabled(false); // until a page is written
    mnuAbout = Named(Show1->addAction(QStringLiteral("バージョン情報(&A)...")), "mnuAbout");

    connect(mnuOpenFile, &QAction::triggered, this, &TForm1::mnuOpenFileClick);
    connect(mnuHTML, &QAction::triggered, this, &TForm1::mnuHTMLClick);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(M1, &QAction::triggered, this, &TForm1::M1Click);
    connect(mnuBrowser, &QAction::triggered, this, &TForm1::mnuBrowserClick);
    connect(mnuAbout, &QAction::triggered, this, &TForm1::mnuAboutClick);
}

void TForm1::createStatusBar()
{
    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(kStatusBarHeight);
    // Needs no parent here, because addWidget() below hands it to the status bar.
    StatusPanel = Named(new QLabel(QStringLiteral("ファイルを読み込んでください")), "StatusPanel");
    StatusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StatusBar1->addWidget(StatusPanel, 1); // the one panel reaches across the whole bar
    setStatusBar(StatusBar1);
}

void TForm1::createDialogs()
{
    // "*.*" means every file, as the user expects, with or without a dot in its name.
    OpenDialog1 = Named(new RememberingFileDialog(this, QFileDialog::AcceptOpen,
                                                  {QStringLiteral("テキストファイル(*.txt) (*.txt)"),
                                                   QStringLiteral("すべてのファイル(*.*) (*)")}),
                        "OpenDialog1");

    SaveDialog1 = Named(new RememberingFileDialog(this, QFileDialog::AcceptSave,
                                                  {QStringLiteral("HTMLファイル(*.html) (*.html)")}),
                        "SaveDialog1");
    // A name typed without an extension gets ".html".
    SaveDialog1->setDefaultSuffix(QStringLiteral("html"));
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
}

void TForm1::mnuOpenFileClick()
{
    const std::optional<QString> fileName = OpenDialog1->execute();
    if (fileName)
        loadWordList(*fileName);
}

void TForm1::loadWordList(const QString &fileName)
{
    try {
        // Assigned only once the reader has returned, so an exception leaves `list_` untouched.
        list_ = ReadWordListFile(ToPath(fileName));
    } catch (const std::exception &failure) {
        // The earlier list, count text and menu stay as they were.
        ShowFailureBox(this, failure);
        return;
    }
    // A notice is not a failure: the user is told, and the list that was read is still counted and
    // made available below.
    for (LoadNotice notice : list_->notices())
        if (notice == LoadNotice::TooManyEntries)
            ShowErrorBox(this, QString::fromUtf8(jisho_message::kTooManyEntries));
    StatusPanel->setText(QString::number(list_->size()) + QStringLiteral("語 読み込みました"));
    M1->setEnabled(true);
}

// Each check returns before anything is written, and `lastPage_` changes only after WritePage()
// succeeds. A cancelled or failed output therefore leaves the browser command on the earlier page,
// if there was one.
void TForm1::mnuHTMLClick()
{
    const std::optional<QString> fileName = SaveDialog1->execute();
    if (!fileName)
        return;
    const std::filesystem::path page = ToPath(*fileName);
    if (list_ && IsSameFile(page, *list_)) {
        // Writing there would replace the word list with its own page.
        ShowFailureBox(this, JishoError(jisho_message::kSameAsWordList, page));
        return;
    }
    const std::optional<TagSettings> settings = readTagSettings();
    if (!settings)
        return;
    try {
        // Output works without a loaded list too; an empty one is passed instead.
        WritePage(page, list_ ? *list_ : WordList(), *settings);
    } catch (const std::exception &failure) {
        ShowFailureBox(this, failure);
        return;
    }
    // Made absolute so that the browser command still finds the page if the working directory
    // changes.
    lastPage_ = QFileInfo(*fileName).absoluteFilePath();
    mnuBrowser->setEnabled(true);
    ShowInformationBox(this, QStringLiteral("出力完了しました。"));
}

// Gives nothing at the first tag that Shift_JIS cannot hold, after naming it and moving the focus
// to its box. The tags converted before it are dropped with the local settings, so the caller gets
// all four or none.
std::optional<TagSettings> TForm1::readTagSettings()
{
    struct TagEdit {
        QLineEdit *edit;
        // A pointer to member lets one loop fill four different fields; a new tag needs only
        // another row in the table.
        std::string TagSettings::*field;
        QString name;
    };
    const TagEdit tagEdits[] = {
        {edtYomiTag, &TagSettings::readingOpen, QStringLiteral("読みのタグ")},
        {edtYomiToji, &TagSettings::readingClose, QStringLiteral("読みの閉じタグ")},
        {edtMidashiTag, &TagSettings::headwordOpen, QStringLiteral("見出し語のタグ")},
        {edtMidashiToji, &TagSettings::headwordClose, QStringLiteral("見出し語の閉じタグ")},
    };

    TagSettings settings;
    for (const TagEdit &tag : tagEdits) {
        SjisBytes bytes = ToSjis(tag.edit->text());
        if (!bytes.ok()) {
            ShowErrorBox(this, UnwritableTagMessage(tag.name, bytes.unencodable));
            tag.edit->setFocus();
            return std::nullopt;
        }
        settings.*tag.field = std::move(bytes.bytes);
    }
    settings.omitReadings = chkNonPhone->isChecked();
    return settings;
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::M1Click()
{
    createOtherWindows();
    Form2->FillGrid(list_ ? list_->entries() : std::span<const Entry>());
    // Has to run before show(), since it does nothing for a visible window.
    placeListWindow();
    // Clears only the minimized bit, so a maximized window stays maximized.
    Form2->setWindowState(Form2->windowState() & ~Qt::WindowMinimized);
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void TForm1::placeListWindow()
{
    if (listWindowPlaced_ || Form2->isVisible())
        return;
    // Placed once per run; after that the window reopens where the user left it.
    listWindowPlaced_ = true;
    // The list window has no frame yet; it gets the same frame as this one.
    const QRect frame = frameGeometry();
    // The distance from the client area out to the frame on each side. With margins of 8, 31, 8
    // and 8 (left, top, right, bottom), a 300 x 200 list window is placed as 316 x 239.
    const QMargins frameMargins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                                frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    const QRect place =
        PlaceBeside(frame, Form2->size().grownBy(frameMargins), screen()->availableGeometry());
    // resize() sets the size without the frame, so the margins come off again. move() sets the
    // frame's corner, so the place is used as it is.
    Form2->resize(place.size().shrunkBy(frameMargins));
    Form2->move(place.topLeft());
}

void TForm1::mnuBrowserClick()
{
    // The command is enabled only after a page has been written, so `lastPage_` is set by then.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(lastPage_)))
        ShowErrorBox(
            this,
            QStringLiteral("ブラウザを起動できませんでした。\n%1").arg(QDir::toNativeSeparators(lastPage_)));
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    // Nothing is dropped while a modal window waits for an answer.
    if (event->mimeData()->hasUrls() && !QApplication::activeModalWidget())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls() || QApplication::activeModalWidget())
        return;
    event->acceptProposedAction();
    const QList<QUrl> urls = event->mimeData()->urls();
    // Several files, or one URL that is not a local file, give an empty name, and the check below
    // turns both away together with folders.
    const QString fileName = urls.size() == 1 ? urls.first().toLocalFile() : QString();
    if (fileName.isEmpty() || QFileInfo(fileName).isDir()) {
        // Answered once the drop is over, so that the file manager is not kept waiting.
        QTimer::singleShot(0, this, [this] {
            ShowErrorBox(this, QStringLiteral("単語帳は一度に一つだけ読み込めます。\n"
                                              "ファイルを一つだけドロップしてください。"));
        });
        return;
    }
    OpenDialog1->remember(fileName);
    // The name is copied into the lambda because this function has returned by the time it runs.
    // With `this` as context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this, fileName] { loadWordList(fileName); });
}

void TForm1::mnuAboutClick()
{
    createOtherWindows();
    Form3->exec();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The run ends with the main window: the list window goes with it.
    if (Form2)
        Form2->close();
    event->accept();
}

int StartQuolma(int &argc, char **argv)
{
    QApplication application(argc, argv);
    // Held in a variable because the translation is removed when its owner is destroyed. Declared
    // after `application` and before `Form1`, it outlives the window and goes before the
    // application does.
    const auto qtJapanese = InstallQtJapanese(); // without it, Qt's own texts stay in English
    QApplication::setStyle(new QuolmaStyle);
    QApplication::setFont(UiFont(12)); // menus, message boxes and file dialogs too
    // Only the main window is built before show(); the other two follow its first paint.
    TForm1 Form1(nullptr, TForm1::OtherWindows::AfterShowing);
    Form1.show();
    return application.exec();
}
