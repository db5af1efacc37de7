#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the windows say in their status bar and boxes besides failures and
// notices, in UTF-8, so that every sentence the program shows comes from
// core/words. File names and counts arrive as the windows show them.

// The count panel before any list and after a load (`encoding` is empty for
// a Shift_JIS list, else its name).
std::string NothingLoadedText();
std::string LoadedCountText(std::size_t count, std::string_view encoding);

// A page written: the box of HTML出力, and the status bar's lead before the page's name.
std::string PageWrittenBoxText();
std::string_view PageWrittenLead();
// Ctrl+S with no page yet for the list loaded.
std::string NoPageYetText();

// The page's template: none, or the lead before its name.
std::string NoTemplateText();
std::string_view TemplateInUseLead();

// The stored settings: stored, reset, unreadable at start, not stored
// (`file`: the settings file, for the longer form a tool tip shows).
std::string StartSettingsStoredText();
std::string StartSettingsResetText();
std::string SettingsUnreadableText();
std::string SettingsUnreadableDetailText(std::string_view file);
std::string SettingsNotStoredText();
std::string SettingsNotStoredDetailText(std::string_view file);

// A recent list that has gone: the lead before its name.
std::string_view RecentListGoneLead();

// The browser could not be started for `page`.
std::string BrowserFailedText(std::string_view page);

// Drops that cannot be a word list.
std::string DropOneFileText();
std::string DropFolderText();

// The preview's note on a list longer than it shows (`all` and `shown` as
// the window writes counts).
std::string PreviewShortenedText(std::string_view all, std::string_view shown);
