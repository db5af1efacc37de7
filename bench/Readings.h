#pragma once

#include <string>
#include <vector>

// Readings as users type them: two to six kana, hiragana or katakana, with
// voiced and small kana, long-vowel marks and the odd hyphen. Shift_JIS bytes.
std::vector<std::string> makeReadings(std::size_t count, unsigned seed = 1);
