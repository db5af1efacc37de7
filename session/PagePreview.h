#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"
#include "core/page/PageChoices.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

// A preview shows at most this many entries, so that it opens at once for a list of any size.
inline constexpr std::size_t kPreviewEntries = 2000;

// The page as it would be written now, for the list's first entries.
struct PagePreview {
    std::string bytes; // the page, in `encoding`
    TextEncoding encoding = TextEncoding::ShiftJis;
    std::size_t shownEntries = 0;
    std::size_t allEntries = 0;

    bool shortened() const { return shownEntries < allEntries; }
    // The page as text to show.
    QString text() const;
};

// The page for the first `mostEntries` entries of `list`, through the same
// pipeline as a written page, its template included: the same bytes as the
// page file when the list has no more entries than that. Writes nothing.
// Raises what PreparePage raises, for a tag or an entry the page's encoding
// cannot hold, or a template that cannot be used.
PagePreview PreviewPage(const WordList &list, const PageChoices &choices,
                        std::size_t mostEntries = kPreviewEntries);
