#include "core/PageWriter.h"

#include "core/SafeFile.h"
#include "core/Version.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kHead[] = {
    "<HTML>",
    "<HEAD>",
    "<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma " QUOLMA_VERSION_TEXT "\">",
    "</HEAD>",
    "<BODY>",
};
constexpr std::string_view kTail[] = {"</BODY>", "</HTML>"};
constexpr std::string_view kPartOfSpeechOpen = "\x81\x6B";  // 〔
constexpr std::string_view kPartOfSpeechClose = "\x81\x6C"; // 〕
constexpr std::string_view kBreak = "<BR>";
constexpr std::string_view kParagraph = "<P>";

// Emits the page piece by piece to `out(std::string_view)`, so that large
// bodies go out as they stand, never copied into one document first. The
// pieces are views into the entries, the tags and the constants above.
template <typename Out> void EmitPage(Out &&out, std::span<const Entry> entries, const TagSettings &tags)
{
    for (std::string_view line : kHead) {
        out(line);
        out(kNewLine);
    }
    for (const Entry &entry : entries) {
        if (!tags.omitReadings || entry.headword.empty()) {
            out(tags.readingOpen);
            out(entry.reading);
            out(tags.readingClose);
        }
        if (!entry.headword.empty()) {
            out(tags.headwordOpen);
            out(entry.headword);
            out(tags.headwordClose);
        }
        if (!entry.partOfSpeech.empty()) {
            out(kPartOfSpeechOpen);
            out(entry.partOfSpeech);
            out(kPartOfSpeechClose);
            out(kNewLine);
        }
        out(kBreak);
        out(entry.body);
        out(kParagraph);
        out(kNewLine);
    }
    for (std::string_view line : kTail) {
        out(line);
        out(kNewLine);
    }
}

} // namespace

std::string PageHtml(std::span<const Entry> entries, const TagSettings &tags)
{
    std::size_t size = 0;
    EmitPage([&size](std::string_view piece) { size += piece.size(); }, entries, tags);
    std::string page;
    page.reserve(size);
    EmitPage([&page](std::string_view piece) { page.append(piece); }, entries, tags);
    return page;
}

std::string PageHtml(const WordList &list, const TagSettings &tags)
{
    return PageHtml(list.entries(), tags);
}

std::vector<std::string_view> PagePieces(std::span<const Entry> entries, const TagSettings &tags)
{
    std::vector<std::string_view> pieces;
    EmitPage(
        [&pieces](std::string_view piece) {
            if (!piece.empty())
                pieces.push_back(piece);
        },
        entries, tags);
    return pieces;
}

std::vector<std::string_view> PagePieces(const WordList &list, const TagSettings &tags)
{
    return PagePieces(list.entries(), tags);
}

void WritePage(const std::filesystem::path &fileName, const WordList &list, const TagSettings &tags)
{
    WriteFileSafely(fileName, PagePieces(list, tags));
}
