#include "session/PagePipeline.h"

#include "core/FileError.h"
#include "core/PageWriter.h"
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
    TagSettings encodedTags = EncodeTags(tags, encoding);
    return {ConvertWordList(list, encoding), std::move(encodedTags)};
}

std::vector<std::string_view> PageBytes(const PreparedPage &page)
{
    return PagePieces(page.list, page.tags);
}

void WritePageFile(const std::filesystem::path &file, const WordList &list, const PageTagTexts &tags,
                   std::optional<TextEncoding> chosen)
{
    RefuseWordListItself(file, list);
    const PreparedPage page = PreparePage(list, tags, chosen);
    WritePage(file, page.list, page.tags);
}
