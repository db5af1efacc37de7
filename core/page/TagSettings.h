#pragma once

#include <string>

// The user's tags around readings and headwords, as bytes in the page's
// encoding. The defaults here are the ones the program starts with.
struct TagSettings {
    std::string readingOpen = "<FONT COLOR=\"red\"><B>";
    std::string readingClose = "</B></FONT>";
    std::string headwordOpen = "\x81\x79";  // 【
    std::string headwordClose = "\x81\x7A"; // 】
    bool omitReadings = false;              // leave out the reading of entries that have a headword

    friend bool operator==(const TagSettings &, const TagSettings &) = default;
};
