#pragma once

#include "core/TextEncoding.h"
#include "core/WordList.h"

#include <cstddef>
#include <filesystem>
#include <iosfwd>

// The name standard input goes by in messages.
inline constexpr const char *kStandardInputName = "標準入力";

// How much of the input is read at a time.
inline constexpr std::size_t kReadBlockSize = std::size_t{2} << 20;

// The word-list format: lines end at CR LF, CR or LF; the byte 0x1A ends the
// input. A line starting with "*" opens an entry: its reading, then "#"
// headword and "@" part of speech (each switch may come in any order, and "*"
// selects the reading again). ";" starts a comment, an empty line is ignored,
// and any other line is appended to the body of the entry opened last. At most
// kMaxEntries entries load; the entry line past them ends the input, and the
// list carries LoadNotice::TooManyEntries.
//
// The encoding: a byte-order mark says UTF-8 or UTF-16 (turned into UTF-8 as
// it is read); without one, bytes that are valid UTF-8 and hold a character
// of three or four bytes are UTF-8, and anything else is Shift_JIS. `encoding`
// may fix it instead.
//
// Every load returns the list sorted, or raises FileError and returns nothing.

// Loads the named word list: a file or a named pipe. Anything else (a device,
// a socket, a folder) is refused, and so is a pipe whose writer does not come
// within a few seconds.
WordList ReadWordListFile(const std::filesystem::path &fileName,
                          EncodingChoice encoding = EncodingChoice::Detect);

// Loads the word list on standard input, whatever it is connected to.
WordList ReadWordListStandardInput(EncodingChoice encoding = EncodingChoice::Detect);

// Loads the word list in `in`, reading `blockSize` bytes at a time.
WordList ReadWordList(std::istream &in, std::size_t blockSize = kReadBlockSize,
                      EncodingChoice encoding = EncodingChoice::Detect);
