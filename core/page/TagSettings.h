#pragma once

#include "core/page/PageChoices.h"

#include <string>

// A default tag as Shift_JIS bytes, the encoding a page starts in.
std::string DefaultTagBytes(PageTag tag);

// The user's tags around readings and headwords, as bytes in the page's
// encoding. The defaults are the ones the program starts with.
struct TagSettings {
    std::string readingOpen = DefaultTagBytes(PageTag::ReadingOpen);
    std::string readingClose = DefaultTagBytes(PageTag::ReadingClose);
    std::string headwordOpen = DefaultTagBytes(PageTag::HeadwordOpen);
    std::string headwordClose = DefaultTagBytes(PageTag::HeadwordClose);
    bool omitReadings = false; // leave out the reading of entries that have a headword

    std::string &operator[](PageTag tag);
    const std::string &operator[](PageTag tag) const;

    friend bool operator==(const TagSettings &, const TagSettings &) = default;
};
