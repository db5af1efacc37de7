#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `bytes` as UTF-8 text: every byte that does not belong to a well-formed
// UTF-8 character is written \xHH (two upper-case hex digits), the rest as it
// is. A file name in any encoding can then be shown, and two names never look
// alike unless they are.
std::string EscapeInvalidUtf8(std::string_view bytes);
