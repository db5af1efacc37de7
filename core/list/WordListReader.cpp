#include "core/list/WordListReader.h"

#include "core/FileError.h"
#include "core/encoding/ShiftJis.h"
#include "core/encoding/TextEncoding.h"
#include "core/encoding/Utf8Detector.h"
#include "core/files/FileDescriptor.h"
#include "core/files/FileIdentity.h"
#include "core/files/ReadSource.h"
#include "core/list/ByteBuffer.h"
#include "core/list/HugeTable.h"
#include "core/list/KeyCode.h"
#include "core/list/PrefixSort.h"
#include "core/reading/ReadingForms.h"
#include "core/reading/Utf8Readings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fs = std::filesystem;

namespace {

// The first room for an input of unknown size; it doubles as needed.
constexpr std::size_t kUnknownSizeRoom = std::size_t{64} << 10;
// The most room taken before any byte is read, whatever size a file claims:
// a sparse file may claim far more than the entries it holds before the
// limit, and room grows with what is read.
constexpr std::size_t kFirstRoomAtMost = std::size_t{64} << 20;

// Where a field's bytes stand in the load's buffer. Offsets, not pointers: the
// buffer may move while it grows.
struct Span {
    std::size_t at = 0;
    std::size_t size = 0;
};

// In the order an entry's record keeps them.
enum Field { kReading, kHeadword, kPartOfSpeech, kFieldCount };

// An entry line split: its fields one after another from `at`, in Field
// order, ending where the line ended, so that the body follows them.
struct LineFields {
    std::size_t at = 0;
    std::array<std::size_t, kFieldCount> size{};
};

// The first CR or LF in data[from, end), or `end`: one pass for both bytes,
// sixteen at a time where the processor compares that many at once.
std::size_t FirstLineEnd(const char *data, std::size_t from, std::size_t end) noexcept
{
    std::size_t p = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; p + 16 <= end; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + p));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (hits != 0)
            return p + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(hits)));
    }
#endif
    for (; p < end; ++p)
        if (data[p] == '\r' || data[p] == '\n')
            return p;
    return end;
}

// The first "#", "@" or "*" in data[from, end), or `end`, sixteen bytes at a
// time where the processor compares that many at once: in UTF-8 every such
// byte is a switch of an entry line, in Shift_JIS nearly every one.
std::size_t FirstSwitch(const unsigned char *data, std::size_t from, std::size_t end) noexcept
{
    std::size_t p = from;
#if defined(__SSE2__)
    const auto hitsAt = [data](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('#')),
                                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('@'))),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('*')));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    };
    for (; p + 16 <= end; p += 16)
        if (const unsigned hits = hitsAt(p); hits != 0)
            return p + static_cast<std::size_t>(std::countr_zero(hits));
    if (p < end && end >= 16) {
        // The last bytes, as the sixteen that end with them; those before p
        // (already looked at, or before the line) are shifted out.
        const unsigned hits = hitsAt(end - 16) >> (16 - (end - p));
        return hits != 0 ? p + static_cast<std::size_t>(std::countr_zero(hits)) : end;
    }
#endif
    for (; p < end; ++p)
        if (data[p] == '#' || data[p] == '@' || data[p] == '*')
            return p;
    return end;
}

// The bytes a loaded list's fields view: the input, with every field moved
// down into one slice, and the readings' sort keys (with a short list's order
// keys) in the last, or, for a long list, after the records in their table.
struct LoadedBytes {
    ByteBuffer input;
    std::string derived;
};

// An entry while a long list is sorted: the first eight bytes of its key's
// code (KeyCode.h), what its record holds besides where its key stands, and
// its place in the file, which orders equal keys. Slots take the room of the
// entry lines and leave their room to the records.
struct SortSlot {
    std::uint64_t prefix;
    std::uint64_t place; // EntryRecord::placePart()
    std::uint32_t sizes; // the body's size (24 bits) and the key's code's, 255 for any longer
    std::uint32_t index;
};
static_assert(sizeof(SortSlot) == 24 && sizeof(Span) == 16 && sizeof(EntryRecord) == 16);

// A reading's sort key and what the list is ordered by (a UTF-8 list's order
// key, a Shift_JIS list's sort key itself), made in room that is kept from
// one reading to the next.
class ReadingKeys {
  public:
    explicit ReadingKeys(bool utf8) : utf8_(utf8) {}
    void make(std::string_view reading)
    {
        if (utf8_)
            MakeUtf8ReadingKeys(reading, key_, order_);
        else
            key_ = NormaliseReading(reading).key;
    }
    std::string_view key() const noexcept { return key_; }
    std::string_view order() const noexcept { return utf8_ ? order_ : key_; }

