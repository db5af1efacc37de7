#pragma once

// The UTF-8 check of Utf8Detector, 32 bytes at a time with AVX2, where the
// processor has it. Internal to the core.

#include <cstddef>
#include <cstdint>

// Built for x86-64 with GCC or clang, but not with GCC for Windows, which does
// not align the stack for the wide registers it spills.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                                      \
    !(defined(_WIN32) && !defined(__clang__))
#define QUOLMA_VECTOR_UTF8_CHECK 1
#endif

namespace utf8check {

inline constexpr int kBlock = 32;

// What the vector check carries from one block to the next.
struct VectorState {
    unsigned char previous[kBlock] = {}; // the block before, whole
    unsigned char errors[kBlock] = {};   // any bit set: not UTF-8
    unsigned char highest = 0;           // the largest byte seen
};

// Whether this processor runs the vector check.
bool VectorCheckAvailable();

// Checks `blocks` whole blocks of 32 bytes at `bytes`, after those in `state`.
void CheckBlocks(VectorState &state, const unsigned char *bytes, std::size_t blocks);

} // namespace utf8check
