#include "core/page/PageWriter.h"

#include "core/Version.h"
#include "core/files/SafeFile.h"
#include "core/page/KanaRows.h"
#include "core/page/PageTemplate.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kGenerator =
    "<META NAME=\"GENERATOR\" CONTENT=\"KORVANE SOFT TEXT-HTML Converter Quolma " QUOLMA_VERSION_TEXT "\">";
// A Shift_JIS page declares nothing, as it always has; a UTF-8 page says so first thing in its head.
constexpr std::string_view kHeadClose = "</HEAD>";
constexpr std::string_view kShiftJisHead[] = {"<HTML>", "<HEAD>", kGenerator, kHeadClose, "<BODY>"};
constexpr std::string_view kUtf8Head[] = {"<HTML>",   "<HEAD>",   "<META charset=\"UTF-8\">",
                                          kGenerator, kHeadClose, "<BODY>"};
// A title the user set goes last in the head.
constexpr std::string_view kTitleOpen = "<TITLE>";
constexpr std::string_view kTitleClose = "</TITLE>";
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

// The index's mark-up: a line of links at the top, and a heading before each row.
constexpr std::string_view kLinkOpen = "<A HREF=\"#";
constexpr std::string_view kLinkMiddle = "\">";
constexpr std::string_view kLinkClose = "</A>";
constexpr std::string_view kLinkGap = " ";
constexpr std::string_view kHeadingOpen = "<H2>";
constexpr std::string_view kAnchorOpen = "<A NAME=\"";
constexpr std::string_view kHeadingClose = "</H2>";

// The headings in page order: each time the row changes, the row and how
// many times it has come so far.
class HeadingCount {
  public:
    // The heading `row` needs before the next entry, counted, or nothing.
    std::optional<std::size_t> next(KanaRow row)
    {
        if (row == lastRow_)
            return std::nullopt;
        lastRow_ = row;
        return ++seen_[static_cast<std::size_t>(row)];
    }

  private:
    std::array<std::size_t, static_cast<std::size_t>(KanaRow::Other) + 1> seen_{};
    std::optional<KanaRow> lastRow_;
};

// The line of links to the headings, in the order the page has them.
template <typename Out, typename Entries>
void EmitIndexLine(Out &out, const Entries &entries, TextEncoding encoding)
{
    HeadingCount headings;
    bool first = true;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry entry = entries[k];
        const KanaRow row = KanaRowOfEntry(entry, encoding);
        const std::optional<std::size_t> nth = headings.next(row);
        if (!nth)
            continue;
        if (!std::exchange(first, false))
            out(kLinkGap);
        out(kLinkOpen);
        out(KanaRowAnchor(row));
        out(KanaRowAnchorSuffix(*nth));
        out(kLinkMiddle);
        out(KanaRowLabel(row, encoding));
        out(kLinkClose);
    }
    if (!first) {
        out(kParagraph);
        out(kNewLine);
    }
}

// A row's `nth` heading with its anchor: a row the order puts apart (the
// kanji after the kana) comes again, under an anchor of its own.
template <typename Out> void EmitHeading(Out &out, KanaRow row, std::size_t nth, TextEncoding encoding)
{
    out(kHeadingOpen);
    out(kAnchorOpen);
    out(KanaRowAnchor(row));
    out(KanaRowAnchorSuffix(nth));
    out(kLinkMiddle);
    out(KanaRowLabel(row, encoding));
    out(kLinkClose);
    out(kHeadingClose);
    out(kNewLine);
}

// Entries made one at a time (EntrySource): each lasts until the next is
// asked for, so none is asked for ahead.
struct MadeEntries {
    EntrySource &source;

    std::size_t size() const { return source.size(); }
    Entry operator[](std::size_t k) const { return source.entry(k); }
};
template <typename Entries> constexpr bool kEntriesLast = !std::is_same_v<Entries, MadeEntries>;

// In sorted order an entry's bytes lie anywhere in the word list: asking for
// those of an entry a few places ahead means copying them seldom waits.
constexpr std::size_t kPrefetchAhead = 16;

void Prefetch([[maybe_unused]] const Entry &entry)
{
#if defined(__GNUC__)
    __builtin_prefetch(entry.reading.data());
    __builtin_prefetch(entry.headword.data());
    __builtin_prefetch(entry.body.data());
    if (entry.body.size() > 64)
        __builtin_prefetch(entry.body.data() + 64);
#endif
}