  private:
    bool utf8_;
    std::string key_;
    std::string order_;
};

// Parses a word list as its bytes arrive in one buffer. A body line or an
// entry line is never copied elsewhere: its bytes move down over the line
// ends and comments already passed, so that every field ends as one slice.
// Raised by the loader when more than kLongestStretch bytes came without an
// entry line ending in them; worded where the input's name is known.
struct EndlessInput {};

class Loader {
  public:
    Loader(std::uint64_t expectedSize, const ReadOptions &options)
        : choice_(options.encoding),
          limit_(options.maxEntries == 0 ? std::numeric_limits<std::size_t>::max() : options.maxEntries)
    {
        if (expectedSize > 0 && expectedSize < std::numeric_limits<std::size_t>::max()) {
            expected_ = static_cast<std::size_t>(expectedSize) + 1; // the extra byte lets a read find the end
            buffer_.grow(std::min(expected_, kFirstRoomAtMost), 0);
        }
        // A large file that may hold many entries: their lines' table starts
        // in mapped room, touched only as far as it is filled.
        if (expected_ >= ByteBuffer::kMappedFrom && limit_ > kManyLines)
            entryLines_.reserve(ByteBuffer::kMappedFrom / sizeof(Span));
    }

    // Where the next bytes of the input go: at most `want`, at least one.
    std::span<char> room(std::size_t want)
    {
        if (filled_ == buffer_.capacity())
            makeRoom(1);
        return {buffer_.data() + filled_, std::min(want, buffer_.capacity() - filled_)};
    }

    // Takes `count` new bytes written into room(). Returns false once the input
    // has ended, at 0x1A or at the entry line past the limit.
    bool take(std::size_t count)
    {
        if (ended_)
            return false;
        taken_ += count;
        if (decided_ && utf16_) {
            convertUtf16(filled_, filled_ + count);
        } else {
            filled_ += count;
            if (!decided_) {
                if (filled_ < kLongestMark && count > 0)
                    return true; // a byte-order mark may still be arriving
                decide();
                if (utf16_)
                    convertUtf16(scanned_, filled_);
            }
        }
        scan();
        // An input that never ends a line nor opens an entry (/dev/zero,
        // `yes`) would otherwise be held, or read, for good.
        if (!ended_ && taken_ - takenAtLastEntry_ > kLongestStretch)
            throw EndlessInput{};
        return !ended_;
    }

    // Ends the input: a last line without a line end counts like any other.
    void endInput();

    // The finished list, sorted, with every entry's sort key.
    WordList finish(WordListSource source);

  private:
    static constexpr std::size_t kLongestMark = 3;
    static constexpr std::size_t kManyLines = 16384;

    void makeRoom(std::size_t more);
    void convertUtf16(std::size_t from, std::size_t end);
    void decide();
    void scan();
    std::size_t entriesEnd(std::size_t from, std::size_t end) const;
    void takeUtf16();
    void takeLines();
    bool pastTheLimit(std::size_t lineStart);
    void takeLine(std::size_t begin, std::size_t end);
    void keep(std::size_t from, std::size_t size);
    LineFields splitEntryLine(const Span &line, bool utf8);
    TextEncoding encoding() const;
    WordList finishInFileOrder(WordListSource source, TextEncoding found, std::vector<LoadNotice> notices);
    WordList finishSorted(WordListSource source, TextEncoding found, std::vector<LoadNotice> notices);

    ByteBuffer buffer_;
    std::size_t expected_ = 0;        // a file's size and one byte, or 0 when unknown
    std::size_t filled_ = 0;          // bytes of input in the buffer
    std::size_t scanned_ = 0;         // bytes of input whose lines have been taken
    std::size_t lineStart_ = 0;       // the line not yet complete
    std::size_t kept_ = 0;            // end of the lines moved down
    std::size_t lineEndSearched_ = 0; // no CR or LF stands in [lineStart_, lineEndSearched_)
    bool skipLF_ = false;             // the last line ended at CR: an LF right after belongs to it
    bool ended_ = false;
    bool tooMany_ = false; // an entry line came past the limit

    EncodingChoice choice_;
    bool decided_ = false;               // the byte-order mark, if any, has been looked at
    std::optional<TextEncoding> marked_; // the encoding a mark or the user's choice fixes
    bool utf16_ = false;                 // the input is UTF-16, turned into UTF-8 as it arrives
    bool bigEndian_ = false;             // of UTF-16
    std::optional<Utf16Decoder> utf16Decoder_;
    std::string utf16Block_; // the UTF-16 bytes of one read, while they are turned into UTF-8
    Utf8Detector detector_;

