#pragma once

#include "core/encoding/ShiftJisCodes.h"

#include <string>
#include <string_view>

// A UTF-8 reading's sort key, and the bytes it is ordered by. The key is the
// one the same reading gets in Shift_JIS, written in UTF-8; the order is that
// key's Shift_JIS bytes, so that a list sorts alike in either encoding. A
// character Shift_JIS cannot hold stays in the key as it is and orders after
// every character it can hold, by code point.
struct Utf8ReadingKey {
    std::string key;
    std::string order;
};
Utf8ReadingKey NormaliseUtf8Reading(std::string_view reading);

// The same into strings the caller keeps, so that a load that makes a key for
// every entry reuses their room rather than asking the heap each time.
void MakeUtf8ReadingKeys(std::string_view reading, std::string &key, std::string &order);
