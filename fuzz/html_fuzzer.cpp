// The HTML writer, on lists such as the reader makes: the page holds the head,
// the lines of every entry in the list's order and the closing lines, and
// writing it to a file gives the same bytes as building it in memory.
//
// With the kana index, the page is the same page with a line of links and
// row headings added, and sent in parts it is the same bytes.
//
// Input: one byte of settings (bit 0: leave out readings, bits 2-3: which
// tags, bit 4: read with no entry limit, bit 5: index the page), then a word
// list.

#include "FuzzCheck.h"
#include "TempDir.h"

#include "core/Version.h"
#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

using fuzzcheck::escaped;

TagSettings settingsFor(std::uint8_t choice, std::string_view someText)
{
    TagSettings settings;
    const bool omitReadings = (choice & 1) != 0;
    settings.omitReadings = omitReadings;
    switch (choice >> 2 & 3) {
    case 0: // the defaults
        break;
    case 1:
        settings = TagSettings{"", "", "", "", omitReadings};
        break;
    case 2: // Shift_JIS text, and mark-up that looks like the page's own
        settings = TagSettings{"\x81\x75", "\x81\x76<P>", "<BR>\x88\x9F", "\x81\x6C", omitReadings};
        break;
    case 3: // whatever the word list has in its first body
        settings = TagSettings{std::string(someText), "", "<I>", std::string(someText), omitReadings};
        break;
    }
    return settings;
}

// The lines the page must have, without their CR LF.
std::vector<std::string> expectedLines(const WordList::Entries &entries, const TagSettings &tags, bool utf8)
{
    std::vector<std::string> lines = {"<HTML>", "<HEAD>"};
    if (utf8) // a UTF-8 page says so first
        lines.push_back("<META charset=\"UTF-8\">");
    lines.push_back("<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma " +
                    std::string(kProgramVersion) + "\">");
    lines.push_back("</HEAD>");
    lines.push_back("<BODY>");
    const std::string open = utf8 ? "〔" : "\x81\x6B";
    const std::string close = utf8 ? "〕" : "\x81\x6C";
    for (const Entry &e : entries) {
        std::string line;
        if (!tags.omitReadings || e.headword.empty())
            line.append(tags.readingOpen).append(e.reading).append(tags.readingClose);
        if (!e.headword.empty())
            line.append(tags.headwordOpen).append(e.headword).append(tags.headwordClose);
        if (!e.partOfSpeech.empty()) {
            lines.push_back(line.append(open).append(e.partOfSpeech).append(close));
            line.clear();
        }
        lines.push_back(line.append("<BR>").append(e.body).append("<P>"));
    }
    lines.push_back("</BODY>");
    lines.push_back("</HTML>");
    return lines;
}

// The page cut at its CR LF pairs; every CR and LF must belong to one.
std::vector<std::string> linesOf(std::string_view page)
{
    std::vector<std::string> lines;
    while (!page.empty()) {
        const std::size_t end = page.find_first_of("\r\n");
        FUZZ_CHECK(end != std::string_view::npos, "the page ends without a line end: " + escaped(page));
        FUZZ_CHECK(page.substr(end, 2) == "\r\n",
                   "a lone CR or LF in the page: " + escaped(page.substr(end)));
        lines.emplace_back(page.substr(0, end));
        page.remove_prefix(end + 2);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const TempDir scratch("quolma-html-fuzz-");
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string_view wordList(reinterpret_cast<const char *>(data) + 1, size - 1);

    std::istringstream in{std::string(wordList)};
    const WordList list = ReadWordList(in, ReadOptions{.maxEntries = (choice & 0x10) != 0 ? 0 : kMaxEntries});
    const WordList::Entries entries = list.entries();
    const TagSettings settings = settingsFor(choice, entries.empty() ? std::string_view() : entries[0].body);

    const std::string page = PageHtml(list, settings);
    const std::vector<std::string> lines = linesOf(page);
    const std::vector<std::string> expected =
        expectedLines(entries, settings, list.bytesEncoding() == TextEncoding::Utf8);
    FUZZ_CHECK(lines.size() == expected.size(),
               std::to_string(lines.size()) + " lines, expected " + std::to_string(expected.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        FUZZ_CHECK(lines[i] == expected[i], "line " + std::to_string(i + 1) + " is " + escaped(lines[i]) +
                                                ", expected " + escaped(expected[i]));

    // The file holds the same bytes, and nothing else is left in its folder.
    const fs::path file = scratch.path() / "page.html";
    WritePage(file, list, settings);
    FUZZ_CHECK(readBytes(file) == page, "the file differs from the page built in memory");
    const std::size_t files = scratch.countEntries();
    FUZZ_CHECK(files == 1, std::to_string(files) + " files in the output folder");

    if ((choice & 0x20) != 0) {
        const PageOptions indexed{.kanaIndex = true};
        const std::string indexedPage = PageHtml(list, settings, indexed);
        // Every line of the plain page, in order, and between them only the index's own lines.
        std::size_t next = 0;
        for (const std::string &line : linesOf(indexedPage)) {
            if (next < lines.size() && line == lines[next]) {
                ++next;
                continue;
            }
            FUZZ_CHECK(line.starts_with("<H2>") || line.starts_with("<A HREF=\"#row-"),
                       "a line the index does not write: " + escaped(line));
        }
        FUZZ_CHECK(next == lines.size(), "the indexed page lost line " + std::to_string(next + 1));
        std::string sent;
        SendPage(list, settings, indexed, [&](std::span<const std::string_view> part) {
            for (std::string_view piece : part)
                sent += piece;
        });
        FUZZ_CHECK(sent == indexedPage, "the page sent in parts differs");
    }
    return 0;
}
