#pragma once

#include <span>
#include <string_view>

// The name standard output goes by in messages, as kStandardInputName is.
inline constexpr const char8_t *kStandardOutputName = u8"標準出力";

// Writes `pieces` to standard output as they are, in one gather write. A
// failed write (a full disk, a closed device) raises FileError, so a script
// never takes a cut page for a whole one.
void WriteStandardOutput(std::span<const std::string_view> pieces);
void WriteStandardOutput(std::string_view bytes);

// Reads standard input and writes standard output and error as bytes, with
// no line-end translation, where the system would otherwise make one.
void UseBinaryStandardStreams();
