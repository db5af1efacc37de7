#pragma once

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <optional>

#include "core/TagSettings.h"
#include "core/WordList.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class ModalWindowKeeper;
class RememberingFileDialog;
class TForm2;
class TForm3;

// The main window: the tag settings for the HTML page, the count of loaded
// entries, and the menu whose commands load, list, write and show the version.
class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // When the list window and the About window are made, hidden: with this
    // one, or once this one is on screen, so that the program shows its main
    // window sooner. They exist before any command can reach them either way.
    enum class OtherWindows { WithThisOne, AfterShowing };

    explicit TForm1(QWidget *parent = nullptr, OtherWindows otherWindows = OtherWindows::WithThisOne);
    ~TForm1() override;

    // Makes the list window and the About window, once.
    void createOtherWindows();

    // The word list loaded last, if any.
    const std::optional<WordList> &loadedList() const { return list_; }

    QGroupBox *gbxYomis;
    QCheckBox *chkNonPhone;
    QLabel *Label5;
    QLineEdit *edtYomiTag;
    QLabel *Label6;
    QLineEdit *edtYomiToji;
    QGroupBox *gbxMidashis;
    QLabel *Label3;
    QLineEdit *edtMidashiTag;
    QLabel *Label4;
    QLineEdit *edtMidashiToji;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel; // the status bar's one panel

    QMenuBar *MainMenu1;
    QMenu *W1;
    QAction *mnuOpenFile;
    QAction *mnuHTML;
    QAction *N1;
    QAction *Exit1;
    QMenu *Show1;
    QAction *M1;
    QAction *mnuBrowser;
    QAction *mnuAbout;

    RememberingFileDialog *OpenDialog1;
    RememberingFileDialog *SaveDialog1;

    // The list window and the About window, created hidden after this one.
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TForm3> Form3;

  public Q_SLOTS:
    void mnuOpenFileClick();
    void mnuHTMLClick();
    void Exit1Click();
    void M1Click();
    void mnuBrowserClick();
    void mnuAboutClick();

  protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

  private:
    void createControls();
    void createMenu();
    void createStatusBar();
    void createDialogs();

    // Loads `fileName` as the open command does, after its dialog.
    void loadWordList(const QString &fileName);
    // Places the list window beside this one, the first time it is shown.
    void placeListWindow();

    bool otherWindowsAfterPaint_ = false;
    bool listWindowPlaced_ = false;
    // The word list loaded last: what the list window shows and the page holds.
    std::optional<WordList> list_;
    // The page written last in this run, which the browser command opens.
    QString lastPage_;
    ModalWindowKeeper *modalWindowKeeper_;

    // The tags as typed, or nothing after telling the user which one Shift_JIS cannot hold.
    std::optional<TagSettings> readTagSettings();
};

// Start-up: the main window, then (once it is on screen) the list and About
// windows, hidden, then the event loop until the main window closes. Returns the program's exit code.
int StartQuolma(int &argc, char **argv);
