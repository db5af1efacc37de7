#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

#include "core/list/WordList.h"
#include "session/RememberedSettings.h"
#include "session/WordListSession.h"

class AboutWindow;
class HeadwordListWindow;
class ModalWindowKeeper;
class PreviewWindow;
class QAction;
class QMenu;
class QCheckBox;
class QLabel;
class QLineEdit;
class RememberingFileDialog;
class StatusMessage;

// The main window: the tag settings for the HTML page, the count of loaded
// entries, and the menu whose commands load, list, write and show the version.
// What the commands work on is the session's; the window asks the user, hands
// the answer to the session and shows how it went.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // When the list window and the About window are made, hidden: with this
    // one, or once this one is on screen, so that the program shows its main
    // window sooner. They exist before any command can reach them either way.
    enum class OtherWindows { WithThisOne, AfterShowing };

    // `settingsFile` holds what the window remembers between runs; empty:
    // the one in the user's configuration folder.
    explicit MainWindow(QWidget *parent = nullptr, OtherWindows otherWindows = OtherWindows::WithThisOne,
                        const QString &settingsFile = {});
    ~MainWindow() override;

    // Makes the list window and the About window, once.
    void createOtherWindows();

    // The list window and the About window, or nothing before they are made.
    HeadwordListWindow *listWindow() const { return listWindow_.get(); }
    AboutWindow *aboutWindow() const { return aboutWindow_.get(); }
    PreviewWindow *previewWindow() const { return previewWindow_.get(); }

    // The word list loaded last, if any.
    const std::optional<WordList> &loadedList() const { return session_->list(); }
    // What the commands work on.
    const WordListSession &session() const { return *session_; }

  public Q_SLOTS:
    void openWordList();
    // Loads the word list loaded last again, as the open command loads it.
    void reloadWordList();
    void writePage();
    // Writes the page written last again, with no dialog.
    void overwritePage();
    void exitProgram();
    void showList();
    // プレビュー: the page as it would be written now, written nowhere.
    void showPreview();
    void openInBrowser();
    void showAbout();
    // 最近使った単語帳: loads `wordList`, and takes its page and encoding again.
    void openRecentList(const QString &wordList);
    // ページのひな形を選ぶ / ひな形を使わない.
    void choosePageTemplate();
    void stopUsingPageTemplate();
    // いまの設定を既定にする / 既定の設定に戻す.
    void storeStartSettings();
    void resetStartSettings();

  protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Keeps a file dragged over a tag edit from turning into tag text.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // How a command tells the user what went wrong: in boxes, as the menu
    // commands do, or in the status bar, while the word list is followed on
    // disk and a box would interrupt the user's typing.
    enum class Reporting { Boxes, StatusBar };

    void createControls();
    void createMenu();
    void createStatusBar();
    void createDialogs();
    // Gives `window` the commands' shortcuts, and Escape and Ctrl+W to close it.
    void addCommandsTo(QWidget *window);
    // Takes a drag or a drop as a copy: the file is only read.
    static void acceptAsCopy(QDropEvent *event);

    // Loads `fileName` as the open command does, after its dialog.
    void loadWordList(const QString &fileName);
    // Runs `load` and tells how it went in boxes, as part of the load: the
    // count, the list window and the preview change only once they are answered.
    LoadOutcome loadTellingInBoxes(const std::function<LoadOutcome()> &load);
    // Shows the list the session holds now: the count, the list window, the preview.
    void showListChange();
    // Ctrl+S while the list has no page: says how to make one.
    void sayNoPageYet();
    // Tells the user how a command went: in boxes, or in the status bar.
    void showLoad(const LoadOutcome &outcome, Reporting reporting);
    void showUpdateFromDisk(const LoadOutcome &loaded, const std::optional<WriteOutcome> &written);
    void showFailure(const Failure &failure, Reporting reporting);
    void showError(const QString &text, Reporting reporting);
    // Says in the status bar that `page` is written.
    void sayPageWritten(const QString &page);
    // The caption of the count, the actions that can run, the open list
    // window: everything the window derives from the session, after every outcome.
    void updateFromSession();
    // Hands the tags as typed to the session, which writes them into pages.
    void passTagsToSession();
    // Fills the list window from the word list loaded now.
    void fillListWindow();
    // Places the list window beside this one, the first time it is shown.
    void placeListWindow();
    void createPageEncodingMenu(QMenu *workMenu);
    // Shows `settings`, all but the kana index, in the controls and hands them to the session.
    void applyStartSettings(const PageChoices &settings);
    void setPageEncodingChoice(std::optional<TextEncoding> encoding);
    // Says in the status bar which template the pages are written in.
    void sayPageTemplate();
    void fillRecentListsMenu();
    // Says in the status bar that the settings could not be stored.
    void sayNotStored();

    QCheckBox *omitReadingsCheck_ = nullptr;
    QLineEdit *readingTagEdit_ = nullptr;
    QLineEdit *readingClosingTagEdit_ = nullptr;
    QLineEdit *headwordTagEdit_ = nullptr;
    QLineEdit *headwordClosingTagEdit_ = nullptr;
    QLineEdit *titleEdit_ = nullptr;
    QLabel *statusPanel_ = nullptr;          // the status bar's panel for the count
    StatusMessage *statusMessage_ = nullptr; // beside it, while a quiet command has something to say

    QAction *openWordListAction_ = nullptr;
    QAction *reloadAction_ = nullptr;
    QAction *writePageAction_ = nullptr;
    QAction *overwritePageAction_ = nullptr;
    QAction *autoUpdateAction_ = nullptr;
    QAction *noEntryLimitAction_ = nullptr;
    QAction *kanaIndexAction_ = nullptr;
    QAction *choosePageTemplateAction_ = nullptr;
    QAction *stopUsingPageTemplateAction_ = nullptr;
    QAction *exitAction_ = nullptr;
    QAction *showListAction_ = nullptr;
    QAction *previewAction_ = nullptr;
    // Ctrl+S while 上書き出力 is greyed: there is no page to write again.
    QAction *noPageYetAction_ = nullptr;
    QAction *openInBrowserAction_ = nullptr;
    QAction *aboutAction_ = nullptr;
    QMenu *recentListsMenu_ = nullptr;
    QAction *storeStartSettingsAction_ = nullptr;
    QAction *resetStartSettingsAction_ = nullptr;
    QList<std::pair<QAction *, std::optional<TextEncoding>>> pageEncodingActions_;

    RememberingFileDialog *openDialog_ = nullptr;
    RememberingFileDialog *saveDialog_ = nullptr;
    RememberingFileDialog *templateDialog_ = nullptr;

    // The list window and the About window, created hidden after this one.
    std::unique_ptr<HeadwordListWindow> listWindow_;
    std::unique_ptr<AboutWindow> aboutWindow_;
    std::unique_ptr<PreviewWindow> previewWindow_;

    bool otherWindowsAfterPaint_ = false;
    bool listWindowPlaced_ = false;
    // While a load tells its notices in boxes, its list change waits for them.
    bool holdingListChange_ = false;
    bool listChangeHeld_ = false;
    WordListSession *session_ = nullptr;
    ModalWindowKeeper *modalWindowKeeper_ = nullptr;
};
