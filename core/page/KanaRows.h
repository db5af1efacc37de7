#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"

#include <cstddef>
#include <string_view>

// The rows of the kana table a page's index groups entries by: ア, カ, サ, タ,
// ナ, ハ, マ, ヤ, ラ and ワ (with ン), and one row for everything else
// (letters, digits, symbols, kanji).
enum class KanaRow { A, Ka, Sa, Ta, Na, Ha, Ma, Ya, Ra, Wa, Other };

// The row of an entry, by the first character of its sort key (in `encoding`,
// Shift_JIS or UTF-8). The key already folds voiced, semi-voiced and small kana
// into their plain kana, so they fall in their plain kana's row; half-width
// katakana (ｱ, ｶﾞ), ゔ and ヷ to ヺ, which it keeps as they are, go in the row
// of the kana they stand for. The iteration marks ゝ and ヽ stand for no kana
// of their own: the row for everything else.
KanaRow KanaRowOf(std::string_view sortKey, TextEncoding encoding);

// The row of `entry`, in `encoding`: by its sort key, or, for an entry that
// carries none (a list converted for a page in another encoding), by the key
// of its reading.
KanaRow KanaRowOfEntry(const Entry &entry, TextEncoding encoding);

// The row's anchor name in a page, in ASCII so that it reads alike in every
// encoding: "row-a", "row-ka", ... "row-wa", "row-other".
std::string_view KanaRowAnchor(KanaRow row);

// What follows the anchor name of a row's `nth` heading (from 1): nothing for
// the first, then "-2", "-3"... A row comes again where the order puts
// characters apart: half-width katakana after the kanji of the first level,
// kanji after the kana.
std::string_view KanaRowAnchorSuffix(std::size_t nth);

// The row's name as the page shows it ("ア行", ... "その他"), in `encoding`.
std::string_view KanaRowLabel(KanaRow row, TextEncoding encoding);
