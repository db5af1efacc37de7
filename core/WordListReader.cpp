#include "core/WordListReader.h"

#include "core/ByteBuffer.h"
#include "core/FileDescriptor.h"
#include "core/FileError.h"
#include "core/FileIdentity.h"
#include "core/ReadingForms.h"
#include "core/ShiftJis.h"
#include "core/TextEncoding.h"
#include "core/Utf8Readings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <istream>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The first room for an input of unknown size; it doubles as needed.
constexpr std::size_t kUnknownSizeRoom = std::size_t{64} << 10;

// How long a named pipe may keep the reader waiting for its first bytes.
constexpr std::chrono::milliseconds kPipeWait{3000};

// Where a field's bytes stand in the load's buffer. Offsets, not pointers: the
// buffer may move while it grows.
struct Span {
    std::size_t at = 0;
    std::size_t size = 0;
};

enum Field { kReading, kHeadword, kPartOfSpeech, kFieldCount };
using EntryFields = std::array<Span, kFieldCount>;

// What the reader keeps of an entry while the input arrives: its entry line
// after the "*", which is split into fields once the encoding is known, and
// its body.
struct Slot {
    Span line;
    Span body;
};

// Finds the next place of one byte in an input that arrives in pieces, looking
// at every byte at most once however the lines and the pieces fall.
class ByteFinder {
  public:
    explicit ByteFinder(char byte) : byte_(byte) {}

    // The first `byte` at or after `from` in data[0, end), or `end`.
    std::size_t next(const char *data, std::size_t from, std::size_t end)
    {
        if (hit_ < searched_ && hit_ >= from)
            return hit_;
        const std::size_t start = std::max(from, searched_);
        if (start < end)
            if (const void *hit = std::memchr(data + start, byte_, end - start)) {
                hit_ = static_cast<std::size_t>(static_cast<const char *>(hit) - data);
                searched_ = hit_ + 1;
                return hit_;
            }
        hit_ = searched_ = end; // none up to `end`
        return end;
    }

  private:
    char byte_;
    std::size_t hit_ = 0;      // the last place found, when below searched_
    std::size_t searched_ = 0; // no `byte` stands in [from, searched_) but at hit_
};

// The bytes a loaded list's fields view: the input, with every field moved
// down into one slice, and the readings' sort keys and order keys.
struct LoadedBytes {
    ByteBuffer input;
    std::string derived;
};

// Parses a word list as its bytes arrive in one buffer. A body line or an
// entry line is never copied elsewhere: its bytes move down over the line
// ends and comments already passed, so that every field ends as one slice.
class Loader {
  public:
    Loader(std::size_t expectedSize, EncodingChoice choice) : choice_(choice)
    {
        if (expectedSize > 0)
            buffer_.grow(expectedSize + 1, 0); // the extra byte lets a read find the end
    }

    // Where the next bytes of the input go: at most `want`, at least one.
    std::span<char> room(std::size_t want)
    {
        if (filled_ == buffer_.capacity())
            buffer_.grow(std::max({buffer_.capacity() * 2, kUnknownSizeRoom, filled_ + 1}), filled_);
        return {buffer_.data() + filled_, std::min(want, buffer_.capacity() - filled_)};
    }

    // Takes `count` new bytes written into room(). Returns false once the input
    // has ended, at 0x1A or at the entry line past the limit.
    bool take(std::size_t count)
    {
        if (ended_)
            return false;
        filled_ += count;
        if (!decided_) {
            if (filled_ < kLongestMark && count > 0)
                return true; // a byte-order mark may still be arriving
            decide();
        }
        if (utf16_)
            return true; // turned into UTF-8 once it is all in
        scan();
        return !ended_;
    }

    // Ends the input: a last line without a line end counts like any other.
    void endInput();

    // The finished list, sorted, with every entry's sort key.
    WordList finish(WordListSource source);

  private:
    static constexpr std::size_t kLongestMark = 3;

    void decide();
    void scan();
    std::size_t entriesEnd(std::size_t from, std::size_t end) const;
    void takeUtf16();
    void takeLines();
    bool pastTheLimit(std::size_t lineStart);
    void takeLine(std::size_t begin, std::size_t end);
    void keep(Span &field, std::size_t from, std::size_t size);
    EntryFields splitEntryLine(const Span &line, bool utf8);
    TextEncoding encoding() const;

