// The reading rules, applied one character at a time by the scalar pass, and
// the choice of pass: short texts take the vector pass (ReadingFormsAvx512.cpp)
// on processors that have it.
#include "core/reading/ReadingForms.h"

#include "core/encoding/ShiftJis.h"
#include "core/reading/ReadingFormsAvx512.h"
#include "core/reading/ReadingRules.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

using namespace reading_rules;

// A two-byte character as the 16-bit number its two bytes make in memory, so
// that it is loaded and stored whole whatever the machine's byte order.
constexpr std::uint16_t InMemory(unsigned high, unsigned low)
{
    return static_cast<std::uint16_t>(std::endian::native == std::endian::little ? low << 8 | high
                                                                                 : high << 8 | low);
}

// What one character becomes, as changes to its two bytes (in memory order),
// so that one entry serves every character that stays as it is, and a step
// is the same few operations whatever the character. The vowel remembered for
// ー is kept as the key ー then gets: its two bytes, and above them their
// length (2, or 0 while there is none).
struct PairStep {
    std::uint32_t vowelKept;  // all ones where the remembered vowel stays
    std::uint32_t vowelSet;   // what this character leaves remembered, if not kept
    std::uint32_t vowelTaken; // all ones for ー, whose key is the remembered one
    std::uint16_t kanaFlip;   // katakana = character ^ kanaFlip
    std::uint16_t keyFlip;    // key = character ^ keyFlip (nothing for ー)
    std::uint8_t kanaLength;  // 2, or 0 for a dropped hyphen
    std::uint8_t keyLength;   // likewise, and 0 for ー, whose length is remembered
    std::uint8_t pair;        // 1 for a two-byte character; 0 on the page of bytes that stand alone
    std::uint8_t padding[13]; // 32 bytes: an entry's place is one shift
};

constexpr std::uint32_t kAll = 0xFFFFFFFF;
constexpr unsigned kRememberedLength = 16; // bit where the remembered key's length sits

// The rules, for the character `code` (high byte first) of a text of `source`.
constexpr PairStep StepFor(unsigned code, ReadingSource source)
{
    unsigned kana = code;
    if (source == ReadingSource::AsTyped && kana >= 0x829F && kana <= 0x82F1) // ぁ to ん
        kana += 0xA1 + (kana > 0x82DD ? 1u : 0u); // 0x837F is no character: む onward shifts one more
    PairStep step{};
    step.vowelKept = kAll;
    step.pair = 1;
    if (source == ReadingSource::AsTyped && kana == kHyphen)
        return step; // gone from both forms
    auto bytes = [](unsigned w) { return InMemory(w >> 8, w & 0xFF); };
    unsigned key = kana;
    step.keyLength = 2;
    if (kana >> 8 == kKatakanaHigh) {
        key = kKatakanaHigh << 8 | kFold[kana & 0xFF];
        if (const unsigned char vowel = kVowel[key & 0xFF]; vowel != 0) {
            step.vowelSet = bytes(kKatakanaHigh << 8 | vowel) | 2u << kRememberedLength;
            step.vowelKept = 0;
        }
    } else if (kana == kLongMark) {
        step.vowelTaken = kAll;
        step.keyLength = 0;
    }
    step.kanaFlip = static_cast<std::uint16_t>(bytes(code) ^ bytes(kana));
    step.keyFlip = static_cast<std::uint16_t>(bytes(code) ^ (kana == kLongMark ? 0u : bytes(key)));
    step.kanaLength = 2;
    return step;
}

// Only characters that start with 0x81, 0x82 or 0x83 change, each with a page
// of entries by its second byte; every other two-byte character shares a page
// that leaves it alone. The last page is for a byte that stands alone: taken
// as the start of a pair, it adds nothing and counts no pair.
constexpr unsigned kUnchangedPage = 0;
constexpr unsigned kAlonePage = 4;
constexpr unsigned kPageCount = 5;

constexpr std::array<unsigned char, 256> kPageOf = [] {
    std::array<unsigned char, 256> pages{};
    for (unsigned b = 0; b < 256; ++b)
        pages[b] = static_cast<unsigned char>(!sjis::IsLeadByte(static_cast<unsigned char>(b)) ? kAlonePage
                                              : b >= 0x81 && b <= 0x83                         ? b - 0x80
                                                                       : kUnchangedPage);
    return pages;
}();

using StepTable = std::array<PairStep, kPageCount * 256>;

template <ReadingSource source>
constexpr StepTable kSteps = [] {
    StepTable steps{};
    for (unsigned low = 0; low < 256; ++low) {
        steps[kUnchangedPage * 256 + low] = StepFor(0x8800 | low, source); // a kanji
        for (unsigned high = 0x81; high <= 0x83; ++high)
            steps[kPageOf[high] * 256 + low] = StepFor(high << 8 | low, source);
        steps[kAlonePage * 256 + low].vowelKept = kAll;
    }
    return steps;
}();

