// The vector pass of the reading normalisation, by the rules of the scalar
// pass in ReadingForms.cpp: a text of up to 15 bytes, one byte to a lane of
// one register, every rule applied to all lanes at once, so that the text's
// length costs no branch and its characters one, which nearly always goes the
// same way. A lane that starts a two-byte character carries that character's
// changes; the lane after it carries the changed second byte; dropped
// characters are squeezed out at the end.
#include "core/reading/ReadingFormsAvx512.h"

#ifdef QUOLMA_VECTOR_READINGS

#include <immintrin.h>

#include <array>
#include <cstdint>
#include <string>

namespace reading_rules {
namespace {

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
template <ReadingSource source, bool evenStarts>
[[gnu::always_inline]] QUOLMA_VECTOR_TARGET inline ReadingForms FormsOf(__m128i in, __mmask16 inText,
                                                                        __mmask16 starts)
{
    const __m128i next = _mm_srli_si128(in, 1); // each lane's following byte
    const auto seconds = static_cast<__mmask16>(starts << 1);

    // The katakana: ぁ to ん move to 0x83, their second byte on by 0xA1, or
    // by 0xA2 from む on, past 0x837F; ‐ goes.
    __mmask16 hiragana = 0;
    __mmask16 hyphens = 0;
    if constexpr (source == ReadingSource::AsTyped) {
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

template <ReadingSource source> QUOLMA_VECTOR_TARGET ReadingForms NormaliseShort(std::string_view text)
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

} // namespace

const bool kVectorPassAvailable = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
           __builtin_cpu_supports("avx512vbmi2");
}();

QUOLMA_VECTOR_TARGET ReadingForms NormaliseOnVector(std::string_view text, ReadingSource source)
{
    return source == ReadingSource::AsTyped ? NormaliseShort<ReadingSource::AsTyped>(text)
                                            : NormaliseShort<ReadingSource::Katakana>(text);
}

} // namespace reading_rules

#endif
