#include "core/JishoReader.h"

#include "core/ByteBuffer.h"
#include "core/FileDescriptor.h"
#include "core/JishoError.h"
#include "core/ShiftJis.h"
#include "core/Yomi.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <istream>
#include <new>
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

enum Field { kYomi, kMidashiGo, kHinshi, kHonbun, kFieldCount };
using SlotSpans = std::array<Span, kFieldCount>;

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

// The bytes a loaded table's fields view: the input, with every field moved
// down into one slice, and the readings' katakana forms and sort keys.
struct LoadedBytes {
    ByteBuffer input;
    std::string derived;
};

// Parses a word list as its bytes arrive in one buffer. A body line or a field
// is never copied elsewhere: its bytes move down over the line ends, switches
// and comments already passed, so that every field ends as one slice.
class Loader {
  public:
    Loader(const ShowErrorFn &showError, std::size_t expectedSize) : showError_(showError)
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
        const char *data = buffer_.data();
        std::size_t end = filled_ + count;
        bool endMark = false;
        if (const void *mark = std::memchr(data + filled_, '\x1A', count)) {
            end = static_cast<std::size_t>(static_cast<const char *>(mark) - data);
            endMark = true;
        }
        filled_ = end;
        takeLines();
        if (endMark)
            endInput();
        return !ended_;
    }

    // Ends the input: a last line without a line end counts like any other.
    void endInput()
    {
        if (ended_)
            return;
        if (lineStart_ < filled_ && !pastTheLimit(lineStart_))
            takeLine(lineStart_, filled_);
        ended_ = true;
    }

    // The finished table, with every entry's katakana reading and sort key.
    TJishoTable finish(int &count);

  private:
    void takeLines();
    bool pastTheLimit(std::size_t lineStart);
    void takeLine(std::size_t begin, std::size_t end);
    void takeEntryLine(std::size_t begin, std::size_t end);
    void keep(Span &field, std::size_t from, std::size_t size);

    struct Piece {
        Field field;
        std::size_t from;
        std::size_t size;
    };

    const ShowErrorFn &showError_;
    ByteBuffer buffer_;
    std::size_t filled_ = 0;    // bytes of input so far
    std::size_t lineStart_ = 0; // the line not yet complete
    std::size_t kept_ = 0;      // end of the fields moved down
    ByteFinder cr_{'\r'};
    ByteFinder lf_{'\n'};
    bool skipLF_ = false; // the last line ended at CR: an LF right after belongs to it
    bool ended_ = false;
    int slot_ = 0;
    std::array<SlotSpans, JishoCapacity + 1> spans_{};
    std::vector<Piece> pieces_; // of the entry line at hand
};

void Loader::takeLines()
{
    const char *data = buffer_.data();
    while (!ended_) {
        if (skipLF_) {
            if (lineStart_ == filled_)
                return;
            skipLF_ = false;
            if (data[lineStart_] == '\n')
                ++lineStart_;
        }
        if (lineStart_ == filled_ || pastTheLimit(lineStart_))
            return;
        const std::size_t lineEnd =
            std::min(cr_.next(data, lineStart_, filled_), lf_.next(data, lineStart_, filled_));
        if (lineEnd == filled_)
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
    if (buffer_.data()[lineStart] != '*' || slot_ < JishoCapacity)
        return false;
    ended_ = true;
    if (showError_)
        showError_(jisho_message::kTooManyEntries);
    return true;
}

void Loader::takeLine(std::size_t begin, std::size_t end)
{
    if (begin == end)
        return;
    switch (buffer_.data()[begin]) {
    case '*':
        ++slot_;
        takeEntryLine(begin + 1, end);
        break;
    case ';':
        break;
    default:
        keep(spans_[static_cast<std::size_t>(slot_)][kHonbun], begin, end - begin);
        break;
    }
}

// Appends bytes to a field that ends where the kept bytes end: a body grows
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
// their own, and keeps each field as one slice.
void Loader::takeEntryLine(std::size_t begin, std::size_t end)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(buffer_.data());
    SlotSpans &slot = spans_[static_cast<std::size_t>(slot_)];
    pieces_.clear();
    std::array<int, kHonbun> piecesOf{};
    Field field = kYomi;
    std::size_t runStart = begin;
    const auto endRun = [&](std::size_t at) {
        if (at > runStart) {
            pieces_.push_back({field, runStart, at - runStart});
            ++piecesOf[field];
        }
    };
    for (std::size_t p = begin; p < end;) {
        Field next;
        switch (bytes[p]) {
        case '#':
            next = kMidashiGo;
            break;
        case '@':
            next = kHinshi;
            break;
        case '*':
            next = kYomi;
            break;
        default:
            p += sjis::IsLeadByte(bytes[p]) && p + 1 < end ? std::size_t{2} : std::size_t{1};
            continue;
        }
        endRun(p);
        field = next;
        runStart = ++p;
    }
    endRun(end);

    if (std::all_of(piecesOf.begin(), piecesOf.end(), [](int n) { return n <= 1; })) {
        for (const Piece &piece : pieces_)
            keep(slot[piece.field], piece.from, piece.size);
        return;
    }
    // A field selected more than once: its pieces are joined in order, through a
    // copy of this one line.
    std::string joined;
    for (Field f : {kYomi, kMidashiGo, kHinshi})
        for (const Piece &piece : pieces_)
            if (piece.field == f)
                joined.append(buffer_.data() + piece.from, piece.size);
    std::memcpy(buffer_.data() + kept_, joined.data(), joined.size());
    for (Field f : {kYomi, kMidashiGo, kHinshi}) {
        slot[f].at = kept_;
        for (const Piece &piece : pieces_)
            if (piece.field == f)
                slot[f].size += piece.size;
        kept_ += slot[f].size;
    }
}

