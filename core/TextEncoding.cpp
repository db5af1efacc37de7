/*
 * Tells UTF-8 bytes from others and turns UTF-16 into UTF-8. The detector takes text in chunks of
 * any size, through either a block-wise vector check or a byte-wise state machine, and gives its
 * verdict when asked. The UTF-16 decoder likewise carries a split unit or surrogate pair from one
 * feed to the next, so finish has to follow the last feed. The free functions keep no state
 * between calls.
 */
#include "core/TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

std::string_view EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::ShiftJis:
        return "Shift_JIS";
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16:
        return "UTF-16";
    }
    return {};
}

// The last value is the mark's length in bytes, which is how much to skip to reach the text; for
// UTF-16 the flag is true when the high byte comes first.
std::optional<ByteOrderMark> FindByteOrderMark(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return ByteOrderMark{TextEncoding::Utf8, false, 3};
    if (bytes.starts_with("\xFF\xFE"))
        return ByteOrderMark{TextEncoding::Utf16, false, 2};
    if (bytes.starts_with("\xFE\xFF"))
        return ByteOrderMark{TextEncoding::Utf16, true, 2};
    return std::nullopt;
}

Utf8Detector::Utf8Detector(Pass pass) : vector_(pass == Pass::Best && utf8check::VectorCheckAvailable()) {}

void Utf8Detector::feed(std::string_view bytes)
{
    if (!vector_) {
        feedScalar(bytes);
        return;
    }
    // An error stays in the verdict whatever follows, so the remaining chunks need no check.
    if (failed_)
        return;
    auto p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t size = bytes.size();
    // Bytes left over from the last feed go first. With 10 carried, the first kBlock - 10 new ones
    // complete the block, and checking goes on behind them.
    if (partialSize_ > 0) {
        const std::size_t taken = std::min(size, utf8check::kBlock - partialSize_);
        std::memcpy(partial_ + partialSize_, p, taken);
        partialSize_ += taken;
        p += taken;
        size -= taken;
        if (partialSize_ < utf8check::kBlock)
            return;
        utf8check::CheckBlocks(vectorState_, partial_, 1);
        partialSize_ = 0;
    }
    const std::size_t blocks = size / utf8check::kBlock;
    utf8check::CheckBlocks(vectorState_, p, blocks);
    // Always less than a whole block, so the next feed has room to add at least one byte.
    partialSize_ = size - blocks * utf8check::kBlock;
    std::memcpy(partial_, p + blocks * utf8check::kBlock, partialSize_);
    // Shift_JIS text is found out in its first block or so: no need to look further.
    failed_ = std::any_of(std::begin(vectorState_.errors), std::end(vectorState_.errors),
                          [](unsigned char e) { return e != 0; });
}

// True only for valid text with at least one character of three or four bytes. ASCII alone or
// two-byte characters alone give false: a pair such as C3 B1 is also two half-width katakana in
// Shift_JIS.
bool Utf8Detector::saysUtf8() const
{
    if (!vector_)
        return valid_ && pending_ == 0 && longSequence_;
    if (failed_)
        return false;
    // The bytes short of a block, then nothing: a sequence cut off at the end
    // shows as one too short.
    utf8check::VectorState state = vectorState_;
    // Works on a copy of the state, so more can be fed after asking. The zeros that fill the block
    // are ASCII and add no error of their own.
    unsigned char last[utf8check::kBlock] = {};
    std::memcpy(last, partial_, partialSize_);
    utf8check::CheckBlocks(state, last, 1);
    const bool valid =
        std::all_of(std::begin(state.errors), std::end(state.errors), [](unsigned char e) { return e == 0; });
    // In valid UTF-8 only the lead byte of three or four bytes is E0 or above.
    return valid && state.highest >= 0xE0;
}

// pending_ counts the continuation bytes still due, and lowest_ and highest_ bound the next one.
// They outlive the call, so E3 at the end of one chunk can be completed by 81 82 at the start of
// the next.
void Utf8Detector::feedScalar(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (valid_ && p < end) {
        if (pending_ == 0) {
            // Runs of ASCII, eight bytes at a time.
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                // A set top bit in any of the eight bytes means non-ASCII; the bytes are then
                // taken singly to find it.
                if ((word & 0x8080808080808080u) != 0)
                    break;
                p += 8;
            }
            if (p == end)
                break;
            const unsigned char b = *p++;
            if (b < 0x80)
                continue;
            lowest_ = 0x80;
            highest_ = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                pending_ = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                pending_ = 2;
                longSequence_ = true;
                if (b == 0xE0)
                    lowest_ = 0xA0; // no overlong forms
                else if (b == 0xED)
                    highest_ = 0x9F; // no surrogates
            } else if (b >= 0xF0 && b <= 0xF4) {
                pending_ = 3;
                longSequence_ = true;
                if (b == 0xF0)
                    lowest_ = 0x90;
                else if (b == 0xF4)
                    highest_ = 0x8F; // nothing past U+10FFFF
            } else {
                valid_ = false;
            }
            continue;
        }
        const unsigned char b = *p++;
        if (b < lowest_ || b > highest_) {
            valid_ = false;
            break;
        }
        // Only the second byte of a character can have a narrowed range; later ones take all of 80
        // to BF.
        lowest_ = 0x80;
        highest_ = 0xBF;
        --pending_;
    }
}

