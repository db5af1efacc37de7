#pragma once

#include <QString>
#include <QStringView>

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"
#include "core/page/TagSettings.h"

#include <stdexcept>
#include <string>
#include <string_view>

// The one crossing between the word list's bytes and the windows' text.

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

// What the user calls the tag held in `field` (読みのタグ, ...), in both programs.
QString TagName(std::string TagSettings::*field);

// The refusal shown when the tag named `tagName` (読みのタグ, ...) holds
// `character`, which Shift_JIS cannot write. Both programs word it alike.
QString UnwritableTagMessage(const QString &tagName, const QString &character);

// Bytes from a word list in `encoding` as text to show.
QString FromListBytes(std::string_view bytes, TextEncoding encoding);

// Text typed by the user as bytes of a page in `encoding`: UTF-8 takes any
// character; Shift_JIS refuses as ToSjis does.
SjisBytes ToPageBytes(QStringView text, TextEncoding encoding);

// A character of the word list that the page's encoding cannot hold. what()
// is the message for the user.
class UnwritableCharacter : public std::runtime_error {
  public:
    explicit UnwritableCharacter(const QString &character);
};

// `list` with its bytes in `encoding` (Shift_JIS or UTF-8), the same entries
// in the same order. Raises UnwritableCharacter for a character Shift_JIS
// cannot hold; the list is unchanged when it is in `encoding` already.
WordList ConvertWordList(const WordList &list, TextEncoding encoding);
