#pragma once

#include <string_view>

// Text for the person at the terminal (messages, help, the headword list), in
// UTF-8. On Windows a console is written in UTF-16, whatever its code page, so
// that Japanese reads as Japanese; a pipe or a file gets the UTF-8 bytes, as on
// every other system, so that scripts see the same bytes everywhere.

// To standard output. Raises FileError as WriteStandardOutput does.
void WriteStandardOutputText(std::string_view text);

// To standard error; a failure there has nowhere to be told.
void WriteStandardErrorText(std::string_view text);
