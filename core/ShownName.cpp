/*
 * Turns arbitrary bytes into showable UTF-8, one character at a time. The length function decides
 * for each position whether a whole character starts there, and its 0 sends the first byte to the
 * hex escape instead.
 */
#include "core/ShownName.h"

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::size_t Utf8CharacterLength(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80)
        return 1;
    // The second byte's range shuts out overlong forms, surrogates and code
    // points past U+10FFFF, as the Unicode standard's table does.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A character cut off by the end of the bytes is not well-formed. This has to come before the
    // reads below, which rely on all its bytes being there.
    if (bytes.size() < length)
        return 0;
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(bytes[i])))
            return 0;
    return length;
}

std::string EscapeInvalidUtf8(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t length = Utf8CharacterLength(bytes);
        if (length > 0) {
            shown.append(bytes.substr(0, length));
        } else {
            const auto byte = static_cast<unsigned char>(bytes[0]);
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0F];
            // Only the one byte is used up, so the bytes after it are tried afresh: E3 81 41 comes
            // out as \xE3\x81A, with the letter kept.
            length = 1;
        }
        bytes.remove_prefix(length);
    }
    return shown;
}
