#include "core/Yomi.h"

#include "core/ShiftJis.h"

#include <array>
#include <cstdint>

namespace {

constexpr unsigned char kKatakanaHigh = 0x83; // high byte of every full-width katakana
constexpr std::uint16_t kHyphen = 0x815D;     // ‐
constexpr std::uint16_t kLongMark = 0x815B;   // ー

// Low byte (of 0x83xx) of each kana that folds, to the low byte of its plain kana.
constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> fold{};
    constexpr std::pair<unsigned char, unsigned char> rows[] = {
        {0x40, 0x41}, {0x42, 0x43}, {0x44, 0x45}, {0x94, 0x45}, {0x46, 0x47}, {0x48, 0x49}, {0x4B, 0x4A},
        {0x95, 0x4A}, {0x4D, 0x4C}, {0x4F, 0x4E}, {0x51, 0x50}, {0x96, 0x50}, {0x53, 0x52}, {0x55, 0x54},
        {0x57, 0x56}, {0x59, 0x58}, {0x5B, 0x5A}, {0x5D, 0x5C}, {0x5F, 0x5E}, {0x61, 0x60}, {0x64, 0x63},
        {0x62, 0x63}, {0x66, 0x65}, {0x68, 0x67}, {0x6F, 0x6E}, {0x70, 0x6E}, {0x72, 0x71}, {0x73, 0x71},
        {0x75, 0x74}, {0x76, 0x74}, {0x78, 0x77}, {0x79, 0x77}, {0x7B, 0x7A}, {0x7C, 0x7A}, {0x83, 0x84},
        {0x85, 0x86}, {0x87, 0x88}, {0x8E, 0x8F},
    };
    for (auto [from, to] : rows)
        fold[from] = to;
    return fold;
}();

// Low byte (of 0x83xx) of each plain kana, to the low byte of its vowel.
constexpr std::array<unsigned char, 256> kVowel = [] {
    std::array<unsigned char, 256> vowel{};
    constexpr std::pair<unsigned char, std::array<unsigned char, 10>> rows[] = {
        {0x41, {0x41, 0x4A, 0x54, 0x5E, 0x69, 0x6E, 0x7D, 0x84, 0x89, 0x8F}}, // ア段
        {0x43, {0x43, 0x4C, 0x56, 0x60, 0x6A, 0x71, 0x7E, 0x8A, 0x90}},       // イ段
        {0x45, {0x45, 0x4E, 0x58, 0x63, 0x6B, 0x74, 0x80, 0x86, 0x8B}},       // ウ段
        {0x47, {0x47, 0x50, 0x5A, 0x65, 0x6C, 0x77, 0x81, 0x8C, 0x91}},       // エ段
        {0x49, {0x49, 0x52, 0x5C, 0x67, 0x6D, 0x7A, 0x82, 0x88, 0x8D, 0x92}}, // オ段
        {0x93, {0x93}},                                                       // ン
    };
    for (const auto &[v, kana] : rows)
        for (unsigned char k : kana)
            if (k != 0)
                vowel[k] = v;
    return vowel;
}();

std::uint16_t codeAt(std::string_view text, std::size_t pos)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(text[pos]) << 8 |
                                      static_cast<unsigned char>(text[pos + 1]));
}

void appendCode(std::string &out, std::uint16_t code)
{
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

} // namespace

std::string ToKatakana(std::string_view reading)
{
    std::string result;
    result.reserve(reading.size());
    for (std::size_t p = 0; p < reading.size();) {
        if (sjis::charLength(reading, p) == 1) {
            result.push_back(reading[p++]);
            continue;
        }
        std::uint16_t w = codeAt(reading, p);
        if (w >= 0x829F && w <= 0x82F1) // ぁ to ん; 0x837F is no character, so む onward shifts one more
            w = static_cast<std::uint16_t>(w + (w <= 0x82DD ? 0xA1 : 0xA2));
        if (w != kHyphen)
            appendCode(result, w);
        p += 2;
    }
    return result;
}

std::string ToSortKey(std::string_view katakana)
{
    std::string result;
    result.reserve(katakana.size());
    std::uint16_t vowel = 0; // none yet
    for (std::size_t p = 0; p < katakana.size();) {
        if (sjis::charLength(katakana, p) == 1) {
            result.push_back(katakana[p++]);
            continue;
        }
        std::uint16_t c = codeAt(katakana, p);
        p += 2;
        if (c >> 8 == kKatakanaHigh) {
            const unsigned char low = static_cast<unsigned char>(c & 0xFF);
            if (kFold[low] != 0)
                c = static_cast<std::uint16_t>(kKatakanaHigh << 8 | kFold[low]);
            if (const unsigned char v = kVowel[c & 0xFF]; v != 0)
                vowel = static_cast<std::uint16_t>(kKatakanaHigh << 8 | v);
        } else if (c == kLongMark) {
            if (vowel == 0)
                continue;
            c = vowel;
        }
        appendCode(result, c);
    }
    return result;
}
