#pragma once

#include <string>
#include <string_view>

// The reading with hiragana turned into katakana and every hyphen (0x815D) removed.
std::string ToKatakana(std::string_view reading);

// The key that puts katakana readings in Japanese dictionary order: voiced,
// semi-voiced and small kana fold to their plain kana, and the long-vowel mark
// becomes the vowel of the kana before it (or vanishes when there is none).
std::string ToSortKey(std::string_view katakana);

// Both forms in one pass, as every load needs them: the katakana is
// ToKatakana(reading) and the key is ToSortKey(katakana). All three share one
// pass over the text.
struct ReadingForms {
    std::string katakana;
    std::string key;
};
ReadingForms NormaliseReading(std::string_view reading);

// The text a normalisation starts from: a reading as typed (hiragana turned
// into katakana, hyphens dropped), or katakana already, taken as it is, as
// ToSortKey takes it.
enum class ReadingSource { AsTyped, Katakana };

// Which pass does the work. Best is what the functions above use: a vector
// pass for short texts on processors with AVX-512 VBMI and VBMI2, the scalar
// pass for everything else. Scalar forces the scalar pass everywhere, so that
// tests and the fuzzer hold both passes to the same rules.
enum class ReadingPass { Best, Scalar };

ReadingForms NormaliseReadingWith(ReadingPass pass, std::string_view text, ReadingSource source);
