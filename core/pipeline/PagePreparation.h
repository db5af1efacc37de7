#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"
#include "core/page/PageChoices.h"
#include "core/page/PageTemplate.h"
#include "core/page/PageWriter.h"
#include "core/page/TagSettings.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

// A page title holding a character the page's encoding cannot hold, refused
// as a tag is. what() is the message for the user, in UTF-8.
class UnwritableTitle : public std::runtime_error {
  public:
    explicit UnwritableTitle(char32_t character);

    char32_t character() const noexcept { return character_; }

  private:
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

// The title, typed in UTF-8, as bytes of a page in `encoding`, escaped for
// HTML (& < > "). Raises UnwritableTitle for a character the encoding cannot hold.
std::string EncodeTitle(std::string_view title, TextEncoding encoding);

// `list` with its bytes in `encoding` (Shift_JIS or UTF-8), the same entries
// in the same order. Raises UnwritableCharacter for a character Shift_JIS
// cannot hold; the list is unchanged when it is in `encoding` already.
WordList ConvertWordList(const WordList &list, TextEncoding encoding);

// The entries of `list` in `encoding`, converted one at a time into buffers
// used again as the page goes out, so that a page in another encoding than
// its list's costs the memory of one entry, not of a converted copy of the
// list. Raises UnwritableCharacter as ConvertWordList does. The page shows no
// sort key, so none is carried over.
class ConvertedEntries final : public EntrySource {
  public:
    ConvertedEntries(const WordList &list, TextEncoding encoding);

    std::size_t size() const override { return list_.size(); }
    Entry entry(std::size_t k) override;

    // The bytes its buffers hold room for: those of the longest entry so far.
    std::size_t heldBytes() const;

  private:
    std::string_view convert(std::string_view field, std::string &buffer);

    const WordList &list_;
    TextEncoding encoding_;
    std::array<std::string, 4> buffers_;
};

// Makes every entry once: raises UnwritableCharacter for the first character
// `encoding` cannot hold, in the list's order, and keeps nothing.
void CheckConvertible(const WordList &list, TextEncoding encoding);

// A word list made ready to be written: its tags in the page's encoding, and
// the encoding its entries are to be converted to as they are written.
struct PreparedPage {
    const WordList *source = nullptr;
    TextEncoding encoding = TextEncoding::ShiftJis; // the page's
    TagSettings tags;
    std::optional<PageTemplate> frame; // the user's template, in the page's encoding
    std::string title;                 // in the page's encoding, escaped
    bool kanaIndex = false;

    const WordList &list() const { return *source; }
    bool convertsEntries() const { return encoding != source->bytesEncoding(); }
    // What the writer takes besides the tags, viewing this page's template and title.
    PageOptions options() const { return {kanaIndex, frame ? &*frame : nullptr, title}; }
};

// The tags in the page's encoding, for `list`, which is viewed, not copied:
// the result lasts only as long as `list`. With a template in
// `choices`, the template is read now, so that each write takes it as it
// stands, and refused first (FileError) when it is bad, is the word list or
// is `page`; its declared encoding decides the page's unless the chosen one
// differs, which is refused. Then raises UnwritableTag, for a tag the
// encoding cannot hold, and FileError for the template, or, where both the
// template and the list hold such a character, UnwritableCharacter for the
// list. The list's other characters are checked as the page is written.
PreparedPage PreparePage(const WordList &list, const PageChoices &choices,
                         const std::filesystem::path &page = {});
