#pragma once

#include "DialogCatcher.h"
#include "WordListFile.h"

#include "ui/MainWindow.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

// The everyday loop under test: a word list in a folder, a main window on
// screen, and a page beside the list. The dialogs are answered as a user would.
struct EditLoop {
    // Writes `text` as the word list words.txt and shows the main window.
    explicit EditLoop(const QString &text);

    // Loads the word list through the open dialog; page.html through the save
    // dialog. What the dialogs showed is forgotten afterwards, so that a test
    // sees only what came after.
    void loadThroughTheDialog();
    void writeThroughTheDialog();

    // Brings the main window to the front, as a click on it does after a
    // dialog or the list window had the focus.
    void activate();
    // Types `keys` into the control that has the focus in the main window.
    void press(const QKeySequence &keys);

    // The headwords the open list window shows, in order.
    QStringList listedHeadwords() const;

    WordListFolder folder;
    DialogCatcher dialogs;
    MainWindow form;
    QString wordList;
    QString page;
};

// Word lists for the loop: three entries in file order 学校, 愛, 傘 (in
// dictionary order 愛, 傘, 学校), then the same with 犬 added, which sorts
// second, then with 猫 added too, which sorts last.
inline const QString kThreeEntries =
    QStringLiteral("*がっこー#学校@名\n学ぶところ。\n*あい#愛@名\nLove.\n*かさ#傘@名\n雨の日に。\n");
inline const QString kFourEntries = kThreeEntries + QStringLiteral("*いぬ#犬@名\nワン。\n");
inline const QString kFiveEntries = kFourEntries + QStringLiteral("*ねこ#猫@名\nニャー。\n");

// `text` in Shift_JIS, as the page holds it.
QByteArray Sjis(const QString &text);