// Calls piece(std::string_view) for each piece of one entry's mark-up and
// fields, in page order: the one place that says what an entry looks like.
template <typename Piece>
inline void ForEachEntryPiece(const Entry &entry, const TagSettings &tags, const Brackets &brackets,
                              Piece &&piece)
{
    if (!tags.omitReadings || entry.headword.empty()) {
        piece(tags.readingOpen);
        piece(entry.reading);
        piece(tags.readingClose);
    }
    if (!entry.headword.empty()) {
        piece(tags.headwordOpen);
        piece(entry.headword);
        piece(tags.headwordClose);
    }
    if (!entry.partOfSpeech.empty()) {
        piece(brackets.open);
        piece(entry.partOfSpeech);
        piece(brackets.close);
        piece(kNewLine);
    }
    piece(kBreak);
    piece(entry.body);
    piece(kParagraph);
    piece(kNewLine);
}

// An `out` that takes a whole entry at once (PageAssembler) rather than its
// pieces one by one.
template <typename Out>
concept TakesWholeEntries = requires(Out &out, const Entry &entry, const TagSettings &tags,
                                     const Brackets &brackets)
{
    out.entry(entry, tags, brackets);
};

// Emits the entries, with the index's row headings when it is on, piece by
// piece to `out(std::string_view)`, so that large bodies go out as they
// stand, never copied into one document first. The pieces are views into the
// entries, the tags and the constants above. `entries` is a span of entries or
// a list's entries, made as they are read. A pass that only measures the
// pieces (ReadsBytes false) asks for no bytes ahead: it never reads them.
template <bool ReadsBytes, typename Out, typename Entries>
void EmitEntries(Out &out, const Entries &entries, const TagSettings &tags, TextEncoding encoding,
                 const PageOptions &options)
{
    const Brackets &brackets = encoding != TextEncoding::ShiftJis ? kUtf8Brackets : kShiftJisBrackets;
    HeadingCount headings;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry entry = entries[k];
        if constexpr (ReadsBytes && kEntriesLast<Entries>)
            if (k + kPrefetchAhead < entries.size())
                Prefetch(entries[k + kPrefetchAhead]);
        if (options.kanaIndex) {
            const KanaRow row = KanaRowOfEntry(entry, encoding);
            if (const std::optional<std::size_t> nth = headings.next(row))
                EmitHeading(out, row, *nth, encoding);
        }
        if constexpr (TakesWholeEntries<Out>)
            out.entry(entry, tags, brackets);
        else
            ForEachEntryPiece(entry, tags, brackets, out);
    }
}

// The count of entries in ASCII digits, each a view into constant text, so
// that the page's pieces need nothing that goes when the pass ends.
template <typename Out> void EmitCount(Out &out, std::size_t count)
{
    static constexpr std::string_view kDigits = "0123456789";
    std::array<std::size_t, 20> digits{};
    std::size_t size = 0;
    do {
        digits[size++] = count % 10;
        count /= 10;
    } while (count > 0);
    while (size > 0)
        out(kDigits.substr(digits[--size], 1));
}

// The user's template with its markers replaced: the entries, the index's
// link line (only there, and only when the index is on) and the count.
template <bool ReadsBytes, typename Out, typename Entries>
void EmitInTemplate(Out &out, const Entries &entries, const TagSettings &tags, TextEncoding encoding,
                    const PageOptions &options)
{
    if (options.pageTemplate->encoding() != encoding)
        throw std::invalid_argument("the template is not in the page's encoding");
    for (const PageTemplate::Part &part : options.pageTemplate->parts()) {
        out(part.text);
        switch (part.marker) {
        case PageTemplate::Marker::Entries:
            EmitEntries<ReadsBytes>(out, entries, tags, encoding, options);
            break;
        case PageTemplate::Marker::Index:
            if (options.kanaIndex)
                EmitIndexLine(out, entries, encoding);
            break;
        case PageTemplate::Marker::Count:
            EmitCount(out, entries.size());
            break;
        case PageTemplate::Marker::Title:
            out(options.title);
            break;
        case PageTemplate::Marker::None:
            break;
        }
    }
}

