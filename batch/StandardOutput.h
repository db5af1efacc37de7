#pragma once

#include <string_view>

// The name standard output goes by in messages.
inline constexpr const char *kStandardOutputName = "標準出力";

// Writes `bytes` to standard output as they are and flushes them. A failed
// write (a full disk, a closed device) raises JishoError, so a script never
// takes a cut page for a whole one.
void WriteStandardOutput(std::string_view bytes);

// Reads standard input and writes standard output as bytes, with no line-end
// translation, where the system would otherwise make one.
void UseBinaryStandardStreams();