    std::uint64_t taken_ = 0;            // bytes of input taken in all
    std::uint64_t takenAtLastEntry_ = 0; // taken_ when the last entry line ended
    std::size_t limit_;                  // the most entries to load
    std::size_t entriesTaken_ = 0;
    // Each entry's line after the "*", kept, and not yet split: the encoding
    // is known only at the end. Its body is what is kept from there up to the
    // next entry's line, so its place needs no room of its own.
    HugeTable<Span> entryLines_;
};

// Grows the room to hold `more` bytes past the input, doubling; a file's room
// stops at its size, which is all it is expected to hold.
void Loader::makeRoom(std::size_t more)
{
    const std::size_t need = filled_ + more;
    if (need <= buffer_.capacity())
        return;
    std::size_t next = std::max({buffer_.capacity() * 2, kUnknownSizeRoom, need});
    if (!utf16_ && expected_ >= need)
        next = std::min(next, expected_);
    buffer_.grow(next, filled_);
}

// Turns the UTF-16 bytes just read into [from, end) into UTF-8 written from
// `from` on, so that the input is only ever converted as far as it is read.
void Loader::convertUtf16(std::size_t from, std::size_t end)
{
    if (!utf16Decoder_)
        utf16Decoder_.emplace(bigEndian_);
    utf16Block_.assign(buffer_.data() + from, end - from);
    filled_ = from;
    makeRoom(Utf16Decoder::mostOutput(utf16Block_.size()) + 1);
    filled_ += utf16Decoder_->feed(utf16Block_, buffer_.data() + filled_);
}

// Looks at the start of the input for a byte-order mark, and settles what the
// user's choice settles.
void Loader::decide()
{
    decided_ = true;
    const std::optional<ByteOrderMark> mark = FindByteOrderMark(std::string_view(buffer_.data(), filled_));
    std::size_t skip = 0;
    switch (choice_) {
    case EncodingChoice::Detect:
        if (mark) {
            marked_ = mark->encoding;
            utf16_ = mark->encoding == TextEncoding::Utf16;
            bigEndian_ = mark->bigEndian;
            skip = mark->length;
        }
        break;
    case EncodingChoice::ShiftJis:
        marked_ = TextEncoding::ShiftJis;
        break;
    case EncodingChoice::Utf8:
        marked_ = TextEncoding::Utf8;
        if (mark && mark->encoding == TextEncoding::Utf8)
            skip = mark->length;
        break;
    case EncodingChoice::Utf16:
        marked_ = TextEncoding::Utf16;
        utf16_ = true;
        if (mark && mark->encoding == TextEncoding::Utf16) {
            bigEndian_ = mark->bigEndian;
            skip = mark->length;
        }
        break;
    }
    // The mark is no part of the first line.
    scanned_ = lineStart_ = kept_ = skip;
}

// Takes the lines of the bytes not scanned yet, up to 0x1A.
void Loader::scan()
{
    const std::size_t from = scanned_;
    std::size_t end = filled_;
    bool endMark = false;
    if (const void *mark = std::memchr(buffer_.data() + from, '\x1A', end - from)) {
        end = static_cast<std::size_t>(static_cast<const char *>(mark) - buffer_.data());
        endMark = true;
    }
    // Only what the list is read from tells its encoding: nothing from the
    // entry line past the limit on, which a reader in small blocks never sees.
    if (!marked_ && !detector_.knowsItIsNot())
        detector_.feed(std::string_view(buffer_.data() + from, entriesEnd(from, end) - from));
    filled_ = scanned_ = end;
    takeLines();
    if (endMark)
        endInput();
}

// Where the entry line past the limit starts in [from, end), or `end`. Bytes
// from the line not yet taken on are still as they arrived.
std::size_t Loader::entriesEnd(std::size_t from, std::size_t end) const
{
    const char *data = buffer_.data();
    std::size_t entriesLeft = limit_ - entriesTaken_;
    const std::size_t firstLine =
        skipLF_ && lineStart_ < end && data[lineStart_] == '\n' ? lineStart_ + 1 : lineStart_;
    std::size_t p = firstLine;
    // The line not yet taken has no line end before `from`, so only its first
    // byte there can open an entry: a long line arriving in many small pieces
    // is looked at once, not again with every piece.
    if (p < from) {
        if (data[p] == '*' && entriesLeft-- == 0)
            return from;
        p = from;
    }
    // Each entry line takes a byte at least: where fewer bytes are left than
    // entries, none of them is past the limit (a list read with no limit).
    if (end - std::min(p, end) <= entriesLeft)
        return end;
    while (p < end) {
        const void *star = std::memchr(data + p, '*', end - p);
        if (!star)
            break;
        p = static_cast<std::size_t>(static_cast<const char *>(star) - data);
        const bool lineStart =
            p == firstLine || (p > lineStart_ && (data[p - 1] == '\r' || data[p - 1] == '\n'));
        if (lineStart && entriesLeft-- == 0)
            return std::max(p, from);
        ++p;
    }
    return end;
}

