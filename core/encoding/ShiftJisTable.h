#pragma once

#include <cstddef>
#include <cstdint>

// A character Shift_JIS holds and the code it is written as: one byte (0xA1
// to 0xDF, half-width katakana) or two, high byte first.
struct ShiftJisCode {
    char16_t character;
    std::uint16_t code;
};

// Every such character outside ASCII, in order of code point; no two share a code.
extern const ShiftJisCode kShiftJisCodes[];
extern const std::size_t kShiftJisCodeCount;

// Characters written with the code of one above (the JIS X 0208 side where
// the Windows table differs), never read back as themselves.
extern const ShiftJisCode kShiftJisAlternatives[];
extern const std::size_t kShiftJisAlternativeCount;

// Codes read as a character that is written with another code (the NEC and
// IBM rows that hold the same characters twice), by code.
extern const ShiftJisCode kShiftJisReadOnlyCodes[];
extern const std::size_t kShiftJisReadOnlyCodeCount;