TJishoTable Loader::finish(int &count)
{
    endInput();
    count = slot_;
    const auto bytes = std::make_shared<LoadedBytes>();

    // The derived forms never outgrow the reading, so room for twice the
    // readings is made once and the views into it stay put.
    std::size_t readings = 0;
    for (int k = 1; k <= count; ++k)
        readings += spans_[static_cast<std::size_t>(k)][kYomi].size;
    bytes->derived.reserve(2 * readings);
    std::array<std::array<Span, 2>, JishoCapacity + 1> derived{};
    for (int k = 1; k <= count; ++k) {
        const Span &reading = spans_[static_cast<std::size_t>(k)][kYomi];
        const ReadingForms forms =
            NormaliseReading(std::string_view(buffer_.data() + reading.at, reading.size));
        auto &[katakana, key] = derived[static_cast<std::size_t>(k)];
        katakana = {bytes->derived.size(), forms.katakana.size()};
        bytes->derived += forms.katakana;
        key = {bytes->derived.size(), forms.key.size()};
        bytes->derived += forms.key;
    }

    buffer_.trim(kept_);
    bytes->input = std::move(buffer_);
    const auto view = [](const char *base, const Span &span) {
        return span.size == 0 ? std::string_view() : std::string_view(base + span.at, span.size);
    };
    TJishoTable table;
    for (std::size_t k = 0; k <= static_cast<std::size_t>(count); ++k) {
        const SlotSpans &spans = spans_[k];
        TJisho &entry = table[k];
        entry.Yomi[0] = view(bytes->input.data(), spans[kYomi]);
        entry.Yomi[1] = view(bytes->derived.data(), derived[k][0]);
        entry.Yomi[2] = view(bytes->derived.data(), derived[k][1]);
        entry.MidashiGo = view(bytes->input.data(), spans[kMidashiGo]);
        entry.Hinshi = view(bytes->input.data(), spans[kHinshi]);
        entry.Honbun = view(bytes->input.data(), spans[kHonbun]);
    }
    table.bytes = bytes;
    return table;
}

// Makes a finished load the program's dictionary; nothing here can fail.
void Install(Loader &loader)
{
    int count = 0;
    TJishoTable table = loader.finish(count);
    Jisho = std::move(table);
    JishoCount = count;
}

// A load that runs out of memory says so in the user's words; the table it
// was building goes, and the program's table stays as it was.
template <typename Load> void ReportingMemory(const fs::path &name, Load &&load)
{
    try {
        load();
    } catch (const std::bad_alloc &) {
        throw JishoError(jisho_message::kOutOfMemory, name);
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
            throw JishoError(jisho_message::kPipeSilent, name);
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return;
        if (ready == 0)
            throw JishoError(jisho_message::kPipeSilent, name);
        if (errno != EINTR)
            throw JishoError(jisho_message::kReadFailed, name);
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
            throw JishoError(errno == EISDIR ? jisho_message::kIsFolder : jisho_message::kReadFailed, name);
        }
        if (count == 0 || !loader.take(static_cast<std::size_t>(count)))
            break;
    }
    loader.endInput();
}

} // namespace

void ReadJishoFile(const fs::path &fileName, const ShowErrorFn &showError)
{
    ReportingMemory(fileName, [&] {
        errno = 0;
        const FileDescriptor file(OpenForReading(fileName));
        if (const int error = errno; file.get() < 0) // a socket has nothing to open: ENXIO
            throw JishoError(error == ENXIO ? jisho_message::kNotAWordListFile
                                            : ReasonForOpenError(error, fileName),
                             fileName);
        FileStatus status{};
        if (StatusOf(file.get(), status) != 0)
            throw JishoError(jisho_message::kReadFailed, fileName);
        if (IsFolder(status))
            throw JishoError(jisho_message::kIsFolder, fileName);
        if (IsPipe(status))
            WaitForWriter(file.get(), fileName);
        else if (!IsRegular(status)) // a device or a socket may never end
            throw JishoError(jisho_message::kNotAWordListFile, fileName);
        ReadBlocking(file.get());

        Loader loader(showError, IsRegular(status) ? static_cast<std::size_t>(status.st_size) : 0);
        ReadAll(file.get(), loader, fileName);
        Install(loader);
    });
}

void ReadJishoStandardInput(const ShowErrorFn &showError)
{
    const fs::path name = u8"標準入力";
    ReportingMemory(name, [&] {
#ifdef _WIN32
        ::_setmode(0, _O_BINARY);
#endif
        FileStatus status{};
        if (StatusOf(0, status) != 0)
            throw JishoError(jisho_message::kReadFailed, name);
        if (IsFolder(status))
            throw JishoError(jisho_message::kIsFolder, name);
        Loader loader(showError, IsRegular(status) ? static_cast<std::size_t>(status.st_size) : 0);
        ReadAll(0, loader, name);
        Install(loader);
    });
}

void ReadJishoStream(std::istream &in, const ShowErrorFn &showError, std::size_t blockSize)
{
    blockSize = std::max<std::size_t>(blockSize, 1);
    ReportingMemory({}, [&] {
        Loader loader(showError, 0);
        while (in) {
            const std::span<char> room = loader.room(blockSize);
            in.read(room.data(), static_cast<std::streamsize>(room.size()));
            if (in.bad())
                throw JishoError(jisho_message::kReadFailed, {});
            if (!loader.take(static_cast<std::size_t>(in.gcount())))
                break;
        }
        Install(loader);
    });
}