// Unlike Utf8CharacterLength, gives 1 for a malformed or cut-off sequence, so a caller stepping by
// the result always moves on. `pos` must be inside the text, as p[0] is read unchecked.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos) noexcept
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data()) + pos;
    const std::size_t left = text.size() - pos;
    const unsigned char b = p[0];
    std::size_t length;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        lowest = b == 0xE0 ? 0xA0 : 0x80;
        highest = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        lowest = b == 0xF0 ? 0x90 : 0x80;
        highest = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;
    }
    if (left < length || p[1] < lowest || p[1] > highest)
        return 1;
    for (std::size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 1;
    return length;
}

// Expects a length of 1 to 4, as Utf8CharLength gives, and checks no bytes. The mask strips the
// length bits from the lead, then each further byte adds six bits: E3 81 82 gives 3, then 0xC1,
// then 0x3042.
char32_t Utf8CodePoint(std::string_view text, std::size_t pos, std::size_t length) noexcept
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data()) + pos;
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = p[0] & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i)
        c = c << 6 | (p[i] & 0x3Fu);
    return c;
}

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {
// The same encoding as AppendUtf8, but into a raw buffer that must have room for up to four bytes;
// returns how many were written.
std::size_t PutUtf8(char *out, char32_t c)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | c >> 6);
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | c >> 12);
        out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | c >> 18);
    out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

constexpr char32_t kReplacement = 0xFFFD;
} // namespace

std::size_t Utf16Decoder::feed(std::string_view bytes, char *out)
{
    char *const start = out;
    std::size_t i = 0;
    // Takes one 16-bit unit. A high surrogate writes nothing and waits in high_ for its partner:
    // D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    const auto take = [&](unsigned char a, unsigned char b) {
        const char32_t u = bigEndian_ ? char32_t(a) << 8 | b : char32_t(b) << 8 | a;
        if (high_ != 0) {
            const char32_t high = std::exchange(high_, 0);
            if (u >= 0xDC00 && u <= 0xDFFF) {
                out += PutUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
                return;
            }
            // The waiting high surrogate had no partner. It becomes a replacement character, and
            // the current unit is still handled below, as it may be a character or a new high
            // surrogate.
            out += PutUtf8(out, kReplacement);
        }
        if (u >= 0xD800 && u <= 0xDBFF)
            high_ = u;
        else
            out += PutUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    };
    // The last feed ended in the middle of a unit: its odd byte pairs with the first one here, and
    // the loop starts from the second.
    if (hasOdd_ && !bytes.empty()) {
        hasOdd_ = false;
        take(odd_, static_cast<unsigned char>(bytes[0]));
        i = 1;
    }
    for (; i + 1 < bytes.size(); i += 2)
        take(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]));
    if (i < bytes.size()) {
        hasOdd_ = true;
        odd_ = static_cast<unsigned char>(bytes[i]);
    }
    return static_cast<std::size_t>(out - start);
}

// Reports what the input left incomplete: one replacement character for a lone high surrogate and
// one for an odd byte, so up to six bytes. Both are cleared, which leaves the decoder ready for
// new text.
std::size_t Utf16Decoder::finish(char *out)
{
    std::size_t written = 0;
    if (std::exchange(high_, 0) != 0)
        written += PutUtf8(out + written, kReplacement);
    if (std::exchange(hasOdd_, false))
        written += PutUtf8(out + written, kReplacement);
    return written;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    // The buffer has to hold the output of feed and finish together, since finish writes right
    // behind feed; it is cut to the real size afterwards.
    std::string out(Utf16Decoder::mostOutput(bytes.size()), '\0');
    Utf16Decoder decoder(bigEndian);
    std::size_t size = decoder.feed(bytes, out.data());
    size += decoder.finish(out.data() + size);
    out.resize(size);
    return out;
}
