#include "core/JishoReader.h"

#include "core/JishoError.h"
#include "core/ShiftJis.h"
#include "core/Yomi.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <utility>

namespace {

// Fields that grow past this size reserve room for the rest of the input at
// once: only the pages they fill are used, and no copy of them is ever made.
constexpr std::size_t kLargeField = std::size_t{1} << 20;

const char *find(const char *from, const char *end, char byte)
{
    const void *hit = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return hit ? static_cast<const char *>(hit) : end;
}

void dropSlack(std::string &field)
{
    if (field.capacity() - field.size() > field.size() / 8 + 64)
        field.shrink_to_fit();
}

} // namespace

JishoParser::JishoParser(ShowErrorFn showError, std::uint64_t expectedSize)
    : showError_(std::move(showError)), expectedSize_(expectedSize)
{
}

bool JishoParser::feed(std::string_view block)
{
    if (ended_)
        return false;
    const std::uint64_t blockSize = block.size();
    if (pendingCR_ && !block.empty()) {
        pendingCR_ = false;
        if (block.front() == '\n')
            block.remove_prefix(1);
    }
    bool endOfInput = false;
    if (const auto eof = block.find('\x1A'); eof != std::string_view::npos) {
        block = block.substr(0, eof);
        endOfInput = true;
    }

    const char *p = block.data();
    const char *const end = p + block.size();
    const char *nextCR = find(p, end, '\r');
    const char *nextLF = find(p, end, '\n');
    while (!ended_) {
        const char *lineEnd = std::min(nextCR, nextLF);
        consume(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        if (lineEnd == end || ended_)
            break;
        line_ = Line::Start;
        p = lineEnd + 1;
        if (*lineEnd == '\r') {
            if (p == end)
                pendingCR_ = true;
            else if (*p == '\n')
                ++p;
        }
        if (nextCR < p)
            nextCR = find(p, end, '\r');
        if (nextLF < p)
            nextLF = find(p, end, '\n');
    }
    fedBefore_ += blockSize;
    if (endOfInput)
        ended_ = true;
    return !ended_;
}

void JishoParser::consume(std::string_view segment)
{
    if (line_ == Line::Start) {
        if (segment.empty())
            return;
        startLine(segment);
    }
    switch (line_) {
    case Line::Entry:
        parseEntry(segment);
        break;
    case Line::Body:
        append(*field_, segment);
        break;
    case Line::Start:
    case Line::Comment:
        break;
    }
}

// Decides the kind of line from its first byte; takes the "*" of an entry line.
void JishoParser::startLine(std::string_view &segment)
{
    switch (segment.front()) {
    case '*':
        if (slot_ == JishoCapacity) {
            ended_ = true; // this line and the rest of the input stay unread
            if (showError_)
                showError_(jisho_message::kTooManyEntries);
            return;
        }
        settleSlot(slot_);
        ++slot_;
        line_ = Line::Entry;
        field_ = &(*loaded_.slots)[static_cast<std::size_t>(slot_)].Yomi[0];
        afterLead_ = false;
        segment.remove_prefix(1);
        break;
    case ';':
        line_ = Line::Comment;
        break;
    default:
        line_ = Line::Body;
        field_ = &(*loaded_.slots)[static_cast<std::size_t>(slot_)].Honbun;
        break;
    }
}

// Appends entry-line bytes to the selected field, switching fields at "#", "@"
// and "*" when they stand as characters of their own.
void JishoParser::parseEntry(std::string_view segment)
{
    TJisho &entry = (*loaded_.slots)[static_cast<std::size_t>(slot_)];
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (afterLead_) {
            afterLead_ = false;
            continue;
        }
        const auto b = static_cast<unsigned char>(segment[i]);
        std::string *next = nullptr;
        switch (b) {
        case '#':
            next = &entry.MidashiGo;
            break;
        case '@':
            next = &entry.Hinshi;
            break;
        case '*':
            next = &entry.Yomi[0];
            break;
        default:
            afterLead_ = sjis::isLeadByte(b);
            continue;
        }
        append(*field_, segment.substr(runStart, i - runStart));
        field_ = next;
        runStart = i + 1;
    }
    append(*field_, segment.substr(runStart));
}

void JishoParser::append(std::string &field, std::string_view piece)
{
    const std::size_t needed = field.size() + piece.size();
    if (needed > field.capacity() && needed >= kLargeField && expectedSize_ > fedBefore_) {
        const auto rest = static_cast<std::size_t>(expectedSize_ - fedBefore_);
        field.reserve(std::max(needed, field.size() + rest));
    }
    field.append(piece);
}

// A slot is complete once the next entry opens: give back the room it reserved.
void JishoParser::settleSlot(int slot)
{
    TJisho &entry = (*loaded_.slots)[static_cast<std::size_t>(slot)];
    for (std::string *field : {&entry.Yomi[0], &entry.MidashiGo, &entry.Hinshi, &entry.Honbun})
        dropSlack(*field);
}

LoadedJisho JishoParser::finish()
{
    ended_ = true;
    settleSlot(slot_);
    loaded_.count = slot_;
    for (int k = 1; k <= loaded_.count; ++k) {
        TJisho &entry = (*loaded_.slots)[static_cast<std::size_t>(k)];
        entry.Yomi[1] = ToKatakana(entry.Yomi[0]);
        entry.Yomi[2] = ToSortKey(entry.Yomi[1]);
    }
    return std::move(loaded_);
}

LoadedJisho ParseJisho(std::istream &in, const ShowErrorFn &showError, const std::filesystem::path &name,
                       std::size_t blockSize, std::uint64_t expectedSize)
{
    JishoParser parser(showError, expectedSize);
    const auto buffer = std::make_unique_for_overwrite<char[]>(blockSize);
    while (in) {
        in.read(buffer.get(), static_cast<std::streamsize>(blockSize));
        if (in.bad()) {
            std::error_code ec;
            throw JishoError(std::filesystem::is_directory(name, ec) ? jisho_message::kIsFolder
                                                                     : jisho_message::kReadFailed,
                             name);
        }
        if (!parser.feed(std::string_view(buffer.get(), static_cast<std::size_t>(in.gcount()))))
            break;
    }
    return parser.finish();
}

void InstallJisho(LoadedJisho &&loaded)
{
    std::swap(Jisho, *loaded.slots);
    JishoCount = loaded.count;
}

void ReadJishoFile(const std::filesystem::path &fileName, const ShowErrorFn &showError)
{
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec))
        throw JishoError(jisho_message::kIsFolder, fileName);
    errno = 0;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw JishoError(reasonForOpenError(errno, fileName), fileName);
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    InstallJisho(ParseJisho(in, showError, fileName, kReadBlockSize, ec ? 0 : size));
}

void ReadJishoStream(std::istream &in, const ShowErrorFn &showError, std::size_t blockSize)
{
    InstallJisho(ParseJisho(in, showError, {}, blockSize));
}