    ByteBuffer buffer_;
    std::size_t filled_ = 0;    // bytes of input in the buffer
    std::size_t scanned_ = 0;   // bytes of input whose lines have been taken
    std::size_t lineStart_ = 0; // the line not yet complete
    std::size_t kept_ = 0;      // end of the lines moved down
    ByteFinder cr_{'\r'};
    ByteFinder lf_{'\n'};
    bool skipLF_ = false; // the last line ended at CR: an LF right after belongs to it
    bool ended_ = false;
    bool tooMany_ = false; // an entry line came past the limit

    EncodingChoice choice_;
    bool decided_ = false;               // the byte-order mark, if any, has been looked at
    std::optional<TextEncoding> marked_; // the encoding a mark or the user's choice fixes
    bool utf16_ = false;                 // the input is UTF-16 still to be turned into UTF-8
    bool bigEndian_ = false;             // of UTF-16
    Utf8Detector detector_;

    // Slot 0 takes the body lines before the first entry, which nothing uses.
    std::size_t slot_ = 0;
    std::array<Slot, kMaxEntries + 1> slots_{};
};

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
    std::size_t entriesLeft = kMaxEntries - slot_;
    const std::size_t firstLine =
        skipLF_ && lineStart_ < end && data[lineStart_] == '\n' ? lineStart_ + 1 : lineStart_;
    for (std::size_t p = firstLine; p < end;) {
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

// Turns the whole UTF-16 input into UTF-8 and takes its lines.
void Loader::takeUtf16()
{
    utf16_ = false;
    const std::string text =
        Utf16ToUtf8(std::string_view(buffer_.data() + scanned_, filled_ - scanned_), bigEndian_);
    ByteBuffer converted;
    converted.grow(text.size() + 1, 0);
    std::memcpy(converted.data(), text.data(), text.size());
    buffer_ = std::move(converted);
    filled_ = text.size();
    scanned_ = lineStart_ = kept_ = 0;
    scan();
}

void Loader::endInput()
{
    if (ended_)
        return;
    if (!decided_)
        decide();
    if (utf16_)
        takeUtf16();
    else if (scanned_ < filled_)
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
        const std::size_t lineEnd =
            std::min(cr_.next(data, lineStart_, scanned_), lf_.next(data, lineStart_, scanned_));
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
    if (buffer_.data()[lineStart] != '*' || slot_ < kMaxEntries)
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
        ++slot_;
        keep(slots_[slot_].line, begin + 1, end - begin - 1);
        break;
    case ';':
        break;
    default:
        keep(slots_[slot_].body, begin, end - begin);
        break;
    }
}

// Appends bytes to a span that ends where the kept bytes end: a body grows
// line by line, and nothing is kept between two lines of one body.
void Loader::keep(Span &field, std::size_t from, std::size_t size)
{
    if (size == 0)
        return;
    if (field.size == 0)
        field.at = kept_;
    if (from != kept_)
        std::memmove(buffer_.data() + kept_, buffer_.data() + from, size);
    kept_ += size;
    field.size += size;
}

// Splits an entry line at "#", "@" and "*" where they stand as characters of
// their own, and leaves each field as one slice of the line.
EntryFields Loader::splitEntryLine(const Span &line, bool utf8)
{
    char *data = buffer_.data();
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    struct Piece {
        Field field;
        std::size_t from;
        std::size_t size;
    };
    std::vector<Piece> pieces;
    std::array<int, kFieldCount> piecesOf{};
    Field field = kReading;
    const std::size_t end = line.at + line.size;
    std::size_t runStart = line.at;
    const auto endRun = [&](std::size_t at) {
        if (at > runStart) {
            pieces.push_back({field, runStart, at - runStart});
            ++piecesOf[field];
        }
    };
    for (std::size_t p = line.at; p < end;) {
        Field next;
        switch (bytes[p]) {
        case '#':
            next = kHeadword;
            break;
        case '@':
            next = kPartOfSpeech;
            break;
        case '*':
            next = kReading;
            break;
        default:
            // In UTF-8 no byte of a longer character is ASCII, so every switch
            // byte is a switch; in Shift_JIS a lead byte takes the byte after it.
            p += !utf8 && sjis::IsLeadByte(bytes[p]) && p + 1 < end ? std::size_t{2} : std::size_t{1};
            continue;
        }
        endRun(p);
        field = next;
        runStart = ++p;
    }
    endRun(end);

    EntryFields fields{};
    std::size_t to = line.at;
    if (std::all_of(piecesOf.begin(), piecesOf.end(), [](int n) { return n <= 1; })) {
        // Each field is one piece: move the pieces down over the switches.
        for (const Piece &piece : pieces) {
            if (piece.from != to)
                std::memmove(data + to, data + piece.from, piece.size);
            fields[piece.field] = {to, piece.size};
            to += piece.size;
        }
        return fields;
    }
    // A field selected more than once: its pieces are joined in order, through a
    // copy of this one line.
    std::string joined;
    for (Field f : {kReading, kHeadword, kPartOfSpeech}) {
        fields[f].at = to + joined.size();
        for (const Piece &piece : pieces)
            if (piece.field == f)
                joined.append(data + piece.from, piece.size);
        fields[f].size = to + joined.size() - fields[f].at;
    }
    std::memcpy(data + to, joined.data(), joined.size());
    return fields;
}

