#include "ui/MessageBoxes.h"

#include "ui/ModalWindows.h"

#include "core/FileError.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <new>

namespace {
void ShowBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent, kModalWindowFlags);
    box.exec();
}
} // namespace

void ShowErrorBox(QWidget *parent, const QString &text)
{
    ShowBox(parent, QMessageBox::Critical, QStringLiteral("ｴﾗｰ"), text);
}

void ShowInformationBox(QWidget *parent, const QString &text)
{
    ShowBox(parent, QMessageBox::Information, QStringLiteral("情報"), text);
}

QString FailureText(const std::exception &failure)
{
    // A file's failure: the reason, then the file on a line of its own.
    if (const auto *fileFailure = dynamic_cast<const FileError *>(&failure))
        return QString::fromUtf8(fileFailure->reason()) + u'\n' +
               QString::fromUtf8(DisplayName(fileFailure->file()));
    if (dynamic_cast<const std::bad_alloc *>(&failure))
        return QString::fromUtf8(reasons::kOutOfMemory);
    // Any other failure carries UTF-8 text meant for the user.
    return QString::fromUtf8(failure.what());
}

void ShowFailureBox(QWidget *parent, const std::exception &failure)
{
    ShowBox(parent, QMessageBox::Critical, QCoreApplication::applicationName(), FailureText(failure));
}
