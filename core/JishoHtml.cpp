#include "core/JishoHtml.h"

#include "core/SafeFile.h"

#include <string_view>

namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kHead[] = {
    "<HTML>",  "<HEAD>", "<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma 1.1\">",
    "</HEAD>", "<BODY>",
};
constexpr std::string_view kTail[] = {"</BODY>", "</HTML>"};
constexpr std::string_view kHinshiOpen = "\x81\x6B";  // 〔
constexpr std::string_view kHinshiClose = "\x81\x6C"; // 〕

// Emits the page piece by piece to `out(std::string_view)`, so that large
// bodies go out as they stand, never copied into one document first.
template <typename Out> void emitPage(Out &&out, std::span<const TJisho> entries, const TagSettings &tags)
{
    for (std::string_view line : kHead) {
        out(line);
        out(kNewLine);
    }
    for (const TJisho &entry : entries) {
        if (!tags.NonPhone || entry.MidashiGo.empty()) {
            out(tags.YomiTag);
            out(entry.Yomi[0]);
            out(tags.YomiToji);
        }
        if (!entry.MidashiGo.empty()) {
            out(tags.MidashiTag);
            out(entry.MidashiGo);
            out(tags.MidashiToji);
        }
        if (!entry.Hinshi.empty()) {
            out(kHinshiOpen);
            out(entry.Hinshi);
            out(kHinshiClose);
            out(kNewLine);
        }
        out("<BR>");
        out(entry.Honbun);
        out("<P>");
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
    std::string page;
    emitPage([&page](std::string_view piece) { page.append(piece); }, entries, settings);
    return page;
}

void WriteJishoHtml(const std::filesystem::path &fileName, const TagSettings &settings)
{
    WriteJishoHtml(fileName, JishoEntries(), settings);
}

void WriteJishoHtml(const std::filesystem::path &fileName, std::span<const TJisho> entries,
                    const TagSettings &settings)
{
    SafeFile file(fileName);
    emitPage([&file](std::string_view piece) { file.write(piece); }, entries, settings);
    file.commit();
}

bool IsSameFile(const std::filesystem::path &page, const std::filesystem::path &wordList)
{
    std::error_code ec; // a page that does not exist yet is no word list
    return std::filesystem::equivalent(page, wordList, ec);
}
