#include "core/ReadingForms.h"

#include "core/ShiftJis.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

// The vector pass is built for x86-64 with GCC or clang, but not with GCC for
// Windows, which does not align the stack for the wide registers it spills.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                                      \
    !(defined(_WIN32) && !defined(__clang__))
#define QUOLMA_VECTOR_READINGS 1
#include <immintrin.h>
#endif

namespace {

constexpr unsigned char kKatakanaHigh = 0x83; // high byte of every full-width katakana
constexpr unsigned kHyphen = 0x815D;          // ‐
constexpr unsigned kLongMark = 0x815B;        // ー

// Low byte (of 0x83xx) of each katakana to the low byte of its plain kana;
// every other byte maps to itself.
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

// What the text is: a reading as typed (ToKatakana's input, hiragana and
// hyphens allowed), or katakana already (ToSortKey's input, taken as it is).
enum class Source { Reading, Katakana };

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
constexpr PairStep StepFor(unsigned code, Source source)
{
    unsigned kana = code;
    if (source == Source::Reading && kana >= 0x829F && kana <= 0x82F1) // ぁ to ん
        kana += 0xA1 + (kana > 0x82DD ? 1u : 0u); // 0x837F is no character: む onward shifts one more
    PairStep step{};
    step.vowelKept = kAll;
    step.pair = 1;
    if (source == Source::Reading && kana == kHyphen)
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

template <Source source>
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

// Room for a form of a text of `size` bytes, which it never outgrows. Short
// texts, as readings are, get a string's whole inline buffer (15 bytes in the
// usual standard libraries), so that making it costs the same whatever their
// length.
constexpr std::size_t kInline = 15;

// Readings are short and made of two-byte characters only. A text of at most
// kFixed bytes is first taken as whole pairs, through a fixed number of them,
// so that its length costs no branch either; a text where that fails (a byte
// standing alone) goes through again character by character.
constexpr std::size_t kFixed = 14;

inline std::string Room(std::size_t size)
{
    return size <= kInline ? std::string(kInline, '\0') : std::string(size, '\0');
}

// Both forms of `text`, read as `source`, in one pass with the stepping rule.
// A character's writes stay inside what the text has read so far, so each
// form's room is enough.
template <Source source> ReadingForms Normalise(std::string_view text)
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

#ifdef QUOLMA_VECTOR_READINGS
#define QUOLMA_VECTOR_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2")))

// The vector pass: a text of up to 15 bytes (so that both forms fit in a
// string's inline buffer and nothing is allocated), one byte to a lane of one
// register, every rule applied to all lanes at once, so that the text's
// length costs no branch and its characters one, which nearly always goes the
// same way. A lane that starts a two-byte character carries that
// character's changes; the lane after it carries the changed second byte;
// dropped characters are squeezed out at the end.
constexpr std::size_t kVectorMax = kInline;

// Second bytes 0x40 to 0xBF (of 0x83xx), where every fold and every vowel
// lies, as two 64-byte halves of one 128-entry table.
struct alignas(64) LowTable {
    std::array<unsigned char, 128> bytes;
};

constexpr LowTable kVectorFold = [] {
    LowTable table{};
    for (unsigned i = 0; i < 128; ++i)
        table.bytes[i] = kFold[0x40 + i];
    return table;
}();

// The vowel a character leaves remembered, by its second byte before folding
// (0 for none), so that it need not wait for the fold.
constexpr LowTable kVectorVowel = [] {
    LowTable table{};
    for (unsigned i = 0; i < 128; ++i)
        table.bytes[i] = kVowel[kFold[0x40 + i]];
    return table;
}();

QUOLMA_VECTOR_TARGET inline __m128i Splat(unsigned char byte)
{
    return _mm_set1_epi8(static_cast<char>(byte));
}

// Each lane of `index` (0 to 127) looked up in `table`.
QUOLMA_VECTOR_TARGET inline __m128i LookUp(const LowTable &table, __m128i index)
{
    const __m512i low = _mm512_load_si512(table.bytes.data());
    const __m512i high = _mm512_load_si512(table.bytes.data() + 64);
    const __m512i found = _mm512_permutex2var_epi8(low, _mm512_zextsi128_si512(index), high);
    return _mm512_maskz_extracti32x4_epi32(0xF, found, 0); // its low quarter, the text's lanes
}

// The lanes that start a two-byte character, from the lanes that hold a lead
// byte: in each run of lead bytes the first starts one, the next is its second
// byte, and so on by turns; the byte after the run is the second byte of the
// run's last character, when that one is still open. A run's lanes go by
// whether it begins at an even or an odd lane; adding a run's first bit
// carries through the whole run and so clears it.
QUOLMA_VECTOR_TARGET inline std::uint32_t PairStarts(std::uint32_t lead, std::uint32_t beforeLast)
{
    constexpr std::uint32_t even = 0x55555555;
    const std::uint32_t runStarts = lead & ~(lead << 1);
    const std::uint32_t evenRuns = lead & ~(lead + (runStarts & even));
    const std::uint32_t oddRuns = lead & ~evenRuns;
    return ((evenRuns & even) | (oddRuns & ~even)) & beforeLast;
}

// `bytes` with the lanes not in `keep` squeezed out, into a form of
// kInline characters. All 16 lanes are stored: `keep` holds at most 15, so
// the last lane is zero, and lands on the form's terminating null.
QUOLMA_VECTOR_TARGET inline void Fill(std::string &form, __mmask16 keep, __m128i bytes)
{
    static_assert(kVectorMax == kInline && kInline + 1 == sizeof(__m128i));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(form.data()), _mm_maskz_compress_epi8(keep, bytes));
    form.resize(static_cast<unsigned>(__builtin_popcount(keep)));
}

// Both forms from the text's lanes, given the lanes that start a two-byte
// character. With `evenStarts` every even lane but a last one starts one (as
// in a reading of two-byte characters only), so a vowel is carried an even
// number of lanes and one step fewer does.
template <Source source, bool evenStarts>
[[gnu::always_inline]] QUOLMA_VECTOR_TARGET inline ReadingForms FormsOf(__m128i in, __mmask16 inText,
                                                                        __mmask16 starts)
{
    const __m128i next = _mm_srli_si128(in, 1); // each lane's following byte
    const auto seconds = static_cast<__mmask16>(starts << 1);

    // The katakana: ぁ to ん move to 0x83, their second byte on by 0xA1, or
    // by 0xA2 from む on, past 0x837F; ‐ goes.
    __mmask16 hiragana = 0;
    __mmask16 hyphens = 0;
    if constexpr (source == Source::Reading) {
        hiragana = _mm_mask_cmpeq_epi8_mask(starts, in, Splat(0x82)) &
                   _mm_cmple_epu8_mask(_mm_sub_epi8(next, Splat(0x9F)), Splat(0xF1 - 0x9F));
        hyphens = _mm_mask_cmpeq_epi8_mask(starts, in, Splat(kHyphen >> 8)) &
                  _mm_cmpeq_epi8_mask(next, Splat(kHyphen & 0xFF));
    }
    const __m128i shift =
        _mm_mask_blend_epi8(_mm_cmpgt_epu8_mask(next, Splat(0xDD)), Splat(0xA1), Splat(0xA2));
    const __m128i kanaHigh = _mm_mask_mov_epi8(in, hiragana, Splat(kKatakanaHigh));
    const __m128i kanaLow = _mm_mask_add_epi8(next, hiragana, next, shift); // on a character's first lane
    const __m128i kana =
        _mm_mask_mov_epi8(kanaHigh, static_cast<__mmask16>(hiragana << 1), _mm_slli_si128(kanaLow, 1));

    // The key: folds and vowels on 0x83, ー on 0x81.
    const __m128i index = _mm_sub_epi8(kanaLow, Splat(0x40));
    const __mmask16 inTable = _mm_mask_cmpeq_epi8_mask(starts, kanaHigh, Splat(kKatakanaHigh)) &
                              _mm_cmplt_epu8_mask(index, Splat(0x80));
    __m128i vowel = _mm_maskz_mov_epi8(inTable, LookUp(kVectorVowel, index));
    const __mmask16 longMarks = _mm_mask_cmpeq_epi8_mask(starts, kanaHigh, Splat(kLongMark >> 8)) &
                                _mm_cmpeq_epi8_mask(kanaLow, Splat(kLongMark & 0xFF));
    // Carry each vowel forward to every later lane until the next one: after
    // these steps each lane holds the vowel of the last character at or
    // before it that sets one (ー sets none, so it finds the one before it).
    if constexpr (!evenStarts)
        vowel = _mm_mask_mov_epi8(vowel, _mm_testn_epi8_mask(vowel, vowel), _mm_slli_si128(vowel, 1));
    vowel = _mm_mask_mov_epi8(vowel, _mm_testn_epi8_mask(vowel, vowel), _mm_slli_si128(vowel, 2));
    vowel = _mm_mask_mov_epi8(vowel, _mm_testn_epi8_mask(vowel, vowel), _mm_slli_si128(vowel, 4));
    vowel = _mm_mask_mov_epi8(vowel, _mm_testn_epi8_mask(vowel, vowel), _mm_slli_si128(vowel, 8));
    const __mmask16 remembered = _mm_mask_test_epi8_mask(longMarks, vowel, vowel);
    const __mmask16 forgotten = longMarks & ~remembered;

    __m128i keyLow = _mm_mask_mov_epi8(kanaLow, inTable, LookUp(kVectorFold, index));
    keyLow = _mm_mask_mov_epi8(keyLow, longMarks, vowel);
    __m128i key = _mm_mask_mov_epi8(kana, remembered, Splat(kKatakanaHigh));
    key = _mm_mask_mov_epi8(key, seconds, _mm_slli_si128(keyLow, 1));

    const auto keepKana = static_cast<__mmask16>(inText & ~(hyphens | hyphens << 1));
    const auto keepKey = static_cast<__mmask16>(keepKana & ~(forgotten | forgotten << 1));
    ReadingForms forms{std::string(kInline, '\0'), std::string(kInline, '\0')};
    Fill(forms.katakana, keepKana, kana);
    Fill(forms.key, keepKey, key);
    return forms;
}

template <Source source> QUOLMA_VECTOR_TARGET ReadingForms NormaliseShort(std::string_view text)
{
    const auto inText = static_cast<__mmask16>((1u << text.size()) - 1);
    const __m128i in = _mm_maskz_loadu_epi8(inText, text.data());
    const __mmask16 lead =
        _mm_mask_cmple_epu8_mask(inText, _mm_sub_epi8(in, Splat(0x81)), Splat(0x9F - 0x81)) |
        _mm_mask_cmple_epu8_mask(inText, _mm_sub_epi8(in, Splat(0xE0)), Splat(0xFC - 0xE0));
    // Where every even lane but a last one holds a lead byte, those lanes
    // start the characters: known without waiting for the lead bytes, so the
    // rest need not wait either, as the check is a branch that is nearly
    // always taken the same way.
    const auto even = static_cast<__mmask16>(0x5555 & (inText >> 1));
    if ((lead & even) == even) [[likely]]
        return FormsOf<source, true>(in, inText, even);
    return FormsOf<source, false>(in, inText, static_cast<__mmask16>(PairStarts(lead, inText >> 1)));
}

// Checked once: the processor (and the system, which must save the wide
// registers) offers every instruction the vector pass uses.
const bool kVectorReadings = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
           __builtin_cpu_supports("avx512vbmi2");
}();
#endif