void Loader::endInput()
{
    if (ended_)
        return;
    if (!decided_) {
        decide();
        if (utf16_)
            convertUtf16(scanned_, filled_);
    }
    if (utf16_ && utf16Decoder_) { // a last odd byte or a lone surrogate
        makeRoom(Utf16Decoder::mostOutput(0) + 1);
        filled_ += utf16Decoder_->finish(buffer_.data() + filled_);
    }
    if (scanned_ < filled_)
        scan(); // bytes held back while a mark might still come
    if (ended_)
        return;
    if (lineStart_ < scanned_ && !pastTheLimit(lineStart_))
        takeLine(lineStart_, scanned_);
    ended_ = true;
}

TextEncoding Loader::encoding() const
{
    if (marked_)
        return *marked_;
    return detector_.saysUtf8() ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
}

void Loader::takeLines()
{
    const char *data = buffer_.data();
    while (!ended_) {
        if (skipLF_) {
            if (lineStart_ == scanned_)
                return;
            skipLF_ = false;
            if (data[lineStart_] == '\n')
                ++lineStart_;
        }
        if (lineStart_ == scanned_ || pastTheLimit(lineStart_))
            return;
        // Bytes of a line already searched while it was arriving are not searched again.
        const std::size_t lineEnd = FirstLineEnd(data, std::max(lineStart_, lineEndSearched_), scanned_);
        lineEndSearched_ = lineEnd;
        if (lineEnd == scanned_)
            return; // the line goes on in bytes still to come
        takeLine(lineStart_, lineEnd);
        skipLF_ = data[lineEnd] == '\r';
        lineStart_ = lineEnd + 1;
    }
}

// The entry line past the limit ends the input where it starts: its first byte
// is enough, so the rest of the input is never read.
bool Loader::pastTheLimit(std::size_t lineStart)
{
    if (buffer_.data()[lineStart] != '*' || entriesTaken_ < limit_)
        return false;
    ended_ = true;
    tooMany_ = true;
    return true;
}

void Loader::takeLine(std::size_t begin, std::size_t end)
{
    if (begin == end)
        return;
    switch (buffer_.data()[begin]) {
    case '*':
        ++entriesTaken_;
        takenAtLastEntry_ = taken_;
        entryLines_.push_back({kept_, end - begin - 1});
        keep(begin + 1, end - begin - 1);
        break;
    case ';':
        break;
    default:
        if (entriesTaken_ > 0) // body lines before the first entry belong to none
            keep(begin, end - begin);
        break;
    }
}

// Moves bytes down to where the kept bytes end: a body grows line by line,
// and nothing is kept between two lines of one body, nor between a body and
// the next entry's line.
void Loader::keep(std::size_t from, std::size_t size)
{
    if (from != kept_)
        std::memmove(buffer_.data() + kept_, buffer_.data() + from, size);
    kept_ += size;
}

// Shift_JIS: whether the switch byte at `at` is a character of its own, a
// character starting at `from`. A byte that is no lead byte ends a character,
// so the lead bytes just after it pair up: an odd run of them ends with one
// that takes the switch byte as its second.
bool StandsAlone(const unsigned char *bytes, std::size_t from, std::size_t at)
{
    std::size_t start = at;
    while (start > from && sjis::IsLeadByte(bytes[start - 1]))
        --start;
    return (at - start) % 2 == 0;
}

// The next switch of an entry line from `from`, where a character starts, or
// `end`. Each byte before it is looked at once, and in Shift_JIS the lead
// bytes before a switch byte once more.
std::size_t NextSwitch(const unsigned char *bytes, std::size_t from, std::size_t end, bool utf8)
{
    std::size_t at = FirstSwitch(bytes, from, end);
    if (!utf8)
        while (at < end && !StandsAlone(bytes, from, at))
            at = FirstSwitch(bytes, at + 1, end);
    return at;
}