// How far both forms have got, and the key remembered for ー.
struct Progress {
    std::size_t kanaLength = 0;
    std::size_t keyLength = 0;
    std::uint32_t vowel = 0; // none yet
};

// One two-byte character: writes two bytes to each form, then counts only
// those that belong, so that no character takes a branch of its own.
inline void StepPair(const PairStep &step, const unsigned char *pair, char *kana, char *key, Progress &at)
{
    std::uint16_t bytes;
    std::memcpy(&bytes, pair, 2);
    const auto kanaBytes = static_cast<std::uint16_t>(bytes ^ step.kanaFlip);
    const std::uint32_t taken = at.vowel & step.vowelTaken;
    const auto keyBytes = static_cast<std::uint16_t>((bytes ^ step.keyFlip) | taken);
    std::memcpy(kana + at.kanaLength, &kanaBytes, 2);
    std::memcpy(key + at.keyLength, &keyBytes, 2);
    at.kanaLength += step.kanaLength;
    at.keyLength += step.keyLength + (taken >> kRememberedLength);
    at.vowel = (at.vowel & step.vowelKept) | step.vowelSet;
}

// Readings are short and made of two-byte characters only. A text of at most
// kFixed bytes is first taken as whole pairs, through a fixed number of them,
// so that its length costs no branch either; a text where that fails (a byte
// standing alone) goes through again character by character.
constexpr std::size_t kFixed = 14;

// Room for a form of a text of `size` bytes, which it never outgrows. Short
// texts, as readings are, get a string's whole inline buffer, so that making
// it costs the same whatever their length.
inline std::string Room(std::size_t size)
{
    return size <= kInline ? std::string(kInline, '\0') : std::string(size, '\0');
}

// Both forms of `text`, read as `source`, in one pass with the stepping rule.
// A character's writes stay inside what the text has read so far, so each
// form's room is enough.
template <ReadingSource source> ReadingForms Normalise(std::string_view text)
{
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    ReadingForms forms{Room(size), Room(size)};
    char *kana = forms.katakana.data();
    char *key = forms.key.data();
    Progress at;
    if (size <= kFixed) {
        // Where the text has no whole pair left, a pair steps over zero
        // bytes: a byte that stands alone, whose page adds nothing and counts
        // no pair.
        static constexpr unsigned char kZeros[2] = {};
        std::size_t pairs = 0;
        for (std::size_t p = 0; p < kFixed; p += 2) {
            // Chosen by a mask, not a condition, so that the compiler keeps it branch-free.
            const std::uintptr_t inside = std::uintptr_t{0} - static_cast<std::uintptr_t>(p + 1 < size);
            const auto *pair = reinterpret_cast<const unsigned char *>(
                ((reinterpret_cast<std::uintptr_t>(in) + p) & inside) |
                (reinterpret_cast<std::uintptr_t>(kZeros) & ~inside));
            const PairStep &step = kSteps<source>[kPageOf[pair[0]] * 256u + pair[1]];
            pairs += step.pair;
            StepPair(step, pair, kana, key, at);
        }
        if (2 * pairs == size) {
            forms.katakana.resize(at.kanaLength);
            forms.key.resize(at.keyLength);
            return forms;
        }
        at = Progress{}; // a byte stands alone somewhere: step through it as below
    }
    for (std::size_t p = 0; p < size;) {
        const unsigned page = kPageOf[in[p]];
        if (page == kAlonePage || p + 1 == size) {
            kana[at.kanaLength++] = static_cast<char>(in[p]);
            key[at.keyLength++] = static_cast<char>(in[p]);
            ++p;
        } else {
            StepPair(kSteps<source>[page * 256u + in[p + 1]], in + p, kana, key, at);
            p += 2;
        }
    }
    forms.katakana.resize(at.kanaLength);
    forms.key.resize(at.keyLength);
    return forms;
}

template <ReadingSource source>
[[gnu::always_inline]] inline ReadingForms NormaliseWith(ReadingPass pass, std::string_view text)
{
#ifdef QUOLMA_VECTOR_READINGS
    if (pass == ReadingPass::Best && kVectorPassAvailable && text.size() <= kVectorMax)
        return NormaliseOnVector(text, source);
#else
    (void)pass;
#endif
    return Normalise<source>(text);
}

} // namespace

std::string ToKatakana(std::string_view reading)
{
    return NormaliseWith<ReadingSource::AsTyped>(ReadingPass::Best, reading).katakana;
}

std::string ToSortKey(std::string_view katakana)
{
    return NormaliseWith<ReadingSource::Katakana>(ReadingPass::Best, katakana).key;
}

ReadingForms NormaliseReading(std::string_view reading)
{
    return NormaliseWith<ReadingSource::AsTyped>(ReadingPass::Best, reading);
}

ReadingForms NormaliseReadingWith(ReadingPass pass, std::string_view text, ReadingSource source)
{
    return source == ReadingSource::AsTyped ? NormaliseWith<ReadingSource::AsTyped>(pass, text)
                                            : NormaliseWith<ReadingSource::Katakana>(pass, text);
}