WordList Loader::finish(WordListSource source)
{
    endInput();
    const std::size_t count = slot_;
    const TextEncoding found = encoding();
    const bool utf8 = found != TextEncoding::ShiftJis;
    std::vector<EntryFields> fields(count + 1);
    for (std::size_t k = 1; k <= count; ++k)
        fields[k] = splitEntryLine(slots_[k].line, utf8);

    // The keys are made first and viewed once they are all in place.
    const auto bytes = std::make_shared<LoadedBytes>();
    std::vector<Span> keys(count + 1);
    std::vector<Span> orders(count + 1);
    for (std::size_t k = 1; k <= count; ++k) {
        const Span &reading = fields[k][kReading];
        const std::string_view text(buffer_.data() + reading.at, reading.size);
        if (utf8) {
            const Utf8ReadingKey key = NormaliseUtf8Reading(text);
            keys[k] = {bytes->derived.size(), key.key.size()};
            bytes->derived += key.key;
            orders[k] = {bytes->derived.size(), key.order.size()};
            bytes->derived += key.order;
        } else {
            const std::string key = NormaliseReading(text).key;
            keys[k] = orders[k] = {bytes->derived.size(), key.size()};
            bytes->derived += key;
        }
    }

    buffer_.trim(kept_);
    bytes->input = std::move(buffer_);
    const auto view = [](const char *base, const Span &span) {
        return span.size == 0 ? std::string_view() : std::string_view(base + span.at, span.size);
    };
    std::vector<Entry> entries;
    std::vector<std::string_view> orderKeys;
    entries.reserve(count);
    orderKeys.reserve(count);
    const char *input = bytes->input.data();
    const char *derived = bytes->derived.data();
    for (std::size_t k = 1; k <= count; ++k) {
        entries.push_back({view(input, fields[k][kReading]), view(derived, keys[k]),
                           view(input, fields[k][kHeadword]), view(input, fields[k][kPartOfSpeech]),
                           view(input, slots_[k].body)});
        orderKeys.push_back(view(derived, orders[k]));
    }
    std::vector<LoadNotice> notices;
    if (tooMany_)
        notices.push_back(LoadNotice::TooManyEntries);
    return WordList(std::move(entries), std::move(orderKeys), bytes, std::move(source), std::move(notices),
                    found);
}

// A load that runs out of memory says so in the user's words; the list it
// was building goes.
template <typename Load> WordList ReportingMemory(const fs::path &name, Load &&load)
{
    try {
        return load();
    } catch (const std::bad_alloc &) {
        throw FileError(reasons::kOutOfMemory, name);
    }
}

#ifdef _WIN32

using FileStatus = struct _stat64;
bool IsRegular(const FileStatus &s)
{
    return (s.st_mode & _S_IFMT) == _S_IFREG;
}
bool IsPipe(const FileStatus &s)
{
    return (s.st_mode & _S_IFMT) == _S_IFIFO;
}
bool IsFolder(const FileStatus &s)
{
    return (s.st_mode & _S_IFMT) == _S_IFDIR;
}
int StatusOf(int fd, FileStatus &s)
{
    return ::_fstat64(fd, &s);
}

long long ReadSome(int fd, std::span<char> room)
{
    return ::_read(fd, room.data(), static_cast<unsigned>(std::min<std::size_t>(room.size(), INT_MAX)));
}