// Emits the whole page: the fixed head and tail around the entries, or the
// user's template.
template <bool ReadsBytes = true, typename Out, typename Entries>
void EmitPage(Out &&out, const Entries &entries, const TagSettings &tags, TextEncoding encoding,
              const PageOptions &options)
{
    if (options.pageTemplate) {
        EmitInTemplate<ReadsBytes>(out, entries, tags, encoding, options);
        return;
    }
    const bool utf8 = encoding != TextEncoding::ShiftJis;
    const std::span<const std::string_view> head = utf8 ? std::span<const std::string_view>(kUtf8Head)
                                                        : std::span<const std::string_view>(kShiftJisHead);
    for (std::string_view line : head) {
        if (line == kHeadClose && !options.title.empty()) {
            out(kTitleOpen);
            out(options.title);
            out(kTitleClose);
            out(kNewLine);
        }
        out(line);
        out(kNewLine);
    }
    if (options.kanaIndex)
        EmitIndexLine(out, entries, encoding);
    EmitEntries<ReadsBytes>(out, entries, tags, encoding, options);
    for (std::string_view line : kTail) {
        out(line);
        out(kNewLine);
    }
}

} // namespace

namespace {
template <typename Entries>
std::string PageText(const Entries &entries, const TagSettings &tags, TextEncoding encoding,
                     const PageOptions &options)
{
    std::size_t size = 0;
    EmitPage<false>([&size](std::string_view piece) { size += piece.size(); }, entries, tags, encoding,
                    options);
    std::string page;
    page.reserve(size);
    EmitPage([&page](std::string_view piece) { page.append(piece); }, entries, tags, encoding, options);
    return page;
}

template <typename Entries>
std::vector<std::string_view> Pieces(const Entries &entries, const TagSettings &tags, TextEncoding encoding,
                                     const PageOptions &options)
{
    // Counted first: a page of many entries holds millions of pieces, and a
    // vector that doubles would hold half as many again while it moves them.
    std::size_t count = 0;
    EmitPage<false>([&count](std::string_view piece) { count += piece.empty() ? 0u : 1u; }, entries, tags,
                    encoding, options);
    std::vector<std::string_view> pieces;
    pieces.reserve(count);
    EmitPage(
        [&pieces](std::string_view piece) {
            if (!piece.empty())
                pieces.push_back(piece);
        },
        entries, tags, encoding, options);
    return pieces;
}

// Copies `size` bytes, from sizeof(Word) to twice that, as two words that
// overlap where the size is less than twice a word.
template <typename Word> void CopyByEnds(char *to, const char *from, std::size_t size) noexcept
{
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
}

// Copies a short piece: most are a few bytes (tags, a reading), for which a
// call to memcpy costs more than the copy. Reads and writes only [0, size).
inline void CopyShort(char *to, const char *from, std::size_t size) noexcept
{
    if (size >= 16)
        std::memcpy(to, from, size);
    else if (size >= 8)
        CopyByEnds<std::uint64_t>(to, from, size);
    else if (size >= 4)
        CopyByEnds<std::uint32_t>(to, from, size);
    else
        for (std::size_t b = 0; b < size; ++b)
            to[b] = from[b];
}

// Writes a page into one reused buffer, an entry at a time: the entry's size
// is summed from its pieces, room made once, and its mark-up and fields
// copied in one run, instead of a call and a check per piece. A piece or an
// entry too large to be worth copying goes as it stands, between the runs
// copied before and after it. `send(parts)` gets the runs and large pieces in
// order whenever the buffer or the list of parts fills, and at the end, so a
// page of a million short entries goes in about a hundred writes, in bounded
// memory. Pieces that last only until they are added (entries made one at a
// time) are never held: a large one is sent at once, after what came before.
class PageAssembler {
  public:
    // Large enough that a write costs what its bytes do, small enough to stay in
    // the processor's cache between one write and the next.
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
    static constexpr std::size_t kLargePiece = std::size_t{64} << 10;
    static constexpr std::size_t kMostParts = 1024;

    // Room for the whole buffer up front: the views into it must never move.
    PageAssembler(const PartSink &send, bool piecesLast)
        : send_(send), piecesLast_(piecesLast), chunk_(std::make_unique_for_overwrite<char[]>(kChunkBytes))
    {
    }

    void operator()(std::string_view piece)
    {
        if (piece.size() >= kLargePiece) {
            addLarge(piece);
            return;
        }
        CopyShort(room(piece.size()), piece.data(), piece.size());
        used_ += piece.size();
    }

    void entry(const Entry &entry, const TagSettings &tags, const Brackets &brackets)
    {
        std::size_t size = 0;
        ForEachEntryPiece(entry, tags, brackets, [&size](std::string_view piece) { size += piece.size(); });
        if (size >= kLargePiece) {
            ForEachEntryPiece(entry, tags, brackets, *this);
            return;
        }
        char *to = room(size);
        ForEachEntryPiece(entry, tags, brackets, [&to](std::string_view piece) {
            CopyShort(to, piece.data(), piece.size());
            to += piece.size();
        });
        used_ += size;
    }

