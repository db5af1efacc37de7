#pragma once

#include <QString>

// Text for the person at the terminal (messages, help, the headword list).
// On Windows a console is written in UTF-16, whatever its code page, so that
// Japanese reads as Japanese; a pipe or a file gets UTF-8 bytes, as on every
// other system, so that scripts see the same bytes everywhere.

// To standard output. Raises FileError as WriteStandardOutput does.
void WriteStandardOutputText(const QString &text);

// To standard error; a failure there has nowhere to be told.
void WriteStandardErrorText(const QString &text);
