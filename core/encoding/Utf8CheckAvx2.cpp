#include "core/encoding/Utf8CheckAvx2.h"

#ifdef QUOLMA_VECTOR_UTF8_CHECK

#include <immintrin.h>

namespace utf8check {

namespace {

#define QUOLMA_AVX2 __attribute__((target("avx2")))

// The classes of error that a pair of bytes (the one before, and this one)
// can show, looked up by the high and low halves of the first byte and the
// high half of the second; a pair is wrong where all three lookups share a bit.
constexpr unsigned char kTooShort = 1 << 0;  // a lead byte, then no continuation byte
constexpr unsigned char kTooLong = 1 << 1;   // ASCII, then a continuation byte
constexpr unsigned char kOverlong3 = 1 << 2; // E0 80-9F
constexpr unsigned char kTooLarge = 1 << 3;  // past U+10FFFF
constexpr unsigned char kSurrogate = 1 << 4; // ED A0-BF
constexpr unsigned char kOverlong2 = 1 << 5; // C0 or C1, then a continuation byte
constexpr unsigned char kTooLarge1000 = 1 << 6;
constexpr unsigned char kOverlong4 = 1 << 6; // F0 80-8F
constexpr unsigned char kTwoContinuations = 1 << 7;
constexpr unsigned char kCarry = kTooShort | kTooLong | kTwoContinuations;

QUOLMA_AVX2 inline __m256i Table(const unsigned char (&t)[16])
{
    const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t));
    return _mm256_broadcastsi128_si256(half);
}

QUOLMA_AVX2 inline __m256i HighHalves(__m256i v)
{
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The block shifted by `n` bytes, the first `n` taken from the end of `previous`.
template <int n> QUOLMA_AVX2 inline __m256i Before(__m256i block, __m256i previous)
{
    return _mm256_alignr_epi8(block, _mm256_permute2x128_si256(previous, block, 0x21), 16 - n);
}

QUOLMA_AVX2 inline __m256i Errors(__m256i block, __m256i previous)
{
    static constexpr unsigned char kByte1High[16] = {
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong, // ASCII
        kTwoContinuations,
        kTwoContinuations,
        kTwoContinuations,
        kTwoContinuations,                                  // continuation
        kTooShort | kOverlong2,                             // C0-CF
        kTooShort,                                          // D0-DF
        kTooShort | kOverlong3 | kSurrogate,                // E0-EF
        kTooShort | kTooLarge | kTooLarge1000 | kOverlong4, // F0-FF
    };
    static constexpr unsigned char kByte1Low[16] = {
        kCarry | kOverlong3 | kOverlong2 | kOverlong4,
        kCarry | kOverlong2,
        kCarry,
        kCarry,
        kCarry | kTooLarge,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000 | kSurrogate,
        kCarry | kTooLarge | kTooLarge1000,
        kCarry | kTooLarge | kTooLarge1000,
    };
    static constexpr unsigned char kByte2High[16] = {
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,                                                                           // ASCII
        kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge1000 | kOverlong4, // 80-8F
        kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge,                  // 90-9F
        kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge,                  // A0-AF
        kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge,                  // B0-BF
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort, // leads
    };
    const __m256i previous1 = Before<1>(block, previous);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(
            _mm256_shuffle_epi8(Table(kByte1High), HighHalves(previous1)),
            _mm256_shuffle_epi8(Table(kByte1Low), _mm256_and_si256(previous1, _mm256_set1_epi8(0x0F)))),
        _mm256_shuffle_epi8(Table(kByte2High), HighHalves(block)));
    // The third and fourth bytes of a sequence must be continuations: where
    // they are, the special check saw "two continuations", which cancels out.
    const __m256i third = _mm256_subs_epu8(Before<2>(block, previous), _mm256_set1_epi8(char(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(Before<3>(block, previous), _mm256_set1_epi8(char(0xF0 - 0x80)));
    const __m256i mustContinue =
        _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    return _mm256_xor_si256(mustContinue, special);
}

} // namespace

bool VectorCheckAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

QUOLMA_AVX2 void CheckBlocks(VectorState &state, const unsigned char *bytes, std::size_t blocks)
{
    __m256i previous = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(state.previous));
    __m256i errors = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(state.errors));
    __m256i highest = _mm256_set1_epi8(static_cast<char>(state.highest));
    for (std::size_t i = 0; i < blocks; ++i) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i * kBlock));
        errors = _mm256_or_si256(errors, Errors(block, previous));
        highest = _mm256_max_epu8(highest, block);
        previous = block;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(state.previous), previous);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(state.errors), errors);
    unsigned char lanes[kBlock];
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(lanes), highest);
    for (unsigned char lane : lanes)
        state.highest = lane > state.highest ? lane : state.highest;
}

} // namespace utf8check

#else

namespace utf8check {
bool VectorCheckAvailable()
{
    return false;
}
void CheckBlocks(VectorState &, const unsigned char *, std::size_t) {}
} // namespace utf8check

#endif
