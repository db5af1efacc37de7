/*
 * Turns dictionary entries into an HTML page, delivered as one string, as a list of views or as a
 * file. EmitPage alone fixes the order of the pieces, and its callers differ only in the sink they
 * pass: one adds up sizes, one appends, one collects views. Entry and tag bytes go through
 * unconverted, so the encoding passed along must be the one they are already in.
 */
#include "core/PageWriter.h"

#include "core/SafeFile.h"
#include "core/Version.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kGenerator =
    "<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma " QUOLMA_VERSION_TEXT "\">";
// A Shift_JIS page declares nothing, as it always has; a UTF-8 page says so first thing in its head.
constexpr std::string_view kShiftJisHead[] = {"<HTML>", "<HEAD>", kGenerator, "</HEAD>", "<BODY>"};
constexpr std::string_view kUtf8Head[] = {"<HTML>",   "<HEAD>",  "<META charset=\"UTF-8\">",
                                          kGenerator, "</HEAD>", "<BODY>"};
constexpr std::string_view kTail[] = {"</BODY>", "</HTML>"};

// The brackets around a part of speech, 〔 and 〕.
struct Brackets {
    std::string_view open;
    std::string_view close;
};
constexpr Brackets kShiftJisBrackets{"\x81\x6B", "\x81\x6C"};
constexpr Brackets kUtf8Brackets{"\xE3\x80\x94", "\xE3\x80\x95"};
constexpr std::string_view kBreak = "<BR>";
constexpr std::string_view kParagraph = "<P>";

// Emits the page piece by piece to `out(std::string_view)`, so that large
// bodies go out as they stand, never copied into one document first. The
// pieces are views into the entries, the tags and the constants above.
template <typename Out>
void EmitPage(Out &&out, std::span<const Entry> entries, const TagSettings &tags, TextEncoding encoding)
{
    // Any encoding other than ShiftJis gets the UTF-8 head and brackets.
    const bool utf8 = encoding != TextEncoding::ShiftJis;
    const std::span<const std::string_view> head = utf8 ? std::span<const std::string_view>(kUtf8Head)
                                                        : std::span<const std::string_view>(kShiftJisHead);
    const Brackets &brackets = utf8 ? kUtf8Brackets : kShiftJisBrackets;
    for (std::string_view line : head) {
        out(line);
        out(kNewLine);
    }
    for (const Entry &entry : entries) {
        // A reading is left out only where a headword can stand in for it, so an entry without one
        // still shows its reading.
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
        // Without a part of speech the line end goes too, so the break follows on the same line.
        if (!entry.partOfSpeech.empty()) {
            out(brackets.open);
            out(entry.partOfSpeech);
            out(brackets.close);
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

std::string PageHtml(std::span<const Entry> entries, const TagSettings &tags, TextEncoding encoding)
{
    // The first pass only counts, so the second appends into room reserved once; both need the
    // same arguments for the count to hold.
    std::size_t size = 0;
    EmitPage([&size](std::string_view piece) { size += piece.size(); }, entries, tags, encoding);
    std::string page;
    page.reserve(size);
    EmitPage([&page](std::string_view piece) { page.append(piece); }, entries, tags, encoding);
    return page;
}

std::string PageHtml(const WordList &list, const TagSettings &tags)
{
    return PageHtml(list.entries(), tags, list.bytesEncoding());
}

std::vector<std::string_view> PagePieces(std::span<const Entry> entries, const TagSettings &tags,
                                         TextEncoding encoding)
{
    std::vector<std::string_view> pieces;
    EmitPage(
        [&pieces](std::string_view piece) {
            // Empty tags and fields yield no view, so the count depends on the data: with empty
            // tags, an entry of just a reading and a body gives five pieces (reading, break, body,
            // paragraph, line end).
            if (!piece.empty())
                pieces.push_back(piece);
        },
        entries, tags, encoding);
    return pieces;
}

std::vector<std::string_view> PagePieces(const WordList &list, const TagSettings &tags)
{
    return PagePieces(list.entries(), tags, list.bytesEncoding());
}

void WritePage(const std::filesystem::path &fileName, const WordList &list, const TagSettings &tags)
{
    // The temporary vector lasts until the call returns, and its views point into `list` and
    // `tags`, which the caller holds.
    WriteFileSafely(fileName, PagePieces(list, tags));
}
