#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A broken invariant ends the run at once, in every build type: libFuzzer keeps
// the input that did it, and the replay test fails.
#define FUZZ_CHECK(condition, ...)                                                                           \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            fuzzcheck::fail(__FILE__, __LINE__, #condition, __VA_ARGS__);                                    \
    } while (false)

namespace fuzzcheck {

// Bytes as C escapes, so Shift_JIS and control bytes read plainly in a report.
inline std::string escaped(std::string_view bytes)
{
    constexpr std::size_t kShown = 200;
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < kShown; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
            out.push_back(static_cast<char>(b));
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    out += bytes.size() > kShown ? "\"..." : "\"";
    return out;
}

[[noreturn]] inline void fail(const char *file, int line, const char *condition, const std::string &what)
{
    std::fprintf(stderr, "%s:%d: broken: %s\n  %s\n", file, line, condition, what.c_str());
    std::abort();
}

} // namespace fuzzcheck
