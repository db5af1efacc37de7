#pragma once

#include "core/encoding/TextEncoding.h"

#include <string>
#include <string_view>

// Text searched for among readings, folded as a reading's sort key folds:
// hiragana and katakana alike, voiced, semi-voiced and small kana as their
// plain kana, the long-vowel mark as the vowel before it. `text` is in
// `encoding` (Shift_JIS or UTF-8), and so is what it gives, so that it can be
// looked for in the sort keys of a list in that encoding.
std::string FoldForReadingSearch(std::string_view text, TextEncoding encoding);

// Whether `text` holds `part` starting on one of its characters, in
// `encoding`: in Shift_JIS a match may not start on the second byte of a
// character, which would find ア (83 41) in ＜A (81 83 41). An empty
// `part` is in every text.
bool ContainsText(std::string_view text, std::string_view part, TextEncoding encoding) noexcept;
