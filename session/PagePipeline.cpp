/*
 * Takes a loaded word list to its page: settles the encoding, brings tags, entries and template
 * into it, and writes the file. WritePageFile runs the whole way, while PreparePage stops before
 * the writing and gives a result that can be written from.
 */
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

PreparedPage PreparePage(const WordList &list, const PageTagTexts &tags, std::optional<TextEncoding> chosen,
                         const std::filesystem::path &templateFile, const std::filesystem::path &page)
{
    // The template comes first because its declared encoding may decide the one used for
    // everything below.
    std::optional<TemplateText> pageTemplate;
    if (!templateFile.empty()) {
        pageTemplate = ReadTemplateFile(templateFile);
        RefuseTemplateFile(*pageTemplate, list, page);
    }
    const TextEncoding encoding = pageTemplate
                                      ? PageEncodingWithTemplate(*pageTemplate, chosen, list.bytesEncoding())
                                      : PageEncodingFor(list, chosen);
    // Until a conversion is needed the page only points at `list`: a UTF-8 list with no encoding
    // chosen and no template stays where it is, while choosing Shift_JIS fills `converted`.
    PreparedPage prepared{&list, std::nullopt, EncodeTags(tags, encoding), std::nullopt};
    // A long list's copy would cost as much as its sort.
    if (encoding != list.bytesEncoding())
        prepared.converted = ConvertWordList(list, encoding);
    if (pageTemplate)
        prepared.frame.emplace(*pageTemplate, encoding);
    return prepared;
}

void WritePageFile(const std::filesystem::path &file, const WordList &list, const PageTagTexts &tags,
                   std::optional<TextEncoding> chosen, const PageOptions &options,
                   const std::filesystem::path &templateFile)
{
    RefuseWordListItself(file, list);
    // Must stay alive through WritePage, since the options point into its frame.
    const PreparedPage page = PreparePage(list, tags, chosen, templateFile, file);
    WritePage(file, page.list(), page.tags, page.withTemplate(options));
}
