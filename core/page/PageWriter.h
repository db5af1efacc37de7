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
    // The page's title as bytes of the page, escaped for HTML: a TITLE line
    // in the head, or the template's title markers. Empty: no TITLE line.
    std::string_view title{};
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
// views last only until `send` returns: entries are copied into a reused
// buffer of 1 MiB, and only bodies of 64 KiB or more go as they stand, so the
// page of a long list goes in about a hundred parts, in bounded memory.
void SendPage(const WordList &list, const TagSettings &tags, const PageOptions &options,
              const std::function<void(std::span<const std::string_view>)> &send);

// Entries made one at a time, in page order, for a page whose entries are not
// held in its encoding: they are converted as the page goes out. An entry
// lasts only until the next is asked for, so memory stays that of one entry.
// Making an entry may raise (a character the page cannot hold).
class EntrySource {
  public:
    virtual ~EntrySource() = default;
    virtual std::size_t size() const = 0;
    virtual Entry entry(std::size_t k) = 0;
};

// SendPage and WritePage for entries made one at a time, in `encoding` (the
// tags' and the template's). Every entry is made once before the first part
// goes out, so that one that raises is raised with nothing sent or written.
// No part holds a view into an entry past `send`'s return.
void SendPage(EntrySource &entries, const TagSettings &tags, TextEncoding encoding,
              const PageOptions &options, const std::function<void(std::span<const std::string_view>)> &send);
void WritePage(const std::filesystem::path &fileName, EntrySource &entries, const TagSettings &tags,
               TextEncoding encoding, const PageOptions &options = {});

// Writes the page for `list` (with tags in the encoding of its bytes) to `fileName`. The file is replaced
// only once the whole page is written; on failure FileError is raised and an existing file of that name
// stays as it was.
void WritePage(const std::filesystem::path &fileName, const WordList &list, const TagSettings &tags,
               const PageOptions &options = {});
