#include "DialogCatcher.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

namespace {
constexpr char kAnswered[] = "answeredByDialogCatcher";
} // namespace

DialogCatcher::DialogCatcher()
{
    qApp->installEventFilter(this);
}

DialogCatcher::~DialogCatcher()
{
    qApp->removeEventFilter(this);
}

void DialogCatcher::chooseFile(const QString &fileName, const QString &filter)
{
    answers_.enqueue({true, fileName, filter});
}

void DialogCatcher::cancelFileDialog(const QString &typedName, const QString &filter)
{
    answers_.enqueue({false, typedName, filter});
}

bool DialogCatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    // A dialog shown again, brought back after it was minimised, is still waiting for its first answer.
    if (!qobject_cast<QMessageBox *>(watched) && !qobject_cast<QFileDialog *>(watched))
        return false;
    if (watched->property(kAnswered).toBool())
        return false;
    watched->setProperty(kAnswered, true);

    // The answers wait for the dialog's own event loop: answering inside show() would leave exec() waiting.
    if (auto *box = qobject_cast<QMessageBox *>(watched)) {
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        messageBoxes.append({box->icon(), box->windowTitle(), box->text(), buttons, box->windowFlags()});
        QTimer::singleShot(0, box, [this, box] {
            if (whileMessageBoxShown)
                whileMessageBoxShown(box);
            box->buttons().value(0)->click();
        });
    } else if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
        const auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        fileDialogs.append({nameBox ? nameBox->text() : QString(), dialog->directory().absolutePath(),
                            dialog->selectedNameFilter()});
        const Answer answer = answers_.isEmpty() ? Answer{false, {}, {}} : answers_.dequeue();
        QTimer::singleShot(0, dialog, [this, dialog, answer] {
            if (whileFileDialogShown)
                whileFileDialogShown(dialog);
            if (!answer.filter.isEmpty())
                dialog->selectNameFilter(answer.filter);
            // Types the full name, as a user may: the name box, not a file picked earlier, decides.
            for (auto *view : dialog->findChildren<QAbstractItemView *>())
                view->clearSelection();
            auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (nameBox && !answer.fileName.isEmpty())
                nameBox->setText(answer.fileName);
            if (answer.confirm)
                static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, as the Open button calls it
            else
                dialog->reject();
        });
    }
    return false;
}
