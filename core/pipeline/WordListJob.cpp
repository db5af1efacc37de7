#include "core/pipeline/WordListJob.h"

#include "core/page/PageWriter.h"
#include "core/pipeline/PagePreparation.h"

#include <memory>
#include <string_view>
#include <utility>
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

const WordList &WordListJob::load(const ListInput &input)
{
    // `-o words.txt words.txt`, `words.txt >> words.txt`: nothing is read.
    if (page_)
        RefuseWordListItself(*page_, input.comparableFile());
    WordList loaded =
        LoadWordList(input, {.encoding = choices_.listEncoding, .maxEntries = choices_.maxEntries});
    // The file read may have been saved over since: its identity decides.
    if (page_)
        RefuseWordListItself(*page_, {}, &loaded);
    list_ = std::move(loaded);
    source_ = input;
    return *list_;
}

std::filesystem::path WordListJob::pageFile() const
{
    return page_ && *page_ ? **page_ : std::filesystem::path();
}

const WordList &WordListJob::listOrEmpty() const
{
    static const WordList empty;
    return list_ ? *list_ : empty;
}

void WordListJob::write(const PageOutput &page)
{
    RefuseWordListItself(page, {}, list_ ? &*list_ : nullptr);
    OutputPage(page, listOrEmpty(), choices_);
    page_ = page;
}

bool WordListJob::writeAgain()
{
    if (!page_)
        return false;
    write(*page_);
    return true;
}

RenderedPage WordListJob::render(std::size_t mostEntries) const
{
    const WordList &list = listOrEmpty();
    const bool shortened = list.size() > mostEntries;
    const std::optional<WordList> first =
        shortened ? std::optional<WordList>(FirstEntries(list, mostEntries)) : std::nullopt;
    const WordList &shown = first ? *first : list;
    const PreparedPage page = PreparePage(shown, choices_, pageFile());
    // Held whole, as the caller shows it at once.
    const WordList inPage = ConvertWordList(shown, page.encoding);
    return {PageHtml(inPage, page.tags, page.options()), page.encoding, shown.size(), list.size()};
}

void WordListJob::checkTemplate() const
{
    if (choices_.pageTemplate.empty())
        return;
    PreparePage(listOrEmpty(), choices_, pageFile());
}
