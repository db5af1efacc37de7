#pragma once

#include "core/page/PageChoices.h"

#include <QString>

// The tags around readings and headwords as the windows hold them, and whether
// readings are left out; the defaults are the core's (kDefaultPageTags). They
// cross into the core's PageTags, UTF-8, with PageTagsOf.
struct PageTagTexts {
    QString readingOpen = QString::fromUtf8(kDefaultPageTags[0]);
    QString readingClose = QString::fromUtf8(kDefaultPageTags[1]);
    QString headwordOpen = QString::fromUtf8(kDefaultPageTags[2]);
    QString headwordClose = QString::fromUtf8(kDefaultPageTags[3]);
    bool omitReadings = false;

    friend bool operator==(const PageTagTexts &, const PageTagTexts &) = default;
};

// The tags as the core takes them, in UTF-8, and back.
PageTags PageTagsOf(const PageTagTexts &texts);
PageTagTexts PageTagTextsOf(const PageTags &tags, bool omitReadings);
