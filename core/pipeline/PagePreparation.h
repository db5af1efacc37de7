#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"
#include "core/page/PageChoices.h"
#include "core/page/PageTemplate.h"
#include "core/page/PageWriter.h"
#include "core/page/TagSettings.h"

#include <optional>
#include <stdexcept>

// A tag holding a character the page's encoding cannot hold. what() is the
// message for the user, in UTF-8.
class UnwritableTag : public std::runtime_error {
  public:
    UnwritableTag(PageTag tag, char32_t character);

    PageTag tag() const noexcept { return tag_; }
    char32_t character() const noexcept { return character_; }

  private:
    PageTag tag_;
    char32_t character_;
};

// A character of the word list that the page's encoding cannot hold. what()
// is the message for the user, in UTF-8.
class UnwritableCharacter : public std::runtime_error {
  public:
    explicit UnwritableCharacter(char32_t character);

    char32_t character() const noexcept { return character_; }

  private:
    char32_t character_;
};

// The page's encoding: the one chosen, or else the encoding of the list's
// bytes (UTF-8 for a UTF-16 list).
TextEncoding PageEncodingFor(const WordList &list, std::optional<TextEncoding> chosen);

// The tags as bytes of a page in `encoding`, for the writer. Raises
// UnwritableTag for the first character the encoding cannot hold, in the
// order the tags stand in the window; a stand-in byte would corrupt the page.
TagSettings EncodeTags(const PageTags &tags, bool omitReadings, TextEncoding encoding);

// `list` with its bytes in `encoding` (Shift_JIS or UTF-8), the same entries
// in the same order. Raises UnwritableCharacter for a character Shift_JIS
// cannot hold; the list is unchanged when it is in `encoding` already.
WordList ConvertWordList(const WordList &list, TextEncoding encoding);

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

// `list` and the tags in the page's encoding; a list already in it is not
// copied, so the result lasts only as long as `list`. With a template in
// `choices`, the template is read now, so that each write takes it as it
// stands, and refused first (FileError) when it is bad, is the word list or
// is `page`; its declared encoding decides the page's unless the chosen one
// differs, which is refused. Then raises UnwritableTag, for a tag the
// encoding cannot hold, UnwritableCharacter for the list, and FileError for
// the template.
PreparedPage PreparePage(const WordList &list, const PageChoices &choices,
                         const std::filesystem::path &page = {});
