#pragma once

#include "core/Jisho.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

// Shows the user an error message (UTF-8 text) while a load is running.
using ShowErrorFn = std::function<void(const std::string &message)>;

// How much of the input is read at a time.
inline constexpr std::size_t kReadBlockSize = std::size_t{2} << 20;

// The word-list format: lines end at CR LF, CR or LF; the byte 0x1A ends the
// input. A line starting with "*" opens an entry: its reading, then "#"
// headword and "@" part of speech (each switch may come in any order, and "*"
// selects the reading again). ";" starts a comment, an empty line is ignored,
// and any other line is appended to the body of the entry opened last. At most
// JishoCapacity entries load; the entry line past them shows a message through
// `showError` and ends the input.
//
// Every load below fills Jisho and JishoCount only once it is complete. On any
// failure it raises JishoError, and the dictionary keeps its earlier load,
// whole.

// Loads the named word list: a file or a named pipe. Anything else (a device,
// a socket, a folder) is refused, and so is a pipe whose writer does not come
// within a few seconds.
void ReadJishoFile(const std::filesystem::path &fileName, const ShowErrorFn &showError);

// Loads the word list on standard input, whatever it is connected to.
void ReadJishoStandardInput(const ShowErrorFn &showError);

// Loads the word list in `in`, reading `blockSize` bytes at a time.
void ReadJishoStream(std::istream &in, const ShowErrorFn &showError, std::size_t blockSize = kReadBlockSize);
