#include "core/reading/Utf8Readings.h"

#include "core/encoding/ShiftJis.h"
#include "core/encoding/ShiftJisCodes.h"
#include "core/encoding/TextEncoding.h"
#include "core/reading/ReadingForms.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace {

// Stands in the Shift_JIS twin for a character Shift_JIS cannot hold. It is
// no character of Shift_JIS, and the reading rules pass it as it is.
constexpr char kStandIn[] = "\x81\xAD";

char32_t CharacterOf(unsigned code)
{
    const char32_t character = ShiftJisCharacterOf(code);
    return character != 0 || code == 0 ? character : char32_t{0xFFFD};
}

// After every Shift_JIS character: a byte above them all, then the code point.
std::string OrderOfUnheld(char32_t character)
{
    return {'\xFF', static_cast<char>(character >> 16), static_cast<char>(character >> 8 & 0xFF),
            static_cast<char>(character & 0xFF)};
}

} // namespace

Utf8ReadingKey NormaliseUtf8Reading(std::string_view reading)
{
    // The reading in Shift_JIS, with a stand-in for each character it cannot
    // hold. A reading of kana is short: these strings stay in their own room,
    // and nothing here asks the heap for memory unless a character is unheld.
    // Each character of the reading takes at most two bytes in it, an invalid
    // byte (one) a stand-in too.
    char localTwin[64];
    std::string largeTwin;
    char *twin = localTwin;
    if (2 * reading.size() > sizeof localTwin) {
        largeTwin.resize(2 * reading.size());
        twin = largeTwin.data();
    }
    std::size_t twinSize = 0;
    struct Unheld {
        std::string_view bytes;
        std::string order;
    };
    std::vector<Unheld> unheld;
    const auto *bytes = reinterpret_cast<const unsigned char *>(reading.data());
    for (std::size_t p = 0; p < reading.size();) {
        std::size_t length;
        char32_t character;
        if (bytes[p] < 0x80) {
            length = 1;
            character = bytes[p];
        } else if (bytes[p] >= 0xE1 && bytes[p] <= 0xEC && p + 2 < reading.size() &&
                   (bytes[p + 1] & 0xC0) == 0x80 && (bytes[p + 2] & 0xC0) == 0x80) {
            // Kana and kanji: three bytes whose lead needs no closer look.
            length = 3;
            character = static_cast<char32_t>((bytes[p] & 0x0F) << 12 | (bytes[p + 1] & 0x3F) << 6 |
                                              (bytes[p + 2] & 0x3F));
        } else {
            length = Utf8CharacterLength(reading.substr(p));
            character = length > 0 ? Utf8CodePoint(reading, p, length) : 0;
        }
        const bool valid = length > 0;
        length = valid ? length : 1; // an invalid byte stands alone
        if (const unsigned code = valid ? ShiftJisCodeOf(character) : 0;
            valid && (code != 0 || character == 0)) {
            if (code > 0xFF)
                twin[twinSize++] = static_cast<char>(code >> 8);
            twin[twinSize++] = static_cast<char>(code & 0xFF);
        } else {
            twin[twinSize++] = kStandIn[0];
            twin[twinSize++] = kStandIn[1];
            // A byte that is no UTF-8 at all orders after every character.
            unheld.push_back(
                {reading.substr(p, length),
                 valid ? OrderOfUnheld(character) : std::string{'\xFF', '\xFF', '\xFF', reading[p]}});
        }
        p += length;
    }

    const std::string key = NormaliseReading(std::string_view(twin, twinSize)).key;
    Utf8ReadingKey result;
    // With every character held, the order is the key's Shift_JIS bytes as they stand.
    if (unheld.empty())
        result.order = key;
    else
        result.order.reserve(key.size());
    // Each byte of the key becomes at most three in UTF-8 (a half-width kana
    // does), and an unheld character its own bytes.
    std::size_t most = 3 * key.size();
    for (const Unheld &character : unheld)
        most += character.bytes.size();
    char local[96];
    std::string room;
    char *out = local;
    if (most > sizeof local) {
        room.resize(most);
        out = room.data();
    }
    std::size_t written = 0;
    std::size_t nextUnheld = 0;
    for (std::size_t p = 0; p < key.size();) {
        const std::size_t length = sjis::CharLength(key, p);
        const std::string_view character = std::string_view(key).substr(p, length);
        p += length;
        if (character == kStandIn && nextUnheld < unheld.size()) {
            const Unheld &taken = unheld[nextUnheld++];
            std::memcpy(out + written, taken.bytes.data(), taken.bytes.size());
            written += taken.bytes.size();
            result.order += taken.order;
            continue;
        }
        if (!unheld.empty())
            result.order += character;
        unsigned code = static_cast<unsigned char>(character[0]);
        if (length == 2)
            code = code << 8 | static_cast<unsigned char>(character[1]);
        written += PutUtf8(out + written, CharacterOf(code));
    }
    result.key.assign(out, written);
    return result;
}
