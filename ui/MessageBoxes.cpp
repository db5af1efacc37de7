#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QMessageBox>

void ShowErrorBox(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QStringLiteral("ｴﾗｰ"), text);
}

void ShowInformationBox(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QStringLiteral("情報"), text);
}

void ShowFailureBox(QWidget *parent, const std::exception &failure)
{
    // Failures carry UTF-8 text meant for the user.
    QMessageBox::critical(parent, QCoreApplication::applicationName(), QString::fromUtf8(failure.what()));
}
