#include "core/page/KanaRows.h"

#include "core/reading/ReadingForms.h"
#include "core/reading/Utf8Readings.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr unsigned char kKatakanaHigh = 0x83;

// Where each row starts among the low bytes of Shift_JIS katakana (0x8340
// ァ to 0x8396 ヶ), in order.
constexpr std::array<unsigned char, 10> kRowStarts = {0x40, 0x4A, 0x54, 0x5E, 0x69,
                                                      0x6E, 0x7D, 0x83, 0x89, 0x8E};

constexpr std::array<std::string_view, 11> kAnchors = {
    "row-a",  "row-ka", "row-sa", "row-ta", "row-na",    "row-ha",
    "row-ma", "row-ya", "row-ra", "row-wa", "row-other",
};

constexpr std::array<std::string_view, 11> kShiftJisLabels = {
    "\x83\x41\x8D\x73", "\x83\x4A\x8D\x73", "\x83\x54\x8D\x73",         "\x83\x5E\x8D\x73",
    "\x83\x69\x8D\x73", "\x83\x6E\x8D\x73", "\x83\x7D\x8D\x73",         "\x83\x84\x8D\x73",
    "\x83\x89\x8D\x73", "\x83\x8F\x8D\x73", "\x82\xBB\x82\xCC\x91\xBC",
};

constexpr std::array<std::string_view, 11> kUtf8Labels = {
    "\xE3\x82\xA2\xE8\xA1\x8C",
    "\xE3\x82\xAB\xE8\xA1\x8C",
    "\xE3\x82\xB5\xE8\xA1\x8C",
    "\xE3\x82\xBF\xE8\xA1\x8C",
    "\xE3\x83\x8A\xE8\xA1\x8C",
    "\xE3\x83\x8F\xE8\xA1\x8C",
    "\xE3\x83\x9E\xE8\xA1\x8C",
    "\xE3\x83\xA4\xE8\xA1\x8C",
    "\xE3\x83\xA9\xE8\xA1\x8C",
    "\xE3\x83\xAF\xE8\xA1\x8C",
    "\xE3\x81\x9D\xE3\x81\xAE\xE4\xBB\x96",
};

// Half-width katakana, Shift_JIS 0xA6 ｦ to 0xDD ﾝ (U+FF66 to U+FF9D), which
// the key keeps as they are: the row of each.
constexpr unsigned char kHalfWidthFirst = 0xA6, kHalfWidthLast = 0xDD;
constexpr KanaRow kHalfWidthRows[] = {
    KanaRow::Wa,                                                        // ｦ
    KanaRow::A,     KanaRow::A,  KanaRow::A,  KanaRow::A,  KanaRow::A,  // ｧ-ｫ
    KanaRow::Ya,    KanaRow::Ya, KanaRow::Ya, KanaRow::Ta,              // ｬｭｮｯ
    KanaRow::Other,                                                     // ｰ
    KanaRow::A,     KanaRow::A,  KanaRow::A,  KanaRow::A,  KanaRow::A,  // ｱ-ｵ
    KanaRow::Ka,    KanaRow::Ka, KanaRow::Ka, KanaRow::Ka, KanaRow::Ka, // ｶ-ｺ
    KanaRow::Sa,    KanaRow::Sa, KanaRow::Sa, KanaRow::Sa, KanaRow::Sa, // ｻ-ｿ
    KanaRow::Ta,    KanaRow::Ta, KanaRow::Ta, KanaRow::Ta, KanaRow::Ta, // ﾀ-ﾄ
    KanaRow::Na,    KanaRow::Na, KanaRow::Na, KanaRow::Na, KanaRow::Na, // ﾅ-ﾉ
    KanaRow::Ha,    KanaRow::Ha, KanaRow::Ha, KanaRow::Ha, KanaRow::Ha, // ﾊ-ﾎ
    KanaRow::Ma,    KanaRow::Ma, KanaRow::Ma, KanaRow::Ma, KanaRow::Ma, // ﾏ-ﾓ
    KanaRow::Ya,    KanaRow::Ya, KanaRow::Ya,                           // ﾔ-ﾖ
    KanaRow::Ra,    KanaRow::Ra, KanaRow::Ra, KanaRow::Ra, KanaRow::Ra, // ﾗ-ﾛ
    KanaRow::Wa,    KanaRow::Wa,                                        // ﾜﾝ
};
static_assert(std::size(kHalfWidthRows) == kHalfWidthLast - kHalfWidthFirst + 1);