// Calls run(field, from, size) for each run of an entry line between its
// switches "#", "@" and "*", in order, skipping empty runs.
template <typename Run> void ForEachRun(const unsigned char *bytes, const Span &line, bool utf8, Run &&run)
{
    Field field = kReading;
    const std::size_t end = line.at + line.size;
    std::size_t runStart = line.at;
    for (std::size_t p = NextSwitch(bytes, line.at, end, utf8); p < end;
         p = NextSwitch(bytes, p, end, utf8)) {
        const Field next = bytes[p] == '#' ? kHeadword : bytes[p] == '@' ? kPartOfSpeech : kReading;
        if (p > runStart)
            run(field, runStart, p - runStart);
        field = next;
        runStart = ++p;
    }
    if (end > runStart)
        run(field, runStart, end - runStart);
}

// Splits an entry line at "#", "@" and "*" where they stand as characters of
// their own, and leaves its fields one after another at the line's end, in
// Field order. Time and memory stay linear in the line's length however many
// switches it holds.
LineFields Loader::splitEntryLine(const Span &line, bool utf8)
{
    char *data = buffer_.data();
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    struct Piece {
        Field field;
        std::size_t from;
        std::size_t size;
    };
    std::array<Piece, kFieldCount> pieces{};
    std::size_t pieceCount = 0;
    bool inOrder = true; // each field is one piece, and they come in Field order
    std::array<int, kFieldCount> piecesOf{};
    ForEachRun(bytes, line, utf8, [&](Field field, std::size_t from, std::size_t size) {
        if (piecesOf[field]++ > 0 || (pieceCount > 0 && pieces[pieceCount - 1].field > field))
            inOrder = false;
        else if (pieceCount < pieces.size())
            pieces[pieceCount++] = {field, from, size};
    });

    LineFields fields;
    const std::size_t end = line.at + line.size;
    if (inOrder) {
        // Move the pieces up over the switches, the last first.
        std::size_t to = end;
        for (std::size_t p = pieceCount; p-- > 0;) {
            const Piece &piece = pieces[p];
            to -= piece.size;
            if (piece.from != to)
                std::memmove(data + to, data + piece.from, piece.size);
            fields.size[piece.field] = piece.size;
        }
        fields.at = to;
        return fields;
    }
    // A field selected more than once, or out of order: the pieces are joined
    // in order, through a copy of this one line, one pass over the line for
    // each field.
    std::string joined;
    joined.reserve(line.size);
    for (Field f : {kReading, kHeadword, kPartOfSpeech}) {
        const std::size_t before = joined.size();
        ForEachRun(bytes, line, utf8, [&](Field field, std::size_t from, std::size_t size) {
            if (field == f)
                joined.append(data + from, size);
        });
        fields.size[f] = joined.size() - before;
    }
    fields.at = end - joined.size();
    std::memcpy(data + fields.at, joined.data(), joined.size());
    return fields;
}

WordList Loader::finish(WordListSource source)
{
    endInput();
    // The input stays where it is from here on (trimming and handing it over
    // move nothing), so the records view it at once.
    buffer_.trim(kept_);
    std::vector<LoadNotice> notices;
    if (tooMany_)
        notices.push_back(LoadNotice::TooManyEntries);
    const std::size_t count = entriesTaken_;
    if (count > kExchangeSortMost && count <= UINT32_MAX)
        return finishSorted(std::move(source), encoding(), std::move(notices));
    return finishInFileOrder(std::move(source), encoding(), std::move(notices));
}

