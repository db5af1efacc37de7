#pragma once

#include "core/Jisho.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The user's tags around readings and headwords, as Shift_JIS bytes.
struct TagSettings {
    std::string YomiTag = "<FONT COLOR=\"red\"><B>";
    std::string YomiToji = "</B></FONT>";
    std::string MidashiTag = "\x81\x79";  // 【
    std::string MidashiToji = "\x81\x7A"; // 】
    bool NonPhone = false;                // leave out the reading of entries that have a headword
};

// The HTML page for `entries`, as Shift_JIS bytes with CR LF line ends. Nothing
// is escaped: entries may carry mark-up of their own.
std::string JishoHtml(std::span<const TJisho> entries, const TagSettings &settings);

// The same page as views, in order, into the entries, the settings and the
// page's fixed text: a gather write sends it with no copy. The views last as
// long as `entries` and `settings`.
std::vector<std::string_view> JishoHtmlPieces(std::span<const TJisho> entries, const TagSettings &settings);

// Writes the page for the loaded entries to `fileName`. The file is replaced
// only once the whole page is written; on failure JishoError is raised and an
// existing file of that name stays as it was.
void WriteJishoHtml(const std::filesystem::path &fileName, const TagSettings &settings);

// The same for any entries.
void WriteJishoHtml(const std::filesystem::path &fileName, std::span<const TJisho> entries,
                    const TagSettings &settings);

// Whether the page name `page` reaches the same file as `wordList`, through
// links or by another path. Writing the page there would destroy the word
// list, so both programs refuse it (jisho_message::kSameAsWordList).
bool IsSameFile(const std::filesystem::path &page, const std::filesystem::path &wordList);
