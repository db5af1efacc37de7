#pragma once

#include <string_view>

// Whether `bytes` end part-way through a UTF-8 character of text that reads
// as UTF-8 up to there: what a word list looks like while an editor is still
// writing it. Read as it stands, such a list would be taken for Shift_JIS.
bool EndsInsideUtf8Character(std::string_view bytes);
