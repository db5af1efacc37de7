#include "core/JishoReader.h"

#include "core/JishoError.h"
#include "core/Prefault.h"
#include "core/ShiftJis.h"
#include "core/Yomi.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <utility>

namespace {

const char *find(const char *from, const char *end, char byte)
{
    const void *hit = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return hit ? static_cast<const char *>(hit) : end;
}

} // namespace

JishoParser::JishoParser(ShowErrorFn showError, Mode mode, const JishoFieldSizes *expectedSizes)
    : showError_(std::move(showError)), mode_(mode), expectedSizes_(expectedSizes)
{
}

bool JishoParser::feed(std::string_view block)
{
    if (ended_)
        return false;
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

    // The next CR and the next LF are each looked up once, so the scan stays
    // linear however the two are mixed.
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
        append(segment);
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
            if (showError_ && mode_ == Mode::Fill)
                showError_(jisho_message::kTooManyEntries);
            return;
        }
        ++slot_;
        line_ = Line::Entry;
        field_ = Yomi;
        afterLead_ = false;
        segment.remove_prefix(1);
        break;
    case ';':
        line_ = Line::Comment;
        break;
    default:
        line_ = Line::Body;
        field_ = Honbun;
        break;
    }
}

// Appends entry-line bytes to the selected field, switching fields at "#", "@"
// and "*" when they stand as characters of their own.
void JishoParser::parseEntry(std::string_view segment)
{
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (afterLead_) {
            afterLead_ = false;
            continue;
        }
        const auto b = static_cast<unsigned char>(segment[i]);
        Field next;
        switch (b) {
        case '#':
            next = MidashiGo;
            break;
        case '@':
            next = Hinshi;
            break;
        case '*':
            next = Yomi;
            break;
        default:
            afterLead_ = sjis::isLeadByte(b);
            continue;
        }
        append(segment.substr(runStart, i - runStart));
        field_ = next;
        runStart = i + 1;
    }
    append(segment.substr(runStart));
}

void JishoParser::append(std::string_view piece)
{
    std::size_t &size = sizes_[static_cast<std::size_t>(slot_)][field_];
    if (mode_ == Mode::Fill) {
        std::string &target = field(slot_, field_);
        if (expectedSizes_ && target.empty()) {
            target.reserve((*expectedSizes_)[static_cast<std::size_t>(slot_)][field_]);
            prefault(target);
        }
        target.append(piece);
    }
    size += piece.size();
}

std::string &JishoParser::field(int slot, Field which)
{
    TJisho &entry = (*loaded_.slots)[static_cast<std::size_t>(slot)];
    switch (which) {
    case Yomi:
        return entry.Yomi[0];
    case MidashiGo:
        return entry.MidashiGo;
    case Hinshi:
        return entry.Hinshi;
    case Honbun:
        break;
    }
    return entry.Honbun;
}

LoadedJisho JishoParser::finish()
{
    ended_ = true;
    loaded_.count = slot_;
    for (int k = 1; k <= loaded_.count; ++k) {
        TJisho &entry = (*loaded_.slots)[static_cast<std::size_t>(k)];
        auto [katakana, key] = NormaliseReading(entry.Yomi[0]);
        entry.Yomi[1] = std::move(katakana);
        entry.Yomi[2] = std::move(key);
    }
    return std::move(loaded_);
}

namespace {

// Feeds `in` to `parser` block by block through one reused buffer.
void feedStream(std::istream &in, JishoParser &parser, const std::filesystem::path &name,
                std::size_t blockSize)
{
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
}

std::ifstream openWordList(const std::filesystem::path &fileName)
{
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec))
        throw JishoError(jisho_message::kIsFolder, fileName);
    errno = 0;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw JishoError(reasonForOpenError(errno, fileName), fileName);
    return in;
}

} // namespace

LoadedJisho ParseJisho(std::istream &in, const ShowErrorFn &showError, const std::filesystem::path &name,
                       std::size_t blockSize)
{
    JishoParser parser(showError);
    feedStream(in, parser, name, blockSize);
    return parser.finish();
}

void InstallJisho(LoadedJisho &&loaded)
{
    std::swap(Jisho, *loaded.slots);
    JishoCount = loaded.count;
}

void ReadJishoFile(const std::filesystem::path &fileName, const ShowErrorFn &showError)
{
    std::ifstream in = openWordList(fileName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        // A pipe or a device can be read only once.
        InstallJisho(ParseJisho(in, showError, fileName));
        return;
    }

    // Two passes: the first only measures every field, so that the second
    // writes each byte once into room of the right size. Rereading the file
    // from the system's cache costs far less than growing long fields by copies.
    JishoParser measure(nullptr, JishoParser::Mode::Measure);
    feedStream(in, measure, fileName, kReadBlockSize);
    in.clear();
    if (!in.seekg(0))
        throw JishoError(jisho_message::kReadFailed, fileName);

    JishoParser parser(showError, JishoParser::Mode::Fill, &measure.sizes());
    feedStream(in, parser, fileName, kReadBlockSize);
    InstallJisho(parser.finish());
}

void ReadJishoStream(std::istream &in, const ShowErrorFn &showError, std::size_t blockSize)
{
    InstallJisho(ParseJisho(in, showError, {}, blockSize));
}
