#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;

// Answers the program's real modal dialogs the way a user would, and keeps
// what each one showed. Message boxes are answered with OK; file dialogs with
// the answers queued by the test, in order, or cancelled when none is left.
class DialogCatcher : public QObject {
  public:
    struct MessageBox {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QStringList buttons;
        Qt::WindowFlags flags;
    };
    struct FileDialog {
        QString name;   // the name box when the dialog opened
        QString folder; // the folder it opened in
        QString filter; // the filter chosen when it opened
    };

    DialogCatcher();
    ~DialogCatcher() override;

    // The next file dialog confirms `fileName` (absolute), with `filter` chosen first when given.
    void chooseFile(const QString &fileName, const QString &filter = {});
    // The next file dialog is cancelled, after `typedName` is typed and `filter` chosen when given.
    void cancelFileDialog(const QString &typedName = {}, const QString &filter = {});

    QList<MessageBox> messageBoxes;
    QList<FileDialog> fileDialogs;

    // Run on each file dialog or message box once it is on screen, before the answer.
    std::function<void(QFileDialog *)> whileFileDialogShown;
    std::function<void(QMessageBox *)> whileMessageBoxShown;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct Answer {
        bool confirm;
        QString fileName;
        QString filter;
    };
    QQueue<Answer> answers_;
};
