/*
 * Lays out dictionary entries as one HTML page. A single template, EmitPage, fixes the order of
 * the pieces and passes each to a callable, so the string, the list of views and the written file
 * all hold the same bytes. The file is written from the views, without building the page as a
 * string.
 */
#include "core/JishoHtml.h"

#include "core/SafeFile.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kHead[] = {
    "<HTML>",  "<HEAD>", "<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma 1.1\">",
    "</HEAD>", "<BODY>",
};
constexpr std::string_view kTail[] = {"</BODY>", "</HTML>"};
constexpr std::string_view kHinshiOpen = "\x81\x6B";  // 〔
constexpr std::string_view kHinshiClose = "\x81\x6C"; // 〕
constexpr std::string_view kBreak = "<BR>";
constexpr std::string_view kParagraph = "<P>";

// Emits the page piece by piece to `out(std::string_view)`, so that large
// bodies go out as they stand, never copied into one document first. The
// pieces are views into the entries, the tags and the constants above.
template <typename Out> void EmitPage(Out &&out, std::span<const TJisho> entries, const TagSettings &tags)
{
    for (std::string_view line : kHead) {
        out(line);
        out(kNewLine);
    }
    for (const TJisho &entry : entries) {
        const std::string_view midashi = entry.MidashiGo;
        const std::string_view hinshi = entry.Hinshi;
        // With NonPhone set, an entry without a headword still shows its reading, or it would have
        // no title at all. Reading "a" with headword "b" gives only "b" in its tags; with no
        // headword it gives "a" in its tags.
        if (!tags.NonPhone || midashi.empty()) {
            out(tags.YomiTag);
            out(std::string_view(entry.Yomi[0]));
            out(tags.YomiToji);
        }
        if (!midashi.empty()) {
            out(tags.MidashiTag);
            out(midashi);
            out(tags.MidashiToji);
        }
        if (!hinshi.empty()) {
            out(kHinshiOpen);
            out(hinshi);
            out(kHinshiClose);
            out(kNewLine);
        }
        // Written even when the body is empty, so every entry has the same frame.
        out(kBreak);
        out(std::string_view(entry.Honbun));
        out(kParagraph);
        out(kNewLine);
    }
    for (std::string_view line : kTail) {
        out(line);
        out(kNewLine);
    }
}

} // namespace

std::string JishoHtml(std::span<const TJisho> entries, const TagSettings &settings)
{
    std::size_t size = 0;
    // The first pass only adds up lengths, so the second can append without the string growing;
    // both must get the same entries and settings for the size to fit.
    EmitPage([&size](std::string_view piece) { size += piece.size(); }, entries, settings);
    std::string page;
    page.reserve(size);
    EmitPage([&page](std::string_view piece) { page.append(piece); }, entries, settings);
    return page;
}

void WriteJishoHtml(const std::filesystem::path &fileName, const TagSettings &settings)
{
    WriteJishoHtml(fileName, JishoEntries(), settings);
}

std::vector<std::string_view> JishoHtmlPieces(std::span<const TJisho> entries, const TagSettings &settings)
{
    std::vector<std::string_view> pieces;
    EmitPage(
        [&pieces](std::string_view piece) {
            // Empty tags or an empty body add nothing to the page, so they take no place in the
            // list.
            if (!piece.empty())
                pieces.push_back(piece);
        },
        entries, settings);
    return pieces;
}

void WriteJishoHtml(const std::filesystem::path &fileName, std::span<const TJisho> entries,
                    const TagSettings &settings)
{
    WriteFileSafely(fileName, JishoHtmlPieces(entries, settings));
}

bool IsSameFile(const std::filesystem::path &page, const std::filesystem::path &wordList)
{
    std::error_code ec; // a page that does not exist yet is no word list
    // On an error the call returns false, so a failed comparison counts as two different files.
    return std::filesystem::equivalent(page, wordList, ec);
}
