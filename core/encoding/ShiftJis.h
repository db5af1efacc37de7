#pragma once

#include <cstddef>
#include <string_view>

// How the program steps through Shift_JIS text: a lead byte (0x81-0x9F or
// 0xE0-0xFC) starts a two-byte character unless it is the last byte of the
// text; every other byte, half-width katakana included, stands alone.
namespace sjis {

constexpr bool IsLeadByte(unsigned char b) noexcept
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Length in bytes (1 or 2) of the character that starts at `pos` of `text`.
constexpr std::size_t CharLength(std::string_view text, std::size_t pos) noexcept
{
    return IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

} // namespace sjis
