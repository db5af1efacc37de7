#pragma once

#include <QString>

#include <exception>

class QWidget;

// The program's message boxes: one OK button each.

// A condition the program checks itself (the entry limit, an unwritable tag): error icon, title "ｴﾗｰ".
void ShowErrorBox(QWidget *parent, const QString &text);

// "情報" with the information icon.
void ShowInformationBox(QWidget *parent, const QString &text);

// A failure in the words the window shows it: for a file, the reason, then
// the file on a line of its own.
QString FailureText(const std::exception &failure);

// A failed command: error icon, the failure's own message, titled with the
// application's title (the program file's name).
void ShowFailureBox(QWidget *parent, const std::exception &failure);
