#pragma once

#include "core/FileError.h"

#include <string>
#include <string_view>

// The user's words for each reason a file failed, in UTF-8: the one table of
// them. A reason that names more than its file (ReasonDetail) has marks in
// its words, {charset}, {encoding}, {character} and {codepoint}, that the
// second form fills in.
std::string_view ReasonText(Reason reason);

// The reason's words with its detail filled in.
std::string ReasonText(Reason reason, const ReasonDetail &detail);
std::string ReasonText(const FileError &failure);