// A short list (or one too long for a slot's place in the file): records in
// the file's order, which WordList sorts.
WordList Loader::finishInFileOrder(WordListSource source, TextEncoding found, std::vector<LoadNotice> notices)
{
    const std::size_t count = entriesTaken_;
    const bool utf8 = found != TextEncoding::ShiftJis;
    // The keys grow in a string that may move, so only entries kept whole
    // wait for them to settle.
    const auto bytes = std::make_shared<LoadedBytes>();
    EntryTable table(buffer_.data());
    table.reserve(count);
    // Keys are about as long as the readings, which are part of the lines: room
    // for the lines' bytes is room enough, almost always, and never more than
    // the input already takes.
    std::size_t lineBytes = 0;
    for (const Span &line : entryLines_)
        lineBytes += line.size;
    std::string &derived = bytes->derived;
    derived.reserve(lineBytes);
    AdviseHugePages(derived.data(), derived.capacity());
    std::vector<std::pair<std::size_t, Span>> largeKeys; // entries kept whole, and their keys
    std::vector<Span> orderSpans;                        // a UTF-8 list's order keys
    if (utf8)
        orderSpans.reserve(count);
    const char *input = buffer_.data();
    ReadingKeys keys(utf8);
    for (std::size_t k = 0; k < count; ++k) {
        const Span line = entryLines_[k];
        const std::size_t lineEnd = line.at + line.size;
        const std::size_t bodyEnd = k + 1 < count ? entryLines_[k + 1].at : kept_;
        const LineFields fields = splitEntryLine(line, utf8);
        EntryPlace place{.at = fields.at,
                         .reading = fields.size[kReading],
                         .headword = fields.size[kHeadword],
                         .partOfSpeech = fields.size[kPartOfSpeech],
                         .body = bodyEnd - lineEnd,
                         .keyAt = derived.size()};
        keys.make(std::string_view(input + fields.at, place.reading));
        place.key = keys.key().size();
        derived += keys.key();
        if (utf8) {
            orderSpans.push_back({derived.size(), keys.order().size()});
            derived += keys.order();
        }
        if (const std::optional<std::size_t> large = table.add(place))
            largeKeys.push_back({*large, {place.keyAt, place.key}});
    }
    // What only the load needed goes before the sort takes its own room.
    entryLines_ = {};
    bytes->input = std::move(buffer_);

    const auto view = [](const char *base, const Span &span) { return FieldView(base + span.at, span.size); };
    table.setKeys(derived.data());
    for (const auto &[index, key] : largeKeys)
        table.largeEntry(index).sortKey = view(derived.data(), key);
    std::vector<std::string_view> orderKeys; // none for a Shift_JIS list: it is ordered by its sort keys
    orderKeys.reserve(orderSpans.size());
    for (const Span &order : orderSpans)
        orderKeys.push_back(view(derived.data(), order));
    std::vector<Span>().swap(orderSpans);
    return WordList(std::move(table), std::move(orderKeys), bytes, std::move(source), std::move(notices),
                    found);
}

