#pragma once

#include <QMainWindow>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/TagSettings.h"
#include "core/WordList.h"

class AboutWindow;
class HeadwordListWindow;
class ModalWindowKeeper;
class QAction;
class QMenu;
class QCheckBox;
class QLabel;
class QLineEdit;
class RememberingFileDialog;
class StatusMessage;
class WordListWatcher;

// The main window: the tag settings for the HTML page, the count of loaded
// entries, and the menu whose commands load, list, write and show the version.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // When the list window and the About window are made, hidden: with this
    // one, or once this one is on screen, so that the program shows its main
    // window sooner. They exist before any command can reach them either way.
    enum class OtherWindows { WithThisOne, AfterShowing };

    explicit MainWindow(QWidget *parent = nullptr, OtherWindows otherWindows = OtherWindows::WithThisOne);
    ~MainWindow() override;

    // Makes the list window and the About window, once.
    void createOtherWindows();

    // The list window and the About window, or nothing before they are made.
    HeadwordListWindow *listWindow() const { return listWindow_.get(); }
    AboutWindow *aboutWindow() const { return aboutWindow_.get(); }

    // The word list loaded last, if any.
    const std::optional<WordList> &loadedList() const { return list_; }

  public Q_SLOTS:
    void openWordList();
    // Loads the word list loaded last again, as the open command loads it.
    void reloadWordList();
    void writePage();
    // Writes the page written last again, with no dialog.
    void overwritePage();
    void exitProgram();
    void showList();
    void openInBrowser();
    void showAbout();

  protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    // How a command tells the user what went wrong: in boxes, as the menu
    // commands do, or in the status bar, while the word list is followed on
    // disk and a box would interrupt the user's typing.
    enum class Reporting { Boxes, StatusBar };

    void createControls();
    void createMenu();
    void createStatusBar();
    void createDialogs();

    // Loads `fileName` as the open command does, after its dialog; whether it loaded.
    bool loadWordList(const QString &fileName, Reporting reporting = Reporting::Boxes);
    // Writes the page to `fileName` through the same refusals and writer as
    // the HTML command; whether it was written.
    bool writePageTo(const QString &fileName, Reporting reporting);
    // Reloads the word list that changed on disk and writes the page again.
    void updateFromDisk();
    // Says in the status bar that the page written last is written.
    void sayPageWritten();
    void setAutoUpdate(bool on);
    void reportFailure(const std::exception &failure, Reporting reporting);
    void reportError(const QString &text, Reporting reporting);
    // Fills the list window from the word list loaded now.
    void fillListWindow();
    // Places the list window beside this one, the first time it is shown.
    void placeListWindow();
    void createPageEncodingMenu(QMenu *workMenu);
    // The tags as typed, in `encoding`, or nothing after telling the user which
    // one Shift_JIS cannot hold.
    std::optional<TagSettings> readTagSettings(TextEncoding encoding, Reporting reporting);
    // The encoding the next page is written in.
    TextEncoding pageEncoding() const;

    QCheckBox *omitReadingsCheck_ = nullptr;
    QLineEdit *readingTagEdit_ = nullptr;
    QLineEdit *readingClosingTagEdit_ = nullptr;
    QLineEdit *headwordTagEdit_ = nullptr;
    QLineEdit *headwordClosingTagEdit_ = nullptr;
    QLabel *statusPanel_ = nullptr;          // the status bar's panel for the count
    StatusMessage *statusMessage_ = nullptr; // beside it, while a quiet command has something to say

    QAction *openWordListAction_ = nullptr;
    QAction *reloadAction_ = nullptr;
    QAction *writePageAction_ = nullptr;
    QAction *overwritePageAction_ = nullptr;
    QAction *autoUpdateAction_ = nullptr;
    QAction *exitAction_ = nullptr;
    QAction *showListAction_ = nullptr;
    QAction *openInBrowserAction_ = nullptr;
    QAction *aboutAction_ = nullptr;

    RememberingFileDialog *openDialog_ = nullptr;
    RememberingFileDialog *saveDialog_ = nullptr;

    // The list window and the About window, created hidden after this one.
    std::unique_ptr<HeadwordListWindow> listWindow_;
    std::unique_ptr<AboutWindow> aboutWindow_;

    bool otherWindowsAfterPaint_ = false;
    bool listWindowPlaced_ = false;
    // The word list loaded last: what the list window shows and the page holds.
    std::optional<WordList> list_;
    // The name it was loaded by, which the reload command loads again.
    QString listFileName_;
    // Follows that file on disk while 自動更新 is on.
    WordListWatcher *watcher_ = nullptr;
    // The page's encoding as the user chose it; nothing: the word list's.
    std::optional<TextEncoding> pageEncoding_;
    // The page written last in this run, which the browser command opens
    // and the overwrite command writes again.
    QString lastPage_;
    ModalWindowKeeper *modalWindowKeeper_ = nullptr;
};
