// The HTML writer, on tables such as the reader makes: the page holds the head,
// the lines of every entry in table order and the closing lines, and writing it
// to a file gives the same bytes as building it in memory.
//
// Input: one byte of settings (bit 0: leave out readings, bit 1: sort the
// table first, bits 2-3: which tags), then a word list.

#include "FuzzCheck.h"
#include "ScratchFolder.h"

#include "core/JishoHtml.h"
#include "core/JishoReader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

using fuzzcheck::escaped;

using fuzzcheck::ScratchFolder;

TagSettings settingsFor(std::uint8_t choice, const TJisho &preamble)
{
    TagSettings settings;
    settings.NonPhone = (choice & 1) != 0;
    switch (choice >> 2 & 3) {
    case 0: // the defaults
        break;
    case 1:
        settings = TagSettings{"", "", "", "", settings.NonPhone};
        break;
    case 2: // Shift_JIS text, and mark-up that looks like the page's own
        settings = TagSettings{"\x81\x75", "\x81\x76<P>", "<BR>\x88\x9F", "\x81\x6C", settings.NonPhone};
        break;
    case 3: // whatever the word list has before its first entry
        settings = TagSettings{std::string(preamble.Honbun), "", "<I>", std::string(preamble.Honbun),
                               settings.NonPhone};
        break;
    }
    return settings;
}

// The lines the page must have, without their CR LF.
std::vector<std::string> expectedLines(std::span<const TJisho> entries, const TagSettings &tags)
{
    std::vector<std::string> lines = {
        "<HTML>",
        "<HEAD>",
        "<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma 1.1\">",
        "</HEAD>",
        "<BODY>",
    };
    for (const TJisho &e : entries) {
        std::string line;
        if (!tags.NonPhone || e.MidashiGo.empty())
            line.append(tags.YomiTag).append(e.Yomi[0]).append(tags.YomiToji);
        if (!e.MidashiGo.empty())
            line.append(tags.MidashiTag).append(e.MidashiGo).append(tags.MidashiToji);
        if (!e.Hinshi.empty()) {
            lines.push_back(line.append("\x81\x6B").append(e.Hinshi).append("\x81\x6C")); // 〔 〕
            line.clear();
        }
        lines.push_back(line.append("<BR>").append(e.Honbun).append("<P>"));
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

std::string fileBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    FUZZ_CHECK(in, "cannot read back " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const ScratchFolder scratch("quolma-html-fuzz-");
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string_view wordList(reinterpret_cast<const char *>(data) + 1, size - 1);

    std::istringstream in{std::string(wordList)};
    ReadJishoStream(in, {});
    TJishoTable loaded = Jisho;
    const auto entries = std::span<TJisho>(loaded).subspan(1, static_cast<std::size_t>(JishoCount));
    if ((choice & 2) != 0) { // as the program does before it writes
        SortJisho(entries);
        for (std::size_t k = 1; k < entries.size(); ++k)
            FUZZ_CHECK(entries[k - 1].Yomi[2] <= entries[k].Yomi[2],
                       "sorted keys out of order at entry " + std::to_string(k + 1));
    }
    const TagSettings settings = settingsFor(choice, loaded[0]);

    const std::string page = JishoHtml(entries, settings);
    const std::vector<std::string> lines = linesOf(page);
    const std::vector<std::string> expected = expectedLines(entries, settings);
    FUZZ_CHECK(lines.size() == expected.size(),
               std::to_string(lines.size()) + " lines, expected " + std::to_string(expected.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        FUZZ_CHECK(lines[i] == expected[i], "line " + std::to_string(i + 1) + " is " + escaped(lines[i]) +
                                                ", expected " + escaped(expected[i]));

    // The file holds the same bytes, and nothing else is left in its folder.
    const fs::path file = scratch.path() / "page.html";
    WriteJishoHtml(file, entries, settings);
    FUZZ_CHECK(fileBytes(file) == page, "the file differs from the page built in memory");
    const auto files = std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator{});
    FUZZ_CHECK(files == 1, std::to_string(files) + " files in the output folder");
    return 0;
}
