#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/files/FileIdentity.h"
#include "core/list/WordList.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A page's template: any HTML file the user keeps, with comments that say
// where the entries, the index's link line and the count of entries go. The
// page is the template with those comments replaced; every other byte of it
// stays as it stands, its own line ends included.

inline constexpr std::string_view kEntriesMarker = "<!--quolma:entries-->";
inline constexpr std::string_view kIndexMarker = "<!--quolma:index-->";
inline constexpr std::string_view kCountMarker = "<!--quolma:count-->";
inline constexpr std::string_view kTitleMarker = "<!--quolma:title-->";

// The largest template taken: a page's frame, not a page.
inline constexpr std::size_t kMostTemplateBytes = std::size_t{1} << 20;

// A template as read: its text in the encoding it came in (a UTF-16 one as
// UTF-8, as word lists are read) and what it declares of its encoding.
struct TemplateText {
    std::filesystem::path file;
    FileIdentity identity;
    std::string bytes;                              // without the byte-order mark
    TextEncoding encoding = TextEncoding::ShiftJis; // of `bytes`: Shift_JIS or UTF-8
    bool marked = false;                            // it began with a byte-order mark
    std::optional<TextEncoding> declared;           // what its <meta> declares
    std::string declaredName;                       // the declaration as written, for messages
};

// The character set a <meta charset> or <meta http-equiv="Content-Type">
// declares, as written; nothing when the text declares none. Comments are
// passed over.
std::optional<std::string> DeclaredCharset(std::string_view html);

// The encoding a declared name stands for, among those a page is written in;
// nothing for any other. A declared UTF-16 counts as UTF-8, as browsers read
// it in a page that is not UTF-16 itself.
std::optional<TextEncoding> EncodingOfCharset(std::string_view name);

// Reads a template from its bytes; `file` names it in messages. The encoding
// is the byte-order mark's, else found as a word list's is, except that
// bytes that are UTF-8 and declare it are UTF-8. Raises FileError: no entries marker or more than one, a
// larger text than kMostTemplateBytes, or a declared encoding no page is written in.
TemplateText ReadTemplate(std::string_view bytes, const std::filesystem::path &file = {});

// Reads the template file `file`: a regular file only, opened without
// waiting, and never more than kMostTemplateBytes. Raises FileError.
TemplateText ReadTemplateFile(const std::filesystem::path &file);

// Raises FileError when the template is the word list `list` was read from,
// or the page `page` about to be written.
void RefuseTemplateFile(const TemplateText &pageTemplate, const WordList &list,
                        const std::filesystem::path &page);

// The page's encoding with this template: the declared one, which must agree
// with `chosen` when the user chose one (else FileError naming both); without
// a declaration, `chosen`, else `listEncoding`.
TextEncoding PageEncodingWithTemplate(const TemplateText &pageTemplate, std::optional<TextEncoding> chosen,
                                      TextEncoding listEncoding);

// A template made ready for one page: its bytes in the page's encoding, cut
// at its markers. Copies share the bytes.
class PageTemplate {
  public:
    enum class Marker { None, Entries, Index, Count, Title };
    // Text, then the marker that stands after it (None after the last text).
    struct Part {
        std::string_view text;
        Marker marker;
    };

    // `pageTemplate` in `encoding` (Shift_JIS or UTF-8). Raises FileError for
    // a character the encoding cannot hold. A template that had a byte-order
    // mark gives a UTF-8 page that starts with one, since the mark may be all
    // that tells a browser the encoding.
    PageTemplate(const TemplateText &pageTemplate, TextEncoding encoding);

    TextEncoding encoding() const { return encoding_; }
    // The parts, in order; their views last as long as this template or a copy.
    std::vector<Part> parts() const;

  private:
    struct Cut {
        std::size_t at;
        std::size_t size;
        Marker marker;
    };
    std::shared_ptr<const std::string> bytes_;
    std::vector<Cut> cuts_;
    TextEncoding encoding_;
};
