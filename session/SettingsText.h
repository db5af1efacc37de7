#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The settings file's text, in the INI form Qt's own settings write (earlier
// versions of the program wrote it through them): keys as "group/name",
// values as text. A value the file holds in another form (a list, a
// "@Variant(...)") reads as nothing.
struct SettingsText {
    QMap<QString, std::optional<QString>> values;
    // Lines that are neither a group, a key nor a comment.
    bool unreadableLines = false;
};

SettingsText ReadSettingsText(const QByteArray &text);

// The text for `values`, every one of them text, as Qt's INI form has it.
QByteArray WriteSettingsText(const QMap<QString, QString> &values);
