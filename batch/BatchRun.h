#pragma once

#include <string>
#include <vector>

// The exit statuses scripts can rely on.
enum BatchStatus {
    kBatchSucceeded = 0,
    kBatchFileFailed = 1, // the word list could not be read or the page not written
    kBatchUsageError = 2  // the command line was wrong; nothing was read or written
};

// Runs quolma-html with `arguments` (the program's name first) and returns its
// exit status. Messages go to standard error in UTF-8.
int RunBatch(const std::vector<std::string> &arguments);
