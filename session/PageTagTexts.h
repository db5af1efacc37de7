#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/page/TagSettings.h"

#include <QString>

#include <stdexcept>
#include <string>

// The tags around readings and headwords as the user types them, and whether
// readings are left out. The defaults here are the ones every start shows.
struct PageTagTexts {
    QString readingOpen = QStringLiteral("<FONT COLOR=\"red\"><B>");
    QString readingClose = QStringLiteral("</B></FONT>");
    QString headwordOpen = QStringLiteral("【");
    QString headwordClose = QStringLiteral("】");
    bool omitReadings = false;

    friend bool operator==(const PageTagTexts &, const PageTagTexts &) = default;
};

// A tag holding a character the page's encoding cannot hold. what() is the
// message for the user, in UTF-8.
class UnwritableTag : public std::runtime_error {
  public:
    UnwritableTag(std::string TagSettings::*tag, const QString &character);

    // Which tag, as the field of TagSettings that would hold its bytes.
    std::string TagSettings::*tag() const { return tag_; }
    const QString &character() const { return character_; }

  private:
    std::string TagSettings::*tag_;
    QString character_;
};

// The tags as bytes of a page in `encoding`, for the writer. Raises
// UnwritableTag for the first character the encoding cannot hold, in the
// order the tags stand in the window; a stand-in byte would corrupt the page.
TagSettings EncodeTags(const PageTagTexts &tags, TextEncoding encoding);
