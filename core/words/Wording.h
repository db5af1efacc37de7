#pragma once

#include "core/page/PageChoices.h"

#include <cstddef>
#include <string>
#include <string_view>

// The program's words for the user, in UTF-8: what the command prints and what
// the windows show about files, failures and notices. The windows turn them
// into Qt's text at their edge.

// What the user calls a tag (読みのタグ, ...).
std::string_view TagName(PageTag tag);

// The refusal of a tag that holds `character`, which Shift_JIS cannot write.
std::string UnwritableTagText(PageTag tag, char32_t character);
std::string UnwritableTitleText(char32_t character);

// The refusal of a word list that holds `character`, which Shift_JIS cannot write.
std::string UnwritableCharacterText(char32_t character);

class FileError;
enum class LoadNotice;

// A failure worded for each way it is shown: a message box (the reason, then
// the file on a line of its own), the status bar (the reason and the file's
// own name, which StatusFileName gives so that a narrow bar keeps it in
// sight) and a command's line on standard error ("NAME: reason", as
// command-line tools name the file a message is about). A failure that names
// no file is its reason alone.
std::string BoxText(const FileError &failure);
std::string StatusText(const FileError &failure);
std::string StatusFileName(const FileError &failure);
std::string CommandLineText(const FileError &failure);

// What a load tells the user besides its entries, in a box or the status bar.
std::string NoticeText(LoadNotice notice);
// The same on the command line, about the list named `listName`: the default
// entry limit keeps its own words, a limit the user chose is named.
std::string NoticeCommandLineText(LoadNotice notice, const std::string &listName, std::size_t maxEntries);
