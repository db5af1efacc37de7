#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"
#include "core/page/PageTemplate.h"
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
    std::optional<PageTemplate> frame; // the user's template, in the page's encoding

    const WordList &list() const { return converted ? *converted : *source; }
    // `options` with this page's template, which they view.
    PageOptions withTemplate(PageOptions options) const
    {
        options.pageTemplate = frame ? &*frame : nullptr;
        return options;
    }
};

// Raises FileError (reasons::kSameAsWordList) when `page` reaches the file
// `list` was read from, by its name or through the name it has now.
void RefuseWordListItself(const std::filesystem::path &page, const WordList &list);

// `list` and `tags` in the page's encoding; a list already in it is not
// copied, so the result lasts only as long as `list`. With `templateFile`,
// the template is read now, so that each write takes it as it stands, and
// refused first (FileError) when it is bad, is the word list or is `page`;
// its declared encoding decides the page's unless `chosen` differs, which is
// refused. Then raises UnwritableTag, for a tag the encoding cannot hold,
// UnwritableCharacter for the list, and FileError for the template.
PreparedPage PreparePage(const WordList &list, const PageTagTexts &tags, std::optional<TextEncoding> chosen,
                         const std::filesystem::path &templateFile = {},
                         const std::filesystem::path &page = {});

// The whole way to a file: refuses the word list itself, prepares, and
// replaces `file` durably with the page. Raises what those raise.
void WritePageFile(const std::filesystem::path &file, const WordList &list, const PageTagTexts &tags,
                   std::optional<TextEncoding> chosen, const PageOptions &options = {},
                   const std::filesystem::path &templateFile = {});
