#pragma once

#include "core/files/FileIdentity.h"

#include <filesystem>

// Opens /dev/null on each of standard input, output and error that the
// program was started without, and remembers which. Call it first thing in
// main(), before any file is opened: one of them would otherwise take
// the free number 0, 1 or 2 and be read or written as if it were the stream.
void GuardStandardStreams();

// Whether the program was started with standard input or output closed.
bool StandardInputWasClosed();
bool StandardOutputWasClosed();

// Whether standard output is the regular file `file` itself, as in
// `quolma-html words.txt >> words.txt`: the page would be written into the
// word list it is made from.
bool StandardOutputIsFile(const std::filesystem::path &file);

// The same for the regular file of `identity`, as a word list read from
// standard input is known where the system gives no name for it (Windows):
// `quolma-html - < words.txt >> words.txt`.
bool StandardOutputIs(const FileIdentity &identity);