template <Source source>
[[gnu::always_inline]] inline ReadingForms NormaliseWith(ReadingPass pass, std::string_view text)
{
#ifdef QUOLMA_VECTOR_READINGS
    if (pass == ReadingPass::Best && kVectorReadings && text.size() <= kVectorMax)
        return NormaliseShort<source>(text);
#else
    (void)pass;
#endif
    return Normalise<source>(text);
}

} // namespace

std::string ToKatakana(std::string_view reading)
{
    return NormaliseWith<Source::Reading>(ReadingPass::Best, reading).katakana;
}

std::string ToSortKey(std::string_view katakana)
{
    return NormaliseWith<Source::Katakana>(ReadingPass::Best, katakana).key;
}

ReadingForms NormaliseReading(std::string_view reading)
{
    return NormaliseWith<Source::Reading>(ReadingPass::Best, reading);
}

ReadingForms NormaliseReadingWith(ReadingPass pass, std::string_view text, ReadingSource source)
{
    return source == ReadingSource::AsTyped ? NormaliseWith<Source::Reading>(pass, text)
                                            : NormaliseWith<Source::Katakana>(pass, text);
}

bool HasVectorReadingPass()
{
#ifdef QUOLMA_VECTOR_READINGS
    return kVectorReadings;
#else
    return false;
#endif
}
