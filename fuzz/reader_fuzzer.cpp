// The reader: any bytes load into a table that keeps the table's invariants,
// whatever blocks the input arrives in, and that agrees with a plain line-by-line
// reading of the same bytes.

#include "FuzzCheck.h"

#include "core/JishoError.h"
#include "core/JishoReader.h"
#include "core/ShiftJis.h"
#include "core/Yomi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzzcheck::escaped;

struct Load {
    LoadedJisho table;
    std::vector<std::string> messages; // what the reader showed the user
};

enum class AfterEnd { Stop, FeedOn };

// With FeedOn the caller ignores the end of the input and feeds every block:
// the reader must ignore what follows.
Load feedInBlocks(std::string_view input, std::size_t blockSize, AfterEnd afterEnd = AfterEnd::Stop)
{
    Load load;
    JishoParser parser([&messages = load.messages](const std::string &m) { messages.push_back(m); });
    for (std::size_t at = 0; at < input.size(); at += blockSize)
        if (!parser.feed(input.substr(at, blockSize)) && afterEnd == AfterEnd::Stop)
            break;
    load.table = parser.finish();
    return load;
}

// The file reader's way: a pass that only measures every field, then a pass
// that fills room of the measured size, each fed in its own block size.
Load measureThenFill(std::string_view input, std::size_t measureBlock, std::size_t fillBlock)
{
    JishoParser measure(
        [](const std::string &m) { FUZZ_CHECK(false, "the measuring pass showed the user " + escaped(m)); },
        JishoParser::Mode::Measure);
    for (std::size_t at = 0; at < input.size(); at += measureBlock)
        if (!measure.feed(input.substr(at, measureBlock)))
            break;

    Load load;
    JishoParser fill([&messages = load.messages](const std::string &m) { messages.push_back(m); },
                     JishoParser::Mode::Fill, &measure.sizes());
    for (std::size_t at = 0; at < input.size(); at += fillBlock)
        if (!fill.feed(input.substr(at, fillBlock)))
            break;
    FUZZ_CHECK(fill.sizes() == measure.sizes(), "the two passes measured different sizes");
    load.table = fill.finish();
    for (std::size_t k = 0; k < load.table.slots->size(); ++k) {
        const TJisho &e = (*load.table.slots)[k];
        const std::array<std::size_t, 4> sizes = {e.Yomi[0].size(), e.MidashiGo.size(), e.Hinshi.size(),
                                                  e.Honbun.size()};
        FUZZ_CHECK(sizes == measure.sizes()[k], "slot " + std::to_string(k) + " is not the size measured");
    }
    return load;
}

Load readStream(std::string_view input, std::size_t blockSize)
{
    Load load;
    std::istringstream in{std::string(input)};
    load.table = ParseJisho(
        in, [&messages = load.messages](const std::string &m) { messages.push_back(m); }, {}, blockSize);
    return load;
}

// The lines of a word list, read the simple way: CR LF, CR and LF each end a
// line, and 0x1A ends the input.
std::vector<std::string_view> linesOf(std::string_view input)
{
    input = input.substr(0, input.find('\x1A'));
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] != '\r' && input[i] != '\n')
            continue;
        lines.push_back(input.substr(start, i - start));
        if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < input.size())
        lines.push_back(input.substr(start));
    return lines;
}

// The table the word list describes, built one whole line at a time.
Load model(std::string_view input)
{
    Load load;
    TJishoTable &slots = *load.table.slots;
    int n = 0;
    for (std::string_view line : linesOf(input)) {
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() != '*') {
            slots[static_cast<std::size_t>(n)].Honbun += line;
            continue;
        }
        if (n == JishoCapacity) {
            load.messages.push_back(jisho_message::kTooManyEntries);
            break;
        }
        TJisho &entry = slots[static_cast<std::size_t>(++n)];
        std::string *field = &entry.Yomi[0];
        for (std::size_t p = 1; p < line.size();) {
            const std::size_t length = sjis::charLength(line, p);
            const char b = line[p];
            if (length == 1 && (b == '*' || b == '#' || b == '@'))
                field = b == '*' ? &entry.Yomi[0] : b == '#' ? &entry.MidashiGo : &entry.Hinshi;
            else
                field->append(line.substr(p, length));
            p += length;
        }
    }
    load.table.count = n;
    for (int k = 1; k <= n; ++k) {
        TJisho &entry = slots[static_cast<std::size_t>(k)];
        entry.Yomi[1] = ToKatakana(entry.Yomi[0]);
        entry.Yomi[2] = ToSortKey(entry.Yomi[1]);
    }
    return load;
}

