#pragma once

#include "core/list/WordList.h"

#include <string>

// The entries as the list window shows them, one UTF-8 line each: number,
// reading, headword, part of speech and sort key, separated by tabs. A tab or
// a backslash inside a field is written \t or \\, so every entry stays five
// fields. (Line ends never reach a field: they end the word list's lines.)
std::string HeadwordTable(const WordList &list);