int OpenForReading(const fs::path &fileName)
{
    return ::_wopen(fileName.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

void WaitForWriter(int, const fs::path &) {}
void ReadBlocking(int) {}
void WaitForInput(int) {}

#else

using FileStatus = struct stat;
bool IsRegular(const FileStatus &s)
{
    return S_ISREG(s.st_mode);
}
bool IsPipe(const FileStatus &s)
{
    return S_ISFIFO(s.st_mode);
}
bool IsFolder(const FileStatus &s)
{
    return S_ISDIR(s.st_mode);
}
int StatusOf(int fd, FileStatus &s)
{
    return ::fstat(fd, &s);
}

long long ReadSome(int fd, std::span<char> room)
{
    return ::read(fd, room.data(), room.size());
}

// Without blocking: a named pipe with no writer would hold open() for good, and
// opening some devices has effects of its own.
int OpenForReading(const fs::path &fileName)
{
    int fd;
    do
        fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Waits a short while for a named pipe's first bytes (or its writer's leaving).
void WaitForWriter(int fd, const fs::path &name)
{
    const auto deadline = std::chrono::steady_clock::now() + kPipeWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw FileError(reasons::kPipeSilent, name);
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return;
        if (ready == 0)
            throw FileError(reasons::kPipeSilent, name);
        if (errno != EINTR)
            throw FileError(reasons::kReadFailed, name);
    }
}

void ReadBlocking(int fd)
{
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0 && (flags & O_NONBLOCK) != 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Standard input may have been left non-blocking by whoever started us.
void WaitForInput(int fd)
{
    pollfd waiting{fd, POLLIN, 0};
    ::poll(&waiting, 1, -1);
}

#endif

void ReadAll(int fd, Loader &loader, const fs::path &name)
{
    for (;;) {
        const std::span<char> room = loader.room(kReadBlockSize);
        const long long count = ReadSome(fd, room);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                WaitForInput(fd);
                continue;
            }
            throw FileError(errno == EISDIR ? reasons::kIsFolder : reasons::kReadFailed, name);
        }
        if (count == 0 || !loader.take(static_cast<std::size_t>(count)))
            break;
    }
    loader.endInput();
}

} // namespace

WordList ReadWordListFile(const fs::path &fileName, EncodingChoice encoding)
{
    return ReportingMemory(fileName, [&] {
        errno = 0;
        const FileDescriptor file(OpenForReading(fileName));
        if (const int error = errno; file.get() < 0) // a socket has nothing to open: ENXIO
            throw FileError(error == ENXIO ? reasons::kNotAWordListFile : ReasonForOpenError(error, fileName),
                            fileName);
        FileStatus status{};
        if (StatusOf(file.get(), status) != 0)
            throw FileError(reasons::kReadFailed, fileName);
        if (IsFolder(status))
            throw FileError(reasons::kIsFolder, fileName);
        if (IsPipe(status))
            WaitForWriter(file.get(), fileName);
        else if (!IsRegular(status)) // a device or a socket may never end
            throw FileError(reasons::kNotAWordListFile, fileName);
        ReadBlocking(file.get());

        Loader loader(IsRegular(status) ? static_cast<std::size_t>(status.st_size) : 0, encoding);
        ReadAll(file.get(), loader, fileName);
        return loader.finish({WordListSource::Kind::File, fileName, IdentityOfOpenFile(file.get())});
    });
}

WordList ReadWordListStandardInput(EncodingChoice encoding)
{
    const fs::path name = std::u8string_view(reinterpret_cast<const char8_t *>(kStandardInputName));
    return ReportingMemory(name, [&] {
#ifdef _WIN32
        ::_setmode(0, _O_BINARY);
#endif
        FileStatus status{};
        if (StatusOf(0, status) != 0)
            throw FileError(reasons::kReadFailed, name);
        if (IsFolder(status))
            throw FileError(reasons::kIsFolder, name);
        Loader loader(IsRegular(status) ? static_cast<std::size_t>(status.st_size) : 0, encoding);
        ReadAll(0, loader, name);
        return loader.finish({WordListSource::Kind::StandardInput, {}, IdentityOfOpenFile(0)});
    });
}

WordList ReadWordList(std::istream &in, std::size_t blockSize, EncodingChoice encoding)
{
    blockSize = std::max<std::size_t>(blockSize, 1);
    return ReportingMemory({}, [&] {
        Loader loader(0, encoding);
        while (in) {
            const std::span<char> room = loader.room(blockSize);
            in.read(room.data(), static_cast<std::streamsize>(room.size()));
            if (in.bad())
                throw FileError(reasons::kReadFailed, {});
            if (!loader.take(static_cast<std::size_t>(in.gcount())))
                break;
        }
        return loader.finish({});
    });
}
