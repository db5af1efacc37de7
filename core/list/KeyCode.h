#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A key as a code that orders as its bytes do, in which a katakana of a
// Shift_JIS key (0x8340 to 0x8396) takes one byte and every other character
// three, so that a code's first eight bytes, which a sort compares at once,
// hold eight katakana where the key's own held four.
//
// The key is read as Shift_JIS reads it: a lead byte and the byte after it,
// or a byte alone. Each character codes as itself behind a byte that puts it
// below the katakana (0x01) or above them (0x59), the katakana as 0x02 to
// 0x58 in their order, and a lead byte that ends the key as that byte behind
// its class alone. Two keys compare as their codes, a code that is the start
// of another being the smaller, and equal codes are equal keys.
struct KeyCode {
    std::uint64_t prefix = 0; // the code's first eight bytes, the first the highest, zeros past its end
    std::size_t size = 0;     // the whole code's
};

inline KeyCode KeyCodeOf(std::string_view key) noexcept
{
    constexpr unsigned kFirstKatakana = 0x8340;
    constexpr unsigned kLastKatakana = 0x8396;
    const auto *bytes = reinterpret_cast<const unsigned char *>(key.data());
    // Up to eight katakana, as nearly every key is: each its second byte,
    // moved down, with no branch for each.
    if (key.size() % 2 == 0 && key.size() <= 16) {
        bool katakana = true;
        std::uint64_t prefix = 0;
        for (std::size_t p = 0; p < key.size(); p += 2) {
            const unsigned character = bytes[p] << 8 | bytes[p + 1];
            katakana &= character - kFirstKatakana <= kLastKatakana - kFirstKatakana;
            prefix |= std::uint64_t{(character - kFirstKatakana + 0x02) & 0xFF} << (56 - 4 * p);
        }
        if (katakana)
            return {prefix, key.size() / 2};
    }
    KeyCode code;
    const auto put = [&code](unsigned byte) {
        if (code.size < 8)
            code.prefix |= std::uint64_t{byte} << (56 - 8 * code.size);
        ++code.size;
    };
    for (std::size_t p = 0; p < key.size();) {
        const unsigned first = bytes[p];
        const bool lead = (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC);
        const bool pair = lead && p + 1 < key.size();
        const unsigned character = first << 8 | (pair ? bytes[p + 1] : 0u);
        p += pair ? 2 : 1;
        if (pair && character >= kFirstKatakana && character <= kLastKatakana) {
            put(0x02 + (character - kFirstKatakana));
            continue;
        }
        put(character < kFirstKatakana ? 0x01 : 0x59);
        put(first);
        if (!lead) // a byte alone, as if a pair with 0
            put(0);
        else if (pair)
            put(character & 0xFF);
    }
    return code;
}
