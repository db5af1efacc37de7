/*
 * Shows modal message boxes: three functions choose the icon and title, and one shared helper runs
 * the box and returns only once the user has closed it.
 */
#include "ui/MessageBoxes.h"

#include "ui/ModalWindows.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {
void ShowBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    // Can live on the stack, since exec() below blocks until the box closes.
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

void ShowFailureBox(QWidget *parent, const QString &text)
{
    ShowBox(parent, QMessageBox::Critical, QCoreApplication::applicationName(), text);
}
