#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordListReader.h"
#include "core/page/PageChoices.h"
#include "core/pipeline/Pipeline.h"

#include <string>
#include <vector>

// What one run of quolma-html is asked to do.
struct BatchOptions {
    ListInput wordList;
    PageOutput page;     // nothing: the page goes to standard output
    PageChoices choices; // the tags as typed in UTF-8; bytes once the page's encoding is known
    bool list = false;   // print the sorted table instead of a page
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
    std::string message;
    std::string helpText;
};

// Reads the command line (arguments[0] is the program). Nothing is opened here.
ParsedArguments ParseBatchArguments(const std::vector<std::string> &arguments);
