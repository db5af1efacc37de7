#pragma once

#include "core/TagSettings.h"
#include "core/WordList.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The HTML page for `entries`, in their order, as bytes with CR LF line ends.
// Nothing is escaped: entries may carry mark-up of their own.
std::string PageHtml(std::span<const Entry> entries, const TagSettings &tags);
std::string PageHtml(const WordList &list, const TagSettings &tags);

// The same page as views, in order, into the entries, the tags and the page's
// fixed text: a gather write sends it with no copy. The views last as long as
// `entries` (or `list`) and `tags`.
std::vector<std::string_view> PagePieces(std::span<const Entry> entries, const TagSettings &tags);
std::vector<std::string_view> PagePieces(const WordList &list, const TagSettings &tags);

// Writes the page for `list` to `fileName`. The file is replaced only once the
// whole page is written; on failure JishoError is raised and an existing file
// of that name stays as it was.
void WritePage(const std::filesystem::path &fileName, const WordList &list, const TagSettings &tags);
