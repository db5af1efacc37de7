#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// The one crossing between the core's Shift_JIS bytes and the windows' text.

// Bytes from the word list as text to show. Bytes that are no Shift_JIS
// character show as U+FFFD.
QString FromSjis(std::string_view bytes);

struct SjisBytes {
    std::string bytes;
    // The first character that Shift_JIS cannot hold; empty when every one fit.
    QString unencodable;

    bool ok() const { return unencodable.isEmpty(); }
};

// Text typed by the user as Shift_JIS bytes. Refuses rather than substitutes:
// a stand-in byte would silently corrupt the page.
SjisBytes ToSjis(QStringView text);

// The refusal shown when the tag named `tagName` (読みのタグ, ...) holds
// `character`, which Shift_JIS cannot write. Both programs word it alike.
QString UnwritableTagMessage(const QString &tagName, const QString &character);
