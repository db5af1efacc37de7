// The reader: any bytes load into a list that keeps a list's invariants,
// whatever blocks the input arrives in, and that agrees with a plain line-by-line
// reading of the same bytes, under the default entry limit, a small one (so
// that short inputs pass it) and none (so that lists past 100 entries sort
// stably).

#include "FuzzCheck.h"

#include "core/FileError.h"
#include "core/encoding/ShiftJis.h"
#include "core/list/WordListReader.h"
#include "core/reading/ReadingForms.h"
#include "core/words/Wording.h"

#include <algorithm>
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

// One load's result, with the user's messages in the user's words.
struct Load {
    WordList list;
    std::vector<std::string> messages;
};

// The limits every input is read under: the default, a small one, none.
constexpr std::size_t kLimits[] = {kMaxEntries, 3, 0};

Load readStream(std::string_view input, std::size_t blockSize,
                EncodingChoice encoding = EncodingChoice::ShiftJis, std::size_t limit = kMaxEntries)
{
    std::istringstream in{std::string(input)};
    Load load{ReadWordList(in, ReadOptions{.encoding = encoding, .maxEntries = limit}, blockSize), {}};
    for (LoadNotice notice : load.list.notices())
        if (notice == LoadNotice::TooManyEntries)
            load.messages.push_back(NoticeText(LoadNotice::TooManyEntries));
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

// The list the word list describes, built one whole line at a time into
// strings of its own, then sorted: past 100 entries by a plain stable
// insertion sort.
Load model(std::string_view input, std::size_t limit)
{
    const std::size_t most = limit == 0 ? SIZE_MAX - 1 : limit;
    struct Fields {
        std::string reading, key, headword, partOfSpeech, body;
    };
    auto fields = std::make_shared<std::vector<Fields>>();
    fields->reserve(std::min<std::size_t>(most, 1000) + 1);
    fields->emplace_back(); // the body lines before the first entry, which go nowhere
    Load load;
    for (std::string_view line : linesOf(input)) {
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() != '*') {
            fields->back().body += line;
            continue;
        }
        if (fields->size() == most + 1) {
            load.messages.push_back(NoticeText(LoadNotice::TooManyEntries));
            break;
        }
        Fields &entry = fields->emplace_back();
        std::string *field = &entry.reading;
        for (std::size_t p = 1; p < line.size();) {
            const std::size_t length = sjis::CharLength(line, p);
            const char b = line[p];
            if (length == 1 && (b == '*' || b == '#' || b == '@'))
                field = b == '*' ? &entry.reading : b == '#' ? &entry.headword : &entry.partOfSpeech;
            else
                field->append(line.substr(p, length));
            p += length;
        }
    }
    std::vector<Entry> entries;
    for (std::size_t k = 1; k < fields->size(); ++k) {
        Fields &f = (*fields)[k];
        f.key = ToSortKey(ToKatakana(f.reading));
        entries.push_back({f.reading, f.key, f.headword, f.partOfSpeech, f.body});
    }
    if (entries.size() > kExchangeSortMost)
        for (std::size_t k = 1; k < entries.size(); ++k)
            for (std::size_t j = k; j > 0 && entries[j - 1].sortKey > entries[j].sortKey; --j)
                std::swap(entries[j - 1], entries[j]);
    load.list = WordList(std::move(entries), fields);
    return load;
}

std::string describe(const Entry &e)
{
    return "reading " + escaped(e.reading) + ", key " + escaped(e.sortKey) + ", headword " +
           escaped(e.headword) + ", part of speech " + escaped(e.partOfSpeech) + ", body " + escaped(e.body);
}

void checkInvariants(const Load &load, const std::string &how, std::size_t limit)
{
    const WordList::Entries entries = load.list.entries();
    FUZZ_CHECK(limit == 0 || entries.size() <= limit,
               how + ": " + std::to_string(entries.size()) + " entries");
    FUZZ_CHECK(load.messages.empty() || (load.messages.size() == 1 && entries.size() == limit),
               how + ": " + std::to_string(load.messages.size()) + " messages with " +
                   std::to_string(entries.size()) + " entries");
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry &e = entries[k];
        const std::string where = how + ", entry " + std::to_string(k + 1) + ": " + describe(e);
        FUZZ_CHECK(e.sortKey == ToSortKey(ToKatakana(e.reading)), where);
        FUZZ_CHECK(k == 0 || entries[k - 1].sortKey <= e.sortKey, where + ": out of order");
        // Line ends and the end-of-input mark never reach a field.
        for (std::string_view field : {e.reading, e.headword, e.partOfSpeech, e.body})
            FUZZ_CHECK(field.find_first_of("\r\n\x1A") == std::string_view::npos, where);
        // A switch byte is never stored as a character of its own.
        for (std::string_view field : {e.reading, e.headword, e.partOfSpeech})
            for (std::size_t p = 0; p < field.size(); p += sjis::CharLength(field, p))
                FUZZ_CHECK(sjis::CharLength(field, p) == 2 ||
                               (field[p] != '*' && field[p] != '#' && field[p] != '@'),
                           where);
    }
}

void checkSame(const Load &actual, const Load &expected, const std::string &how)
{
    const WordList::Entries a = actual.list.entries();
    const WordList::Entries e = expected.list.entries();
    FUZZ_CHECK(a.size() == e.size(),
               how + ": " + std::to_string(a.size()) + " entries, expected " + std::to_string(e.size()));
    FUZZ_CHECK(actual.messages == expected.messages, how + ": the messages differ");
    FUZZ_CHECK(actual.list.encoding() == expected.list.encoding(), how + ": the encodings differ");
    for (std::size_t k = 0; k < a.size(); ++k)
        FUZZ_CHECK(a[k] == e[k], how + ", entry " + std::to_string(k + 1) + ": " + describe(a[k]) +
                                     "\n  expected " + describe(e[k]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    for (const std::size_t limit : kLimits) {
        const std::string under =
            limit == 0 ? " with no limit" : " under a limit of " + std::to_string(limit);
        // Read as Shift_JIS, against the plain reading of the format; the same list
        // in other encodings is the encoding target's.
        const Load whole = readStream(input, size == 0 ? 1 : size, EncodingChoice::ShiftJis, limit);
        checkInvariants(whole, "whole" + under, limit);
        checkSame(whole, model(input, limit), "whole against the line-by-line reading" + under);

        // Any split of the input gives the same table: one byte at a time splits every
        // CR LF pair and two-byte character, and the input's first bytes choose one
        // more block size.
        checkSame(readStream(input, 1, EncodingChoice::ShiftJis, limit), whole, "byte by byte" + under);
        if (size >= 2) {
            const std::size_t blockSize = 1 + (std::size_t{data[0]} << 8 | data[1]) % size;
            checkSame(readStream(input, blockSize, EncodingChoice::ShiftJis, limit), whole,
                      "blocks of " + std::to_string(blockSize) + under);
        }
    }
    const Load whole = readStream(input, size == 0 ? 1 : size);

    // The encoding found, and so the list, never depends on how the bytes arrive.
    const Load detected = readStream(input, size == 0 ? 1 : size, EncodingChoice::Detect);
    checkSame(readStream(input, 1, EncodingChoice::Detect), detected, "detected, byte by byte");
    if (detected.list.encoding() == TextEncoding::ShiftJis)
        checkSame(detected, whole, "detected as Shift_JIS");
    return 0;
}
