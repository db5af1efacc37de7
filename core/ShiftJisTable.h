#pragma once

#include <cstddef>
#include <cstdint>

// A character Shift_JIS holds and the code it is written as: one byte (0xA1
// to 0xDF, half-width katakana) or two, high byte first.
struct ShiftJisCode {
    char16_t character;
    std::uint16_t code;
};

// Every such character outside ASCII, in order of code point.
extern const ShiftJisCode kShiftJisCodes[];
extern const std::size_t kShiftJisCodeCount;