// A long list, in three steps over one table: each entry line is split and
// becomes a slot of the sort, written over the lines already used; the slots
// are sorted; each becomes its record, written over the slots already used,
// and its key is made again from its reading, now in the list's order. The
// keys are never held beside the slots, nor the lines beside the records.
WordList Loader::finishSorted(WordListSource source, TextEncoding found, std::vector<LoadNotice> notices)
{
    const std::size_t count = entriesTaken_;
    const bool utf8 = found != TextEncoding::ShiftJis;
    const char *text = buffer_.data();
    std::vector<Entry> large; // entries too large for a record: their sort keys are set last
    const auto readingOfRecord = [&](const EntryRecord &record) {
        return record.large() ? large[record.largeIndex()].reading : record.reading(text);
    };
    ReadingKeys keys(utf8);

    ByteBuffer room = std::move(entryLines_).release();
    room.grow(count * sizeof(SortSlot), count * sizeof(Span));
    // From the last entry back: slot k covers only the lines after line k.
    std::size_t keyBytes = 0;
    std::size_t bodyEnd = kept_;
    for (std::size_t k = count; k-- > 0;) {
        Span line;
        std::memcpy(&line, room.data() + k * sizeof(Span), sizeof line);
        const std::size_t lineEnd = line.at + line.size;
        const LineFields fields = splitEntryLine(line, utf8);
        EntryPlace place{.at = fields.at,
                         .reading = fields.size[kReading],
                         .headword = fields.size[kHeadword],
                         .partOfSpeech = fields.size[kPartOfSpeech],
                         .body = bodyEnd - lineEnd};
        bodyEnd = line.at;
        keys.make(std::string_view(text + fields.at, place.reading));
        const std::string_view order = keys.order();
        place.key = keys.key().size();
        keyBytes += place.key;
        const KeyCode code = KeyCodeOf(order);
        SortSlot slot{code.prefix, 0,
                      static_cast<std::uint32_t>(std::min<std::size_t>(code.size, 0xFF)) << 24,
                      static_cast<std::uint32_t>(k)};
        if (EntryRecord::Fits(place)) {
            const EntryRecord record(place);
            slot.place = record.placePart();
            slot.sizes |= record.sizesPart() & EntryRecord::kBodyMask;
        } else {
            slot.place = EntryRecord::Large(large.size()).placePart();
            large.push_back(EntryAt(text, place));
        }
        std::memcpy(room.data() + k * sizeof(SortSlot), &slot, sizeof slot);
    }

    // Equal first eight bytes of two codes: a code that ends within them is
    // the start of any longer code, and two that end there at one size are
    // of equal keys; the keys of longer codes are made again from their
    // readings, once for each run of them, and compared whole. Equal keys
    // keep the file's order.
    const auto readingOf = [&](const SortSlot &slot) {
        return readingOfRecord(EntryRecord::FromParts(slot.place, 0, slot.sizes));
    };
    struct Tied {
        std::size_t keyAt;
        std::size_t keySize; // the key's, for a code past the eight bytes
        SortSlot slot;
    };
    std::string runKeys;
    std::vector<Tied> tied;
    const auto sortRun = [&](SortSlot *first, SortSlot *last) {
        // Most runs are of codes that all end within the eight bytes.
        if (std::all_of(first, last, [](const SortSlot &slot) { return (slot.sizes >> 24) <= 8; })) {
            std::sort(first, last, [](const SortSlot &a, const SortSlot &b) {
                return a.sizes >> 24 != b.sizes >> 24 ? a.sizes >> 24 < b.sizes >> 24 : a.index < b.index;
            });
            return;
        }
        runKeys.clear();
        tied.clear();
#if defined(__GNUC__)
        // Their readings lie all over the input: ask for them all at once.
        for (const SortSlot *slot = first; slot != last; ++slot)
            if ((slot->sizes >> 24) > 8)
                __builtin_prefetch(readingOf(*slot).data());
#endif
        for (const SortSlot *slot = first; slot != last; ++slot) {
            const std::size_t keyAt = runKeys.size();
            if ((slot->sizes >> 24) > 8) {
                keys.make(readingOf(*slot));
                runKeys += keys.order();
            }
            tied.push_back({keyAt, runKeys.size() - keyAt, *slot});
        }
        const std::string_view made(runKeys);
        std::sort(tied.begin(), tied.end(), [&made](const Tied &a, const Tied &b) {
            const auto keyOf = [&made](const Tied &t) { return made.substr(t.keyAt, t.keySize); };
            if (const int order = CompareEqualPrefixes(
                    a.slot.sizes >> 24, b.slot.sizes >> 24, [&] { return keyOf(a); },
                    [&] { return keyOf(b); });
                order != 0)
                return order < 0;
            return a.slot.index < b.slot.index;
        });
        for (const Tied &t : tied)
            *first++ = t.slot;
    };
    {
        // The sort's scratch past the slots, where the keys will go: in huge
        // pages, and touched once for both.
        const std::size_t scratchSize = std::min(count, kCachedGroup);
        room.grow((count + scratchSize) * sizeof(SortSlot), count * sizeof(SortSlot));
        auto *slots = std::launder(reinterpret_cast<SortSlot *>(room.data()));
        SortByPrefix(slots, slots + count, 56, std::span<SortSlot>(slots + count, scratchSize), sortRun);
    }
    std::string().swap(runKeys);
    std::vector<Tied>().swap(tied);

    // From the first slot on: record j covers only slots up to slot j. The
    // keys follow the records, in room the slots have already touched.
    const std::size_t keysAt = count * sizeof(EntryRecord);
    room.grow(keysAt + keyBytes, count * sizeof(SortSlot));
    for (std::size_t j = 0; j < count; ++j) {
        SortSlot slot;
        std::memcpy(&slot, room.data() + j * sizeof(SortSlot), sizeof slot);
        const EntryRecord record = EntryRecord::FromParts(slot.place, 0, slot.sizes & EntryRecord::kBodyMask);
        std::memcpy(room.data() + j * sizeof(EntryRecord), &record, sizeof record);
    }
    room.trim(keysAt + keyBytes);
    char *keyRoom = room.data() + keysAt;
    HugeTable<EntryRecord> records(std::move(room), count);

    // The keys, made again in the list's order.
    std::size_t keyEnd = 0;
    std::vector<std::pair<std::size_t, Span>> largeKeys;
    // The readings are read in the list's order, all over the input: ask
    // for them a few entries ahead.
    constexpr std::size_t kAhead = 48;
    for (std::size_t j = 0; j < count; ++j) {
#if defined(__GNUC__)
        if (j + kAhead < count && !records[j + kAhead].large())
            __builtin_prefetch(records[j + kAhead].reading(text).data());
#endif
        EntryRecord &record = records[j];
        // The same reading makes the same key as it did when the room was counted.
        keys.make(readingOfRecord(record));
        const std::string_view key = keys.key();
        if (!key.empty())
            std::memcpy(keyRoom + keyEnd, key.data(), key.size());
        if (record.large()) {
            largeKeys.push_back({record.largeIndex(), {keyEnd, key.size()}});
        } else if (EntryRecord::KeyFits(keyEnd, key.size())) {
            record.setKey(keyEnd, key.size());
        } else { // too far into the keys for a record: kept whole
            largeKeys.push_back({large.size(), {keyEnd, key.size()}});
            large.push_back(record.view(text, nullptr));
            record = EntryRecord::Large(large.size() - 1);
        }
        keyEnd += key.size();
    }
    for (const auto &[index, key] : largeKeys)
        large[index].sortKey = FieldView(keyRoom + key.at, key.size);

    // The keys live in the records' room, which the table owns.
    const auto bytes = std::make_shared<LoadedBytes>();
    bytes->input = std::move(buffer_);
    EntryTable table(text, std::move(records), std::move(large), keyRoom);
    return WordList::FromSorted(std::move(table), bytes, std::move(source), std::move(notices), found);
}

