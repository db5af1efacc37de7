#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What quolma-html says on its command line, besides failures and notices
// (Wording.h): its help, and why a command line is refused.

inline constexpr std::string_view kCommandName = "quolma-html";

// The help, `program` being the name the command was started by.
std::string CommandHelpText(std::string_view program);

// Where to read how the command is used, after a usage error.
std::string UsageHintText();

// The refusals of a command line. `names` are options as given, without dashes.
std::string UnknownOptionsText(const std::string *names, std::size_t count);
std::string MissingValueText(std::string_view argument);
std::string UnexpectedValueText(std::string_view argument);
std::string NoWordListText();
std::string OneWordListOnlyText(std::string_view others);
std::string EmptyPageNameText();
std::string EmptyTemplateNameText();
std::string ListWithPageText();
std::string UnknownListEncodingText(std::string_view name);
std::string UnknownPageEncodingText(std::string_view name);
std::string BadEntryLimitText(std::string_view value);
std::string TagPairText(std::string_view option);