// Kana Shift_JIS cannot hold, which a UTF-8 key keeps as they are.
constexpr char32_t kSmallVu = 0x3094;                   // ゔ
constexpr char32_t kVaFirst = 0x30F7, kVaLast = 0x30FA; // ヷ ヸ ヹ ヺ

// The Shift_JIS code of the first character of `key` (one byte for
// half-width katakana), or 0 when there is none; `unheld` takes a UTF-8
// character Shift_JIS cannot hold.
unsigned FirstCode(std::string_view key, TextEncoding encoding, char32_t &unheld)
{
    unheld = 0;
    if (key.empty())
        return 0;
    const auto first = static_cast<unsigned char>(key[0]);
    if (encoding == TextEncoding::ShiftJis) {
        if (first >= 0xA1 && first <= 0xDF)
            return first;
        return key.size() >= 2 ? unsigned(first) << 8 | static_cast<unsigned char>(key[1]) : 0;
    }
    const std::size_t length = Utf8CharacterLength(key);
    if (length < 2)
        return 0;
    const char32_t character = Utf8CodePoint(key, 0, length);
    const unsigned code = ShiftJisCodeOf(character);
    if (code == 0)
        unheld = character;
    return code;
}

} // namespace

KanaRow KanaRowOf(std::string_view sortKey, TextEncoding encoding)
{
    char32_t unheld = 0;
    const unsigned code = FirstCode(sortKey, encoding, unheld);
    if (unheld == kSmallVu)
        return KanaRow::A;
    if (unheld >= kVaFirst && unheld <= kVaLast)
        return KanaRow::Wa;
    if (code >= kHalfWidthFirst && code <= kHalfWidthLast)
        return kHalfWidthRows[code - kHalfWidthFirst];
    const unsigned low = code & 0xFF;
    if (code >> 8 != kKatakanaHigh || low < 0x40 || low > 0x96)
        return KanaRow::Other;
    if (low == 0x94) // ヴ, in case a key has not folded it
        return KanaRow::A;
    if (low == 0x95 || low == 0x96) // ヵ ヶ
        return KanaRow::Ka;
    std::size_t row = 0;
    while (row + 1 < kRowStarts.size() && low >= kRowStarts[row + 1])
        ++row;
    return static_cast<KanaRow>(row);
}

KanaRow KanaRowOfEntry(const Entry &entry, TextEncoding encoding)
{
    if (!entry.sortKey.empty() || entry.reading.empty())
        return KanaRowOf(entry.sortKey, encoding);
    if (encoding == TextEncoding::ShiftJis)
        return KanaRowOf(NormaliseReading(entry.reading).key, encoding);
    return KanaRowOf(NormaliseUtf8Reading(entry.reading).key, encoding);
}

std::string_view KanaRowAnchor(KanaRow row)
{
    return kAnchors[static_cast<std::size_t>(row)];
}

std::string_view KanaRowLabel(KanaRow row, TextEncoding encoding)
{
    const auto &labels = encoding == TextEncoding::ShiftJis ? kShiftJisLabels : kUtf8Labels;
    return labels[static_cast<std::size_t>(row)];
}

std::string_view KanaRowAnchorSuffix(std::size_t nth)
{
    // Shift_JIS order meets a row at most three times (everything else before
    // the kana, among the kanji, after the half-width katakana).
    constexpr std::array<std::string_view, 10> kSuffixes = {"",   "",   "-2", "-3", "-4",
                                                            "-5", "-6", "-7", "-8", "-9"};
    return kSuffixes[std::min(nth, kSuffixes.size() - 1)];
}
