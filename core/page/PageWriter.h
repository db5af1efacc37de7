#pragma once

#include "core/list/WordList.h"
#include "core/page/TagSettings.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PageTemplate;

// What a page holds besides its entries. Everything off gives the page as it
// has always been, byte for byte.
struct PageOptions {
    // A line of links to the kana rows present at the top of the page, and a
    // heading with an anchor before the first entry of each row (KanaRows.h).
    bool kanaIndex = false;
    // The user's own page around the entries, in the page's encoding, in
    // place of the fixed head and tail; it must outlive the write.
    const PageTemplate *pageTemplate = nullptr;
};

// The HTML page for `entries`, in their order, as bytes with CR LF line ends,
// in `encoding` (the entries' and the tags'): a page in UTF-8 declares it in
// its head; a Shift_JIS page declares nothing. Nothing is escaped: entries may
// carry mark-up of their own.
std::string PageHtml(std::span<const Entry> entries, const TagSettings &tags, TextEncoding encoding);
// The page for `list`, in the encoding of its bytes.
std::string PageHtml(const WordList &list, const TagSettings &tags, const PageOptions &options = {});

// The same page as views, in order, into the entries, the tags and the page's
// fixed text: a gather write sends it with no copy. The views last as long as
// `entries` (or `list`) and `tags`.
std::vector<std::string_view> PagePieces(std::span<const Entry> entries, const TagSettings &tags,
                                         TextEncoding encoding);
std::vector<std::string_view> PagePieces(const WordList &list, const TagSettings &tags,
                                         const PageOptions &options = {});

// Sends the page for `list` to `send` a part at a time, in order. Each part's
// views last only until `send` returns; short pieces are gathered into copies,
// so the page of a long list goes in a few hundred parts, in bounded memory.
void SendPage(const WordList &list, const TagSettings &tags, const PageOptions &options,
              const std::function<void(std::span<const std::string_view>)> &send);

// Writes the page for `list` (with tags in the encoding of its bytes) to `fileName`. The file is replaced
// only once the whole page is written; on failure FileError is raised and an existing file of that name
// stays as it was.
void WritePage(const std::filesystem::path &fileName, const WordList &list, const TagSettings &tags,
               const PageOptions &options = {});
