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
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzzcheck::escaped;

// One load's result, held apart from the program's table: a copy of the table
// keeps the bytes its entries view.
struct Load {
    TJishoTable table;
    int count = 0;
    std::vector<std::string> messages; // what the reader showed the user
};

Load readStream(std::string_view input, std::size_t blockSize)
{
    Load load;
    std::istringstream in{std::string(input)};
    ReadJishoStream(
        in, [&messages = load.messages](const std::string &m) { messages.push_back(m); }, blockSize);
    load.table = Jisho;
    load.count = JishoCount;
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

// The table the word list describes, built one whole line at a time into
// strings of its own.
Load model(std::string_view input)
{
    struct Fields {
        std::string yomi[3], midashi, hinshi, honbun;
    };
    auto fields = std::make_shared<std::array<Fields, JishoCapacity + 1>>();
    Load load;
    int n = 0;
    for (std::string_view line : linesOf(input)) {
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() != '*') {
            (*fields)[static_cast<std::size_t>(n)].honbun += line;
            continue;
        }
        if (n == JishoCapacity) {
            load.messages.push_back(jisho_message::kTooManyEntries);
            break;
        }
        Fields &entry = (*fields)[static_cast<std::size_t>(++n)];
        std::string *field = &entry.yomi[0];
        for (std::size_t p = 1; p < line.size();) {
            const std::size_t length = sjis::CharLength(line, p);
            const char b = line[p];
            if (length == 1 && (b == '*' || b == '#' || b == '@'))
                field = b == '*' ? &entry.yomi[0] : b == '#' ? &entry.midashi : &entry.hinshi;
            else
                field->append(line.substr(p, length));
            p += length;
        }
    }
    load.count = n;
    for (std::size_t k = 0; k < fields->size(); ++k) {
        Fields &f = (*fields)[k];
        if (k >= 1 && k <= static_cast<std::size_t>(n)) {
            f.yomi[1] = ToKatakana(f.yomi[0]);
            f.yomi[2] = ToSortKey(f.yomi[1]);
        }
        load.table[k] = TJisho{{f.yomi[0], f.yomi[1], f.yomi[2]}, f.midashi, f.hinshi, f.honbun};
    }
    load.table.bytes = fields;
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
    const int count = load.count;
    const TJishoTable &slots = load.table;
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
        for (std::string_view field : {e.Yomi[0], e.MidashiGo, e.Hinshi, e.Honbun})
            FUZZ_CHECK(field.find_first_of("\r\n\x1A") == std::string_view::npos, where);
        // A switch byte is never stored as a character of its own.
        for (std::string_view field : {e.Yomi[0], e.MidashiGo, e.Hinshi})
            for (std::size_t p = 0; p < field.size(); p += sjis::CharLength(field, p))
                FUZZ_CHECK(sjis::CharLength(field, p) == 2 ||
                               (field[p] != '*' && field[p] != '#' && field[p] != '@'),
                           where);
    }
}

void checkSame(const Load &actual, const Load &expected, const std::string &how)
{
    FUZZ_CHECK(actual.count == expected.count, how + ": count " + std::to_string(actual.count) +
                                                   ", expected " + std::to_string(expected.count));
    FUZZ_CHECK(actual.messages == expected.messages, how + ": the messages differ");
    for (std::size_t k = 0; k < actual.table.size(); ++k) {
        const TJisho &a = actual.table[k];
        const TJisho &e = expected.table[k];
        FUZZ_CHECK(a == e,
                   how + ", slot " + std::to_string(k) + ": " + describe(a) + "\n  expected " + describe(e));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    const Load whole = readStream(input, size == 0 ? 1 : size);
    checkInvariants(whole, "whole");
    checkSame(whole, model(input), "whole against the line-by-line reading");

    // Any split of the input gives the same table: one byte at a time splits every
    // CR LF pair and two-byte character, and the input's first bytes choose one
    // more block size.
    checkSame(readStream(input, 1), whole, "byte by byte");
    if (size >= 2) {
        const std::size_t blockSize = 1 + (std::size_t{data[0]} << 8 | data[1]) % size;
        checkSame(readStream(input, blockSize), whole, "blocks of " + std::to_string(blockSize));
    }
    ClearJisho();
    JishoCount = 0;
    return 0;
}
