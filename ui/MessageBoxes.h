#pragma once

#include <QString>

class QWidget;

// The program's message boxes: one OK button each.

// A condition the program checks itself (the entry limit, an unwritable tag): error icon, title "ｴﾗｰ".
void ShowErrorBox(QWidget *parent, const QString &text);

// "情報" with the information icon.
void ShowInformationBox(QWidget *parent, const QString &text);

// A failed command: error icon, `text` (the failure in the box's words),
// titled with the application's title (the program file's name).
void ShowFailureBox(QWidget *parent, const QString &text);
