// The page's template: whatever the bytes, a template is refused with a
// FileError or read; one read holds its entries marker exactly once, and the
// page it gives for an empty list is the template with the markers replaced
// (nothing for the entries and the index, "0" for the count), its other bytes
// as they stood when the template needs no conversion.
//
// Input: one byte of settings (bit 0: a UTF-8 page, else Shift_JIS; bit 1:
// the index on), then the template.

#include "FuzzCheck.h"

#include "core/FileError.h"
#include "core/list/WordListReader.h"
#include "core/page/PageTemplate.h"
#include "core/page/PageWriter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using fuzzcheck::escaped;

std::size_t CountOf(std::string_view text, std::string_view marker)
{
    std::size_t count = 0;
    for (std::size_t p = text.find(marker); p != std::string_view::npos;
         p = text.find(marker, p + marker.size()))
        ++count;
    return count;
}

// The template's text with every marker replaced as an empty list's page,
// titled `title`, has it.
std::string EmptyListPage(std::string text, std::string_view title)
{
    const std::pair<std::string_view, std::string_view> replacements[] = {
        {kEntriesMarker, ""}, {kIndexMarker, ""}, {kCountMarker, "0"}, {kTitleMarker, title}};
    std::string out;
    for (std::size_t p = 0; p < text.size();) {
        bool replaced = false;
        for (const auto &[marker, by] : replacements) {
            if (std::string_view(text).substr(p, marker.size()) == marker) {
                out += by;
                p += marker.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[p++];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    const TextEncoding pageEncoding = (choice & 1) != 0 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;

    std::optional<TemplateText> read;
    try {
        read = ReadTemplate(bytes);
    } catch (const FileError &) {
        return 0;
    }
    FUZZ_CHECK(CountOf(read->bytes, kEntriesMarker) == 1, "a template read without one entries marker");
    FUZZ_CHECK(read->encoding != TextEncoding::Utf16, "a template left in UTF-16");

    std::optional<PageTemplate> frame;
    try {
        frame.emplace(*read, pageEncoding);
    } catch (const FileError &) {
        FUZZ_CHECK(pageEncoding == TextEncoding::ShiftJis && read->encoding != TextEncoding::ShiftJis,
                   "a template refused though it needs no conversion to Shift_JIS");
        return 0;
    }
    std::size_t entriesMarkers = 0;
    for (const PageTemplate::Part &part : frame->parts())
        entriesMarkers += part.marker == PageTemplate::Marker::Entries ? 1 : 0;
    FUZZ_CHECK(entriesMarkers == 1, std::to_string(entriesMarkers) + " entries markers in the parts");

    // A title, as the page's bytes already escaped, or none.
    const std::string_view title = (choice & 4) != 0 ? "A&amp;B" : "";
    const PageOptions options{.kanaIndex = (choice & 2) != 0, .pageTemplate = &*frame, .title = title};
    std::istringstream none(pageEncoding == TextEncoding::Utf8 ? "\xEF\xBB\xBF" : "");
    const WordList empty = ReadWordList(none); // in the page's encoding, as the pipeline gives it
    const std::string page = PageHtml(empty, TagSettings{}, options);
    if (read->encoding == pageEncoding) {
        const std::string mark = read->marked && pageEncoding == TextEncoding::Utf8 ? "\xEF\xBB\xBF" : "";
        const std::string expected = mark + EmptyListPage(read->bytes, title);
        FUZZ_CHECK(page == expected, "the page " + escaped(page) + ", expected " + escaped(expected));
    }
    return 0;
}
