/*
 * Recognises byte-order marks, measures, reads and writes single UTF-8 characters, and turns
 * UTF-16 into UTF-8 piece by piece. Utf8CodePoint checks nothing itself, so its length must be a
 * non-zero result of Utf8CharacterLength for the same position. The UTF-16 decoder carries an odd
 * byte and an unpaired high surrogate from one feed() to the next, so pieces must arrive in order,
 * with finish() after the last.
 */
#include "core/encoding/TextEncoding.h"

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

std::size_t Utf8CharacterLength(std::string_view bytes) noexcept
{
    if (bytes.empty())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t left = bytes.size();
    const unsigned char b = p[0];
    std::size_t length;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (b < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte under 0xA0 would be an overlong form; after 0xED one over 0x9F
        // would be a surrogate.
        lowest = b == 0xE0 ? 0xA0 : 0x80;
        highest = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        // The same for four bytes: under 0x90 after 0xF0 is overlong, and over 0x8F after 0xF4
        // lies past U+10FFFF.
        lowest = b == 0xF0 ? 0x90 : 0x80;
        highest = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test must come first: it keeps p[1], and the loop below, inside the text.
    if (left < length || p[1] < lowest || p[1] > highest)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

char32_t Utf8CodePoint(std::string_view text, std::size_t pos, std::size_t length) noexcept
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data()) + pos;
    // Indexed by length, to strip the length bits from the lead byte. E3 81 82 gives 3, 1 and 2,
    // joined six bits at a time into U+3042.
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = p[0] & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i)
        c = c << 6 | (p[i] & 0x3Fu);
    return c;
}

void AppendUtf8(std::string &out, char32_t c)
{
    char bytes[4];
    // PutUtf8 fills the buffer while the arguments are evaluated, so append() finds it written.
    out.append(bytes, PutUtf8(bytes, c));
}

std::size_t PutUtf8(char *out, char32_t c) noexcept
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

namespace {
constexpr char32_t kReplacement = 0xFFFD;
} // namespace

std::size_t Utf16Decoder::feed(std::string_view bytes, char *out)
{
    char *const start = out;
    std::size_t i = 0;
    const auto take = [&](unsigned char a, unsigned char b) {
        const char32_t u = bigEndian_ ? char32_t(a) << 8 | b : char32_t(b) << 8 | a;
        if (high_ != 0) {
            // Cleared whatever follows: a unit that is no low surrogate turns the held one into
            // U+FFFD, then is handled below in its own right and may itself be held.
            const char32_t high = std::exchange(high_, 0);
            if (u >= 0xDC00 && u <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                out += PutUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
                return;
            }
            out += PutUtf8(out, kReplacement);
        }
        if (u >= 0xD800 && u <= 0xDBFF)
            high_ = u;
        else
            out += PutUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    };
    // An empty piece must leave the odd byte waiting.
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

std::size_t Utf16Decoder::finish(char *out)
{
    std::size_t written = 0;
    // The surrogate arrived before the odd byte. Both together take six bytes, within the eight of
    // mostOutput(0).
    if (std::exchange(high_, 0) != 0)
        written += PutUtf8(out + written, kReplacement);
    if (std::exchange(hasOdd_, false))
        written += PutUtf8(out + written, kReplacement);
    return written;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    // One bound covers both calls: a unit takes at most three bytes, and finish() adds at most
    // six.
    std::string out(Utf16Decoder::mostOutput(bytes.size()), '\0');
    Utf16Decoder decoder(bigEndian);
    std::size_t size = decoder.feed(bytes, out.data());
    size += decoder.finish(out.data() + size);
    out.resize(size);
    return out;
}
