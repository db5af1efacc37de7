#pragma once

#include <QString>

class AboutWindow;
class MainWindow;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class StatusMessage;

// The main window's controls, found as the user finds them: the tag edits by
// the label beside them in their group box, the rest by their captions. A
// control that cannot be found so fails the test with its caption.
struct MainWindowControls {
    explicit MainWindowControls(const MainWindow &window);

    QLineEdit *readingTag;
    QLineEdit *readingClosingTag;
    QLineEdit *headwordTag;
    QLineEdit *headwordClosingTag;
    QLineEdit *title; // the edit of the label 題名
    QCheckBox *omitReadings;
    QLabel *statusPanel;
    StatusMessage *statusMessage; // the panel beside the count, hidden while empty

    QMenu *workMenu;
    QAction *openWordList;
    QAction *reload;
    QAction *writePage;
    QAction *overwritePage;
    QAction *autoUpdate;
    QAction *exit;
    QMenu *viewMenu;
    QAction *showList;
    QAction *openInBrowser;
    QAction *about;

    // The status panel's text.
    QString status() const;
    // What the panel beside it says, or nothing while it is hidden.
    QString message() const;
};

// The item `caption` (without its access key) of 作業 → 出力の文字コード, or nothing.
QAction *PageEncodingChoice(const MainWindowControls &controls, const QString &caption);

// `caption` as it reads without its access key: "UTF-8(&U)" reads "UTF-8".
QString WithoutAccessKey(QString caption);

// The edit on the line of the label `labelText` in the group box titled `boxTitle`.
QLineEdit *EditBesideLabel(const MainWindow &window, const QString &boxTitle, const QString &labelText);

// The About window's one button and its text, found by their kind.
QPushButton *CloseButton(const AboutWindow &about);
QPlainTextEdit *NameAndVersion(const AboutWindow &about);
