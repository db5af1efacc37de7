#pragma once

// The vector pass of the reading normalisation, for processors with AVX-512
// VBMI and VBMI2, which ReadingForms.cpp chooses at run time. Internal to the core.

#include "core/reading/ReadingForms.h"
#include "core/reading/ReadingRules.h"

#include <cstddef>
#include <string_view>

// The vector pass is built for x86-64 with GCC or clang, but not with GCC for
// Windows, which does not align the stack for the wide registers it spills.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) &&                                      \
    !(defined(_WIN32) && !defined(__clang__))
#define QUOLMA_VECTOR_READINGS 1
#define QUOLMA_VECTOR_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2")))

namespace reading_rules {

// The longest text the vector pass takes: both forms fit in a string's inline
// buffer, so nothing is allocated.
constexpr std::size_t kVectorMax = kInline;

// Whether this processor (and the system, which must save the wide registers)
// offers every instruction the vector pass uses. Checked once, at start-up.
extern const bool kVectorPassAvailable;

// Both forms of `text` (at most kVectorMax bytes), read as `source`, by the
// same rules as the scalar pass. Only where kVectorPassAvailable.
QUOLMA_VECTOR_TARGET ReadingForms NormaliseOnVector(std::string_view text, ReadingSource source);

} // namespace reading_rules

#endif