// A load that runs out of memory says so in the user's words; the list it
// was building goes.
template <typename Load> WordList ReportingMemory(const fs::path &name, Load &&load)
{
    try {
        return load();
    } catch (const std::bad_alloc &) {
        throw OutOfMemory(name);
    } catch (const EndlessInput &) {
        throw FileError(Reason::NoEndInSight, name);
    }
}

void ReadAll(int fd, Loader &loader, const fs::path &name)
{
    for (;;) {
        const std::span<char> room = loader.room(kReadBlockSize);
        const long long count = read_source::ReadSome(fd, room);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                read_source::WaitForInput(fd);
                continue;
            }
            throw FileError(errno == EISDIR ? Reason::IsFolder : Reason::ReadFailed, name,
                            std::error_code(errno, std::generic_category()));
        }
        if (count == 0 || !loader.take(static_cast<std::size_t>(count)))
            break;
    }
    loader.endInput();
}

} // namespace

WordList ReadWordListFile(const fs::path &fileName, const ReadOptions &options)
{
    return ReportingMemory(fileName, [&] {
        errno = 0;
        const FileDescriptor file(read_source::Open(fileName));
        if (const int error = errno; file.get() < 0) // a socket has nothing to open: ENXIO
            throw FileError(error == ENXIO ? Reason::NotAWordListFile : ReasonForOpenError(error, fileName),
                            fileName, std::error_code(error, std::generic_category()));
        read_source::Status status;
        if (!read_source::StatusOf(file.get(), status))
            throw FileError(Reason::ReadFailed, fileName);
        if (status.folder)
            throw FileError(Reason::IsFolder, fileName);
        if (status.pipe)
            read_source::WaitForWriter(file.get(), fileName);
        else if (!status.regular) // a device or a socket may never end
            throw FileError(Reason::NotAWordListFile, fileName);
        read_source::ReadBlocking(file.get());

        Loader loader(status.size, options);
        ReadAll(file.get(), loader, fileName);
        return loader.finish({WordListSource::Kind::File, fileName, IdentityOfOpenFile(file.get())});
    });
}

WordList ReadWordListFile(const fs::path &fileName, EncodingChoice encoding)
{
    return ReadWordListFile(fileName, ReadOptions{.encoding = encoding});
}

WordList ReadWordListStandardInput(const ReadOptions &options)
{
    const fs::path name = kStandardInputName;
    return ReportingMemory(name, [&] {
        read_source::StandardInputAsBytes();
        read_source::Status status;
        if (!read_source::StatusOf(0, status))
            throw FileError(Reason::ReadFailed, name);
        if (status.folder)
            throw FileError(Reason::IsFolder, name);
        Loader loader(status.size, options);
        ReadAll(0, loader, name);
        return loader.finish({WordListSource::Kind::StandardInput, {}, IdentityOfOpenFile(0)});
    });
}

WordList ReadWordListStandardInput(EncodingChoice encoding)
{
    return ReadWordListStandardInput(ReadOptions{.encoding = encoding});
}

WordList ReadWordList(std::istream &in, const ReadOptions &options, std::size_t blockSize)
{
    blockSize = std::max<std::size_t>(blockSize, 1);
    return ReportingMemory({}, [&] {
        Loader loader(0, options);
        while (in) {
            const std::span<char> room = loader.room(blockSize);
            in.read(room.data(), static_cast<std::streamsize>(room.size()));
            if (in.bad())
                throw FileError(Reason::ReadFailed, {});
            if (!loader.take(static_cast<std::size_t>(in.gcount())))
                break;
        }
        return loader.finish({});
    });
}

WordList ReadWordList(std::istream &in, std::size_t blockSize, EncodingChoice encoding)
{
    return ReadWordList(in, ReadOptions{.encoding = encoding}, blockSize);
}
