#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `bytes` as UTF-8 text: every byte that does not belong to a well-formed
// UTF-8 character is written \xHH (two upper-case hex digits), the rest as it
// is. A file name in any encoding can then be shown, and two names never look
// alike unless they are.
std::string EscapeInvalidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 character at the start of `bytes`, or 0
// when none starts there (overlong forms and surrogates are not well-formed).
std::size_t Utf8CharacterLength(std::string_view bytes);
