#pragma once

#include "core/FileError.h"
#include "core/page/PageChoices.h"

#include <QString>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// What went wrong in a command, as facts; each window words them with the
// functions below, which take the words from the core's vocabulary
// (core/words) and only turn them into Qt's text.
struct Failure {
    enum class Kind {
        File,                // a file could not be read or written, or memory ran short: `reason`,
                             // `file` (none when memory ran short with no file at hand), `code`,
                             // `detail`
        SameAsWordList,      // the page would have been written over its word list: `file`
        UnwritableTag,       // a tag holds `character`, which the page's encoding cannot: `tag`;
                             // the title, when there is no `tag`
        UnwritableCharacter, // the word list holds `character`, which the page's encoding cannot
        Other,               // anything else, worded in `message`
    };
    Kind kind = Kind::Other;
    Reason reason = Reason::OpenFailed; // for File and SameAsWordList
    ReasonDetail detail;
    std::filesystem::path file;
    std::error_code code;
    std::optional<PageTag> tag;
    QString character;
    // The whole message for the user, where the failure carries its own words.
    QString message;

    // The facts of a failure the core raised.
    static Failure From(const std::exception &failure);

    // Whether the command refused to write over the word list it read.
    bool isSameAsWordList() const { return kind == Kind::SameAsWordList; }
};

// For a message box: the reason, then the file on a line of its own.
QString BoxText(const Failure &failure);

// For the status bar, where there is room for a few words: the reason and
// the file's own name. BoxText, with the full path, is its tool tip.
QString StatusText(const Failure &failure);

// The file's name that StatusText ends with, so that a narrow status bar
// can keep it in sight; empty for a failure that names no file.
QString StatusFileName(const Failure &failure);

// For a command's line on standard error: "NAME: reason".
QString CommandLineText(const Failure &failure);
