#include "session/PagePipeline.h"

#include "core/FileError.h"
#include "text/SjisText.h"

TextEncoding PageEncodingFor(const WordList &list, std::optional<TextEncoding> chosen)
{
    return chosen.value_or(list.bytesEncoding());
}

void RefuseWordListItself(const std::filesystem::path &page, const WordList &list)
{
    if (IsSameFile(page, list))
        throw FileError(reasons::kSameAsWordList, page);
}

PreparedPage PreparePage(const WordList &list, const PageTagTexts &tags, std::optional<TextEncoding> chosen)
{
    const TextEncoding encoding = PageEncodingFor(list, chosen);
    PreparedPage page{&list, std::nullopt, EncodeTags(tags, encoding)};
    // A long list's copy would cost as much as its sort.
    if (encoding != list.bytesEncoding())
        page.converted = ConvertWordList(list, encoding);
    return page;
}

void WritePageFile(const std::filesystem::path &file, const WordList &list, const PageTagTexts &tags,
                   std::optional<TextEncoding> chosen, const PageOptions &options)
{
    RefuseWordListItself(file, list);
    const PreparedPage page = PreparePage(list, tags, chosen);
    WritePage(file, page.list(), page.tags, options);
}
