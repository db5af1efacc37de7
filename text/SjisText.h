#pragma once

#include <QString>
#include <QStringView>

#include "core/encoding/TextEncoding.h"

#include <string>
#include <string_view>

// The one crossing between the word list's bytes and the windows' text.
// (Between encodings, and into UTF-8 for the command: core/encoding/TextCrossing.h.)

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

// Bytes from a word list in `encoding` as text to show.
QString FromListBytes(std::string_view bytes, TextEncoding encoding);
