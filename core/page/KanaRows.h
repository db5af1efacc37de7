#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"

#include <string_view>

// The rows of the kana table a page's index groups entries by: ア, カ, サ, タ,
// ナ, ハ, マ, ヤ, ラ and ワ (with ン), and one row for everything else
// (letters, digits, symbols, kanji).
enum class KanaRow { A, Ka, Sa, Ta, Na, Ha, Ma, Ya, Ra, Wa, Other };

// The row of an entry, by the first character of its sort key (in `encoding`,
// Shift_JIS or UTF-8). The key already folds voiced, semi-voiced and small kana
// into their plain kana, so they fall in their plain kana's row.
KanaRow KanaRowOf(std::string_view sortKey, TextEncoding encoding);

// The row of `entry`, in `encoding`: by its sort key, or, for an entry that
// carries none (a list converted for a page in another encoding), by the key
// of its reading.
KanaRow KanaRowOfEntry(const Entry &entry, TextEncoding encoding);

// The row's anchor name in a page, in ASCII so that it reads alike in every
// encoding: "row-a", "row-ka", ... "row-wa", "row-other".
std::string_view KanaRowAnchor(KanaRow row);

// The row's name as the page shows it ("ア行", ... "その他"), in `encoding`.
std::string_view KanaRowLabel(KanaRow row, TextEncoding encoding);
