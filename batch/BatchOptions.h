#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"
#include "session/PageTagTexts.h"

#include <QString>
#include <QStringList>

#include <optional>

// What one run of quolma-html is asked to do.
struct BatchOptions {
    QString wordList;            // "-" reads standard input
    std::optional<QString> page; // no page: the page goes to standard output
    // The tags as typed, and whether readings are left out; they become bytes
    // once the page's encoding is known.
    PageTagTexts tags;
    bool list = false; // print the sorted table instead of a page
    EncodingChoice encoding = EncodingChoice::Detect;
    std::optional<TextEncoding> pageEncoding; // nothing: the word list's
    std::size_t maxEntries = kMaxEntries;     // 0: no limit
    PageOptions pageOptions;
    std::optional<QString> pageTemplate; // the user's page around the entries

    ReadOptions readOptions() const { return {.encoding = encoding, .maxEntries = maxEntries}; }
};

struct ParsedArguments {
    enum class Action {
        Run,
        ShowHelp,
        ShowVersion,
        Refuse // a usage error: `message` says why
    };
    Action action = Action::Refuse;
    BatchOptions options;
    QString message;
    QString helpText;
};

// Reads the command line (arguments()[0] is the program). Nothing is opened here.
ParsedArguments ParseBatchArguments(const QStringList &arguments);