    void flush()
    {
        endRun();
        if (!parts_.empty())
            send_(std::span<const std::string_view>(parts_));
        parts_.clear();
        used_ = 0;
        runStart_ = 0;
    }

  private:
    void addLarge(std::string_view piece)
    {
        if (!piecesLast_) {
            flush();
            send_(std::span<const std::string_view>(&piece, 1));
            return;
        }
        endRun();
        parts_.push_back(piece);
        if (parts_.size() >= kMostParts)
            flush();
    }

    // Room for `size` bytes (less than kLargePiece) at the buffer's end.
    char *room(std::size_t size)
    {
        if (used_ + size > kChunkBytes)
            flush();
        return chunk_.get() + used_;
    }

    void endRun()
    {
        if (used_ > runStart_)
            parts_.emplace_back(chunk_.get() + runStart_, used_ - runStart_);
        runStart_ = used_;
    }

    const PartSink &send_;
    bool piecesLast_;
    std::unique_ptr<char[]> chunk_;
    std::size_t used_ = 0;
    std::size_t runStart_ = 0;
    std::vector<std::string_view> parts_;
};
} // namespace

std::string PageHtml(std::span<const Entry> entries, const TagSettings &tags, TextEncoding encoding)
{
    return PageText(entries, tags, encoding, {});
}

std::string PageHtml(const WordList &list, const TagSettings &tags, const PageOptions &options)
{
    return PageText(list.entries(), tags, list.bytesEncoding(), options);
}

std::vector<std::string_view> PagePieces(std::span<const Entry> entries, const TagSettings &tags,
                                         TextEncoding encoding)
{
    return Pieces(entries, tags, encoding, {});
}

std::vector<std::string_view> PagePieces(const WordList &list, const TagSettings &tags,
                                         const PageOptions &options)
{
    return Pieces(list.entries(), tags, list.bytesEncoding(), options);
}

void SendPage(const WordList &list, const TagSettings &tags, const PageOptions &options,
              const std::function<void(std::span<const std::string_view>)> &send)
{
    PageAssembler assembler(send, true);
    EmitPage(assembler, list.entries(), tags, list.bytesEncoding(), options);
    assembler.flush();
}

namespace {
// Sends the page of made entries; no part keeps a view into an entry.
void SendMadeEntries(EntrySource &entries, const TagSettings &tags, TextEncoding encoding,
                     const PageOptions &options, const PartSink &send)
{
    PageAssembler assembler(send, false);
    EmitPage(assembler, MadeEntries{entries}, tags, encoding, options);
    assembler.flush();
}
} // namespace

void SendPage(EntrySource &entries, const TagSettings &tags, TextEncoding encoding,
              const PageOptions &options, const std::function<void(std::span<const std::string_view>)> &send)
{
    for (std::size_t k = 0; k < entries.size(); ++k)
        entries.entry(k);
    SendMadeEntries(entries, tags, encoding, options, send);
}

void WritePage(const std::filesystem::path &fileName, EntrySource &entries, const TagSettings &tags,
               TextEncoding encoding, const PageOptions &options)
{
    // Measuring makes every entry, so one that raises does so before the file is touched.
    std::uint64_t size = 0;
    EmitPage<false>([&size](std::string_view piece) { size += piece.size(); }, MadeEntries{entries}, tags,
                    encoding, options);
    WriteFileSafely(fileName, {size, [&](const PartSink &sink) {
                                   SendMadeEntries(entries, tags, encoding, options, sink);
                               }});
}

void WritePage(const std::filesystem::path &fileName, const WordList &list, const TagSettings &tags,
               const PageOptions &options)
{
    // Views cost nothing while they are few, and go out as they stand; past
    // that, a page of short entries would hold more in views than in bytes, and
    // goes in gathered parts, as standard output does, never held whole.
    constexpr std::size_t kViewsAtMost = std::size_t{1} << 16;
    std::size_t count = 0;
    std::uint64_t size = 0;
    EmitPage<false>(
        [&](std::string_view piece) {
            ++count;
            size += piece.size();
        },
        list.entries(), tags, list.bytesEncoding(), options);
    if (count <= kViewsAtMost) {
        WriteFileSafely(fileName, PagePieces(list, tags, options));
        return;
    }
    WriteFileSafely(fileName, {size, [&](const PartSink &sink) { SendPage(list, tags, options, sink); }});
}
