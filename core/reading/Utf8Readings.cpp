#include "core/reading/Utf8Readings.h"

#include "core/encoding/ShiftJis.h"
#include "core/encoding/ShiftJisCodes.h"
#include "core/encoding/TextEncoding.h"
#include "core/reading/ReadingForms.h"

#include <algorithm>
#include <deque>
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

void AppendCode(std::string &out, unsigned code)
{
    if (code > 0xFF)
        out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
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
    // The reading in Shift_JIS, with a stand-in for each character it cannot hold.
    std::string twin;
    twin.reserve(reading.size());
    struct Unheld {
        std::string_view bytes;
        std::string order;
    };
    std::deque<Unheld> unheld;
    for (std::size_t p = 0; p < reading.size();) {
        const std::size_t whole = Utf8CharacterLength(reading.substr(p));
        const bool valid = whole > 0;
        const std::size_t length = valid ? whole : 1; // an invalid byte stands alone
        const char32_t character = valid ? Utf8CodePoint(reading, p, length) : 0;
        if (const unsigned code = valid ? ShiftJisCodeOf(character) : 0;
            valid && (code != 0 || character == 0)) {
            AppendCode(twin, code);
        } else {
            twin += kStandIn;
            // A byte that is no UTF-8 at all orders after every character.
            unheld.push_back(
                {reading.substr(p, length),
                 valid ? OrderOfUnheld(character) : std::string{'\xFF', '\xFF', '\xFF', reading[p]}});
        }
        p += length;
    }

    const std::string key = NormaliseReading(twin).key;
    Utf8ReadingKey result;
    result.key.reserve(reading.size());
    result.order.reserve(key.size());
    for (std::size_t p = 0; p < key.size();) {
        const std::size_t length = sjis::CharLength(key, p);
        const std::string_view character = std::string_view(key).substr(p, length);
        p += length;
        if (character == kStandIn && !unheld.empty()) {
            result.key += unheld.front().bytes;
            result.order += unheld.front().order;
            unheld.pop_front();
            continue;
        }
        result.order += character;
        unsigned code = static_cast<unsigned char>(character[0]);
        if (length == 2)
            code = code << 8 | static_cast<unsigned char>(character[1]);
        AppendUtf8(result.key, CharacterOf(code));
    }
    return result;
}
