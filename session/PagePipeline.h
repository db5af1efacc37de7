#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"
#include "core/page/PageWriter.h"
#include "core/page/TagSettings.h"
#include "session/PageTagTexts.h"

#include <filesystem>
#include <optional>

// The one way from a loaded word list to its page, for both programs: refuse
// a page that would replace the word list, choose the page's encoding, turn
// the tags and the entries into it, and write.

// The page's encoding: the one chosen, or else the encoding of the list's
// bytes (UTF-8 for a UTF-16 list).
TextEncoding PageEncodingFor(const WordList &list, std::optional<TextEncoding> chosen);

// A word list made ready to be written: its entries and tags in the page's
// encoding. It views the list it was made from, unless it had to convert it.
struct PreparedPage {
    const WordList *source = nullptr;
    std::optional<WordList> converted;
    TagSettings tags;

    const WordList &list() const { return converted ? *converted : *source; }
};

// Raises FileError (reasons::kSameAsWordList) when `page` reaches the file
// `list` was read from, by its name or through the name it has now.
void RefuseWordListItself(const std::filesystem::path &page, const WordList &list);

// `list` and `tags` in the page's encoding; a list already in it is not
// copied, so the result lasts only as long as `list`. Raises UnwritableTag
// first, for a tag the encoding cannot hold, then UnwritableCharacter for the list.
PreparedPage PreparePage(const WordList &list, const PageTagTexts &tags, std::optional<TextEncoding> chosen);

// The whole way to a file: refuses the word list itself, prepares, and
// replaces `file` durably with the page. Raises what those raise.
void WritePageFile(const std::filesystem::path &file, const WordList &list, const PageTagTexts &tags,
                   std::optional<TextEncoding> chosen, const PageOptions &options = {});
