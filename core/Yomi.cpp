#include "core/Yomi.h"

#include "core/ShiftJis.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned char kKatakanaHigh = 0x83; // high byte of every full-width katakana
constexpr std::uint16_t kHyphen = 0x815D;     // ‐
constexpr std::uint16_t kLongMark = 0x815B;   // ー

// Low byte (of 0x83xx) of each katakana to the low byte of its plain kana;
// every other byte maps to itself, so the lookup needs no branch.
constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> fold{};
    for (std::size_t i = 0; i < fold.size(); ++i)
        fold[i] = static_cast<unsigned char>(i);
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

} // namespace

// Both operations write into a result as long as their input, which they never
// outgrow, and trim it at the end: these run for every reading of every load.

std::string ToKatakana(std::string_view reading)
{
    std::string result(reading.size(), '\0');
    const auto *in = reinterpret_cast<const unsigned char *>(reading.data());
    const std::size_t size = reading.size();
    char *out = result.data();
    for (std::size_t p = 0; p < size;) {
        const unsigned char b = in[p];
        if (!sjis::isLeadByte(b) || p + 1 == size) {
            *out++ = static_cast<char>(b);
            ++p;
            continue;
        }
        unsigned w = static_cast<unsigned>(b) << 8 | in[p + 1];
        p += 2;
        if (w >= 0x829F && w <= 0x82F1) // ぁ to ん; 0x837F is no character, so む onward shifts one more
            w += 0xA1 + (w > 0x82DD ? 1u : 0u);
        else if (w == kHyphen)
            continue;
        *out++ = static_cast<char>(w >> 8);
        *out++ = static_cast<char>(w & 0xFF);
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

std::string ToSortKey(std::string_view katakana)
{
    std::string result(katakana.size(), '\0');
    const auto *in = reinterpret_cast<const unsigned char *>(katakana.data());
    const std::size_t size = katakana.size();
    char *out = result.data();
    unsigned char vowel = 0; // low byte of the remembered vowel (0x83xx); none yet
    for (std::size_t p = 0; p < size;) {
        const unsigned char high = in[p];
        if (!sjis::isLeadByte(high) || p + 1 == size) {
            *out++ = static_cast<char>(high);
            ++p;
            continue;
        }
        unsigned char low = in[p + 1];
        p += 2;
        if (high == kKatakanaHigh) {
            low = kFold[low];
            vowel = kVowel[low] != 0 ? kVowel[low] : vowel;
        } else if ((high << 8 | low) == kLongMark) {
            if (vowel == 0)
                continue;
            *out++ = static_cast<char>(kKatakanaHigh);
            *out++ = static_cast<char>(vowel);
            continue;
        }
        *out++ = static_cast<char>(high);
        *out++ = static_cast<char>(low);
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

namespace {

// What one kana (a character 0x82xx or 0x83xx) becomes: its katakana, its
// sort-key character, and the vowel it sets (0 for none). Looked up as one
// piece, so the common character costs one load and no branches.
struct KanaStep {
    char kana[2];
    char sort[2];
    unsigned char vowel;
};

constexpr std::array<KanaStep, 512> kKanaSteps = [] {
    std::array<KanaStep, 512> steps{};
    for (unsigned code = 0x8200; code <= 0x83FF; ++code) {
        unsigned w = code;
        if (w >= 0x829F && w <= 0x82F1)
            w += 0xA1 + (w > 0x82DD ? 1u : 0u);
        auto low = static_cast<unsigned char>(w & 0xFF);
        KanaStep &step = steps[code - 0x8200];
        step.kana[0] = static_cast<char>(w >> 8);
        step.kana[1] = static_cast<char>(low);
        if (w >> 8 == kKatakanaHigh) {
            low = kFold[low];
            step.vowel = kVowel[low];
        }
        step.sort[0] = static_cast<char>(w >> 8);
        step.sort[1] = static_cast<char>(low);
    }
    return steps;
}();

// Writes the katakana and the key of `reading` (`size` bytes) to `kana` and
// `sort`, each with room for `size` bytes; returns the two lengths. A character
// of the reading stays one character of the katakana (or goes, for a hyphen),
// so the key can be made from each as it is converted.
std::pair<std::size_t, std::size_t> normalise(const unsigned char *in, std::size_t size, char *kana,
                                              char *sort)
{
    // Lengths rather than moving pointers: fewer live values, so all stay in registers.
    std::size_t k = 0;
    std::size_t s = 0;
    unsigned char vowel = 0;
    for (std::size_t p = 0; p < size;) {
        const unsigned char high = in[p];
        // Kana first: readings are mostly made of them, and 0x82 and 0x83 are lead bytes.
        if (static_cast<unsigned>(high - 0x82) < 2 && p + 1 < size) {
            const KanaStep &step = kKanaSteps[static_cast<unsigned>(high - 0x82) << 8 | in[p + 1]];
            std::memcpy(kana + k, step.kana, 2);
            std::memcpy(sort + s, step.sort, 2);
            k += 2;
            s += 2;
            p += 2;
            vowel = step.vowel != 0 ? step.vowel : vowel;
            continue;
        }
        if (p + 1 == size || !sjis::isLeadByte(high)) {
            kana[k++] = static_cast<char>(high);
            sort[s++] = static_cast<char>(high);
            ++p;
            continue;
        }
        const unsigned char low = in[p + 1];
        p += 2;
        const unsigned w = static_cast<unsigned>(high) << 8 | low;
        if (w == kHyphen)
            continue;
        kana[k++] = static_cast<char>(high);
        kana[k++] = static_cast<char>(low);
        if (w == kLongMark) {
            if (vowel == 0)
                continue;
            sort[s++] = static_cast<char>(kKatakanaHigh);
            sort[s++] = static_cast<char>(vowel);
            continue;
        }
        sort[s++] = static_cast<char>(high);
        sort[s++] = static_cast<char>(low);
    }
    return {k, s};
}

} // namespace

ReadingForms NormaliseReading(std::string_view reading)
{
    const auto *in = reinterpret_cast<const unsigned char *>(reading.data());
    const std::size_t size = reading.size();
    // Readings are short: build both forms on the stack, then make each string
    // once at its final length.
    constexpr std::size_t kShort = 64;
    if (size <= kShort) {
        char kana[kShort];
        char sort[kShort];
        const auto [kanaLength, sortLength] = normalise(in, size, kana, sort);
        return {std::string(kana, kanaLength), std::string(sort, sortLength)};
    }
    ReadingForms forms{std::string(size, '\0'), std::string(size, '\0')};
    const auto [kanaLength, sortLength] = normalise(in, size, forms.katakana.data(), forms.key.data());
    forms.katakana.resize(kanaLength);
    forms.key.resize(sortLength);
    return forms;
}
