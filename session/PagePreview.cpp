#include "session/PagePreview.h"

#include "core/page/PageWriter.h"
#include "core/pipeline/PagePreparation.h"
#include "text/SjisText.h"

#include <memory>
#include <string_view>
#include <vector>

namespace {
// The first `count` entries of `list`, in its order, viewing its bytes, which
// the result keeps alive: a long list is never converted or copied whole.
WordList FirstEntries(const WordList &list, std::size_t count)
{
    std::vector<Entry> entries;
    entries.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        entries.push_back(list.entry(k));
    // Equal order keys: the sort leaves the entries where they stand.
    std::vector<std::string_view> order(count);
    return WordList(std::move(entries), std::move(order), std::make_shared<const WordList>(list),
                    list.source(), {}, list.encoding());
}
} // namespace

QString PagePreview::text() const
{
    return FromListBytes(bytes, encoding);
}

PagePreview PreviewPage(const WordList &list, const PageChoices &choices, std::size_t mostEntries)
{
    const bool shortened = list.size() > mostEntries;
    const std::optional<WordList> first =
        shortened ? std::optional<WordList>(FirstEntries(list, mostEntries)) : std::nullopt;
    const WordList &shown = first ? *first : list;
    const PreparedPage page = PreparePage(shown, choices);
    // A few entries: converted whole, as the preview shows them at once.
    const WordList inPage = ConvertWordList(shown, page.encoding);
    return {PageHtml(inPage, page.tags, page.withTemplate({.kanaIndex = choices.kanaIndex})), page.encoding,
            shown.size(), list.size()};
}
