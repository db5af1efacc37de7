#pragma once

#include "core/encoding/TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>

// Text between the word list's encodings and UTF-8, which is what a person
// types and reads, through the program's own Shift_JIS table.

// Shift_JIS bytes as UTF-8. A byte that starts no character, or a lead byte
// before one that cannot follow it, becomes U+FFFD.
std::string ShiftJisToUtf8(std::string_view bytes);

// Bytes of a list in `encoding` as UTF-8; a byte that is no character becomes U+FFFD.
std::string ListBytesToUtf8(std::string_view bytes, TextEncoding encoding);

// UTF-8 text as bytes in `encoding` (Shift_JIS or UTF-8). Refuses rather than
// substitutes: a stand-in byte would silently corrupt the page.
struct EncodedText {
    std::string bytes;
    char32_t unencodable = 0; // the first character the encoding cannot hold
    bool refused = false;

    bool ok() const { return !refused; }
};
EncodedText EncodeUtf8As(std::string_view utf8, TextEncoding encoding);

// Bytes of a list in `from` as bytes in `to`, the same as EncodeUtf8As of
// ListBytesToUtf8, into `out`, which keeps its room: for converting many
// fields one after another without allocating. Returns the first character
// `to` cannot hold (`out` then holds part of the text), or nothing.
std::optional<char32_t> ConvertListBytes(std::string_view bytes, TextEncoding from, TextEncoding to,
                                         std::string &out);

// "U+2603": the code point as the messages show it, at least four digits.
std::string CodePointName(char32_t character);

// The character as UTF-8.
std::string Utf8Of(char32_t character);