std::string describe(const TJisho &e)
{
    return "Yomi " + escaped(e.Yomi[0]) + " / " + escaped(e.Yomi[1]) + " / " + escaped(e.Yomi[2]) +
           ", MidashiGo " + escaped(e.MidashiGo) + ", Hinshi " + escaped(e.Hinshi) + ", Honbun " +
           escaped(e.Honbun);
}

void checkInvariants(const Load &load, const std::string &how)
{
    const int count = load.table.count;
    const TJishoTable &slots = *load.table.slots;
    FUZZ_CHECK(count >= 0 && count <= JishoCapacity, how + ": count " + std::to_string(count));
    FUZZ_CHECK(load.messages.empty() || (load.messages.size() == 1 && count == JishoCapacity &&
                                         load.messages[0] == jisho_message::kTooManyEntries),
               how + ": " + std::to_string(load.messages.size()) + " messages with count " +
                   std::to_string(count));
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const TJisho &e = slots[k];
        const std::string where = how + ", slot " + std::to_string(k) + ": " + describe(e);
        if (k > static_cast<std::size_t>(count)) {
            FUZZ_CHECK(e == TJisho{}, where);
            continue;
        }
        if (k == 0) {
            FUZZ_CHECK(e.Yomi[0].empty() && e.Yomi[1].empty() && e.Yomi[2].empty() && e.MidashiGo.empty() &&
                           e.Hinshi.empty(),
                       where);
        } else {
            FUZZ_CHECK(e.Yomi[1] == ToKatakana(e.Yomi[0]), where);
            FUZZ_CHECK(e.Yomi[2] == ToSortKey(e.Yomi[1]), where);
        }
        // Line ends and the end-of-input mark never reach a field.
        for (const std::string *field : {&e.Yomi[0], &e.MidashiGo, &e.Hinshi, &e.Honbun})
            FUZZ_CHECK(field->find_first_of("\r\n\x1A") == std::string::npos, where);
        // A switch byte is never stored as a character of its own.
        for (const std::string *field : {&e.Yomi[0], &e.MidashiGo, &e.Hinshi})
            for (std::size_t p = 0; p < field->size(); p += sjis::charLength(*field, p))
                FUZZ_CHECK(sjis::charLength(*field, p) == 2 ||
                               ((*field)[p] != '*' && (*field)[p] != '#' && (*field)[p] != '@'),
                           where);
    }
}

void checkSame(const Load &actual, const Load &expected, const std::string &how)
{
    FUZZ_CHECK(actual.table.count == expected.table.count,
               how + ": count " + std::to_string(actual.table.count) + ", expected " +
                   std::to_string(expected.table.count));
    FUZZ_CHECK(actual.messages == expected.messages, how + ": the messages differ");
    for (std::size_t k = 0; k < actual.table.slots->size(); ++k) {
        const TJisho &a = (*actual.table.slots)[k];
        const TJisho &e = (*expected.table.slots)[k];
        FUZZ_CHECK(a == e,
                   how + ", slot " + std::to_string(k) + ": " + describe(a) + "\n  expected " + describe(e));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    const Load whole = feedInBlocks(input, size == 0 ? 1 : size);
    checkInvariants(whole, "whole");
    checkSame(whole, model(input), "whole against the line-by-line reading");

    // Any split of the input gives the same table: one byte at a time splits every
    // CR LF pair and two-byte character, and the input's first bytes choose one
    // more block size.
    checkSame(feedInBlocks(input, 1, AfterEnd::FeedOn), whole, "byte by byte");
    if (size >= 2) {
        const std::size_t blockSize = 1 + (std::size_t{data[0]} << 8 | data[1]) % size;
        checkSame(feedInBlocks(input, blockSize), whole, "blocks of " + std::to_string(blockSize));
        checkSame(readStream(input, blockSize), whole, "stream in blocks of " + std::to_string(blockSize));
        checkSame(measureThenFill(input, blockSize, 1 + size - blockSize), whole,
                  "measured in blocks of " + std::to_string(blockSize) + ", then filled");
    }
    return 0;
}
