/*
 * Copies well-formed UTF-8 characters as they are and turns any other byte into a four-character
 * \xHH escape.
 */
#include "core/files/ShownName.h"

#include "core/encoding/TextEncoding.h"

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
            // Byte 0xE9 gives index 14, 'E', then 9, '9'; unsigned, so neither index is negative.
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0x0F];
            length = 1;
        }
        bytes.remove_prefix(length);
    }
    return shown;
}
