/*
 * Builds pseudo-random kana readings from a single seeded engine, so the same seed gives the same
 * list and an added or reordered draw changes what follows.
 */
#include "Readings.h"

#include <random>

namespace {

void appendCode(std::string &out, unsigned code)
{
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

} // namespace

std::vector<std::string> makeReadings(std::size_t count, unsigned seed)
{
    std::mt19937 engine(seed);
    auto random = [&engine] { return static_cast<unsigned>(engine()); };
    std::vector<std::string> readings;
    readings.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool katakana = random() % 3 == 0;
        const unsigned length = 2 + random() % 5;
        std::string reading;
        for (unsigned m = 0; m < length; ++m) {
            const unsigned kind = random() % 20;
            // A long-vowel mark or small tsu never opens a reading; at m = 0 the draw falls
            // through to a plain kana.
            if (kind == 0 && m > 0) {
                appendCode(reading, 0x815B); // ー
            } else if (kind == 1 && m > 0) {
                appendCode(reading, katakana ? 0x8362u : 0x82C1u); // ッ っ
            } else if (kind == 2 && m + 1 < length) {
                appendCode(reading, 0x815D); // ‐
            } else {
                const unsigned hiragana = 0x82A0 + random() % (0x82F1 - 0x82A0 + 1);
                // Katakana trail bytes skip 0x7F, which Shift_JIS leaves unused, so the offset
                // grows by one: 0x82DD becomes 0x837E, but 0x82DE becomes 0x8380.
                appendCode(reading, katakana ? hiragana + (hiragana <= 0x82DD ? 0xA1 : 0xA2) : hiragana);
            }
        }
        readings.push_back(std::move(reading));
    }
    return readings;
}
