#pragma once

// Shift_JIS (the Windows variant, CP932) code by code, from the generated
// table: the one conversion every part of the program uses, whatever the
// system's own converters know.

// The Shift_JIS code of `character` (one byte or two, high byte first), or 0
// when Shift_JIS cannot hold it. ASCII is its own code; the JIS X 0208 side
// of the characters where the Windows table differs (〜, −, ...) is written
// with the code of its Windows twin.
unsigned ShiftJisCodeOf(char32_t character);

// The character that `code` (one byte or two, high byte first) is read as, or
// 0 when it is none. Codes under 0x80 are ASCII.
char32_t ShiftJisCharacterOf(unsigned code);

namespace sjis {

// Whether `b` may follow a lead byte: a lead byte followed by any other byte
// is no character, and that byte is read on its own.
constexpr bool IsTrailByte(unsigned char b) noexcept
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

} // namespace sjis
