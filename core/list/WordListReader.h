#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>

// The name standard input goes by in messages. UTF-8 by its type: a path made
// from narrow text is read in the ANSI code page on Windows.
inline constexpr const char8_t *kStandardInputName = u8"標準入力";

// How much of the input is read at a time.
inline constexpr std::size_t kReadBlockSize = std::size_t{2} << 20;

// The most input read without an entry line ending in it: 256 MiB.
inline constexpr std::uint64_t kLongestStretch = std::uint64_t{256} << 20;

// How a word list is to be read.
struct ReadOptions {
    EncodingChoice encoding = EncodingChoice::Detect;
    // The most entries to load; 0 loads them all. The entry line past them ends
    // the input, and the list carries LoadNotice::TooManyEntries.
    std::size_t maxEntries = kMaxEntries;
};

// The word-list format: lines end at CR LF, CR or LF; the byte 0x1A ends the
// input. A line starting with "*" opens an entry: its reading, then "#"
// headword and "@" part of speech (each switch may come in any order, and "*"
// selects the reading again). ";" starts a comment, an empty line is ignored,
// and any other line is appended to the body of the entry opened last. At most
// ReadOptions::maxEntries entries load (kMaxEntries unless asked otherwise).
//
// The encoding: a byte-order mark says UTF-8 or UTF-16 (turned into UTF-8 as
// it is read); without one, bytes that are valid UTF-8 and hold a character
// of three or four bytes are UTF-8, and anything else is Shift_JIS. `encoding`
// may fix it instead.
//
// Memory follows what is read, not the size the file claims: the reader stops
// at the entry limit and never holds more than the bytes up to it.
// An input that goes on for more than kLongestStretch bytes without an entry
// line ending in it (one endless line, or lines that never open an entry) is
// refused with kNoEndInSight, so that /dev/zero or `yes` on standard input
// ends the load.
//
// Every load returns the list sorted, or raises FileError and returns nothing.

// Loads the named word list: a file or a named pipe. Anything else (a device,
// a socket, a folder) is refused, and so is a pipe whose writer does not come
// within a few seconds.
WordList ReadWordListFile(const std::filesystem::path &fileName, const ReadOptions &options);
WordList ReadWordListFile(const std::filesystem::path &fileName,
                          EncodingChoice encoding = EncodingChoice::Detect);

// Loads the word list on standard input, whatever it is connected to.
WordList ReadWordListStandardInput(const ReadOptions &options);
WordList ReadWordListStandardInput(EncodingChoice encoding = EncodingChoice::Detect);

// Loads the word list in `in`, reading `blockSize` bytes at a time.
WordList ReadWordList(std::istream &in, const ReadOptions &options, std::size_t blockSize = kReadBlockSize);
WordList ReadWordList(std::istream &in, std::size_t blockSize = kReadBlockSize,
                      EncodingChoice encoding = EncodingChoice::Detect);
