#include "core/reading/Utf8Readings.h"

#include "core/encoding/ShiftJis.h"
#include "core/encoding/ShiftJisCodes.h"
#include "core/encoding/TextCrossing.h"
#include "core/encoding/TextEncoding.h"
#include "core/reading/ReadingForms.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// Any reading, a character at a time through its Shift_JIS twin.
void MakeKeysThroughTwin(std::string_view reading, std::string &key, std::string &order)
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

    const std::string twinKey = NormaliseReading(std::string_view(twin, twinSize)).key;
    // With every character held, the order is the key's Shift_JIS bytes as they stand.
    if (unheld.empty())
        order.assign(twinKey);
    else
        order.clear();
    // Each byte of the key becomes at most three in UTF-8 (a half-width kana
    // does), and an unheld character its own bytes.
    std::size_t most = 3 * twinKey.size();
    for (const Unheld &character : unheld)
        most += character.bytes.size();
    key.resize(most);
    char *out = key.data();
    std::size_t written = 0;
    std::size_t nextUnheld = 0;
    for (std::size_t p = 0; p < twinKey.size();) {
        const std::size_t length = sjis::CharLength(twinKey, p);
        const std::string_view character = std::string_view(twinKey).substr(p, length);
        p += length;
        if (character == kStandIn && nextUnheld < unheld.size()) {
            const Unheld &taken = unheld[nextUnheld++];
            std::memcpy(out + written, taken.bytes.data(), taken.bytes.size());
            written += taken.bytes.size();
            order += taken.order;
            continue;
        }
        if (!unheld.empty())
            order += character;
        unsigned code = static_cast<unsigned char>(character[0]);
        if (length == 2)
            code = code << 8 | static_cast<unsigned char>(character[1]);
        written += PutUtf8(out + written, CharacterOf(code));
    }
    key.resize(written);
}

// One character of a key: its Shift_JIS bytes, which the list is ordered by,
// and its UTF-8 bytes; no bytes for no character.
struct KeyCharacter {
    std::uint8_t shiftJisSize = 0;
    std::uint8_t utf8Size = 0;
    char shiftJis[2] = {};
    char utf8[3] = {};
};

// What one character does to a key, as the reading rules fold it: it adds a
// character of its own (or none), and it leaves the vowel remembered for ー as
// it is, or sets it; ー itself adds the remembered vowel.
struct KeyRule {
    enum Kind : std::uint8_t { Unknown, Adds, AddsAndSetsVowel, AddsVowel };
    Kind kind = Unknown;
    KeyCharacter adds;
    KeyCharacter vowel;
};

KeyCharacter KeyCharacterOf(std::string_view shiftJis)
{
    const std::string utf8 = ShiftJisToUtf8(shiftJis);
    KeyCharacter character;
    if (shiftJis.empty() || shiftJis.size() > sizeof character.shiftJis ||
        utf8.size() > sizeof character.utf8)
        return character;
    character.shiftJisSize = static_cast<std::uint8_t>(shiftJis.size());
    std::memcpy(character.shiftJis, shiftJis.data(), shiftJis.size());
    character.utf8Size = static_cast<std::uint8_t>(utf8.size());
    std::memcpy(character.utf8, utf8.data(), utf8.size());
    return character;
}

// The character's Shift_JIS bytes, or none where Shift_JIS cannot hold it.
std::string ShiftJisOf(char32_t character)
{
    return EncodeUtf8As(Utf8Of(character), TextEncoding::ShiftJis).bytes;
}

// The rule of `character`, learnt from the reading rules themselves: what its
// key is alone, after ア and after イ, and what a ー after those adds. The
// rules remember nothing but the vowel for ー, so these keys tell all that a
// character does, and a key made by the rules learnt is the key the twin
// gets. A character that does anything else is left Unknown, for the twin
// to make.
KeyRule RuleOf(char32_t character)
{
    const std::string self = ShiftJisOf(character);
    if (self.empty())
        return {};
    const auto keyOf = [](const std::string &text) { return NormaliseReading(text).key; };
    const std::string longMark = ShiftJisOf(U'ー');
    const std::string added = keyOf(self);
    bool takesVowel = added.empty();
    bool keepsVowel = true;
    std::string setVowel;
    bool setsOneVowel = true;
    for (const char32_t before : {U'ア', U'イ'}) {
        const std::string kana = ShiftJisOf(before);
        const std::string kanaKey = keyOf(kana);
        const std::string alone = keyOf(kana + self);
        const std::string next = keyOf(kana + self + longMark);
        takesVowel = takesVowel && alone == kanaKey + kanaKey && next == kanaKey + kanaKey + kanaKey;
        if (alone != kanaKey + added || !next.starts_with(alone)) {
            keepsVowel = setsOneVowel = false;
            continue;
        }
        const std::string vowel = next.substr(alone.size());
        keepsVowel = keepsVowel && vowel == kanaKey;
        if (before == U'ア')
            setVowel = vowel;
        setsOneVowel = setsOneVowel && vowel == setVowel;
    }
    KeyRule rule;
    if (takesVowel) {
        rule.kind = KeyRule::AddsVowel;
        return rule;
    }
    rule.adds = KeyCharacterOf(added);
    if (!added.empty() && rule.adds.utf8Size == 0)
        return {};
    if (keepsVowel) {
        rule.kind = KeyRule::Adds;
    } else if (setsOneVowel) {
        rule.kind = KeyRule::AddsAndSetsVowel;
        rule.vowel = KeyCharacterOf(setVowel);
        if (!setVowel.empty() && rule.vowel.utf8Size == 0)
            return {};
    }
    return rule;
}

// The rules of the characters a reading is mostly written in, each as its
// bytes in UTF-8 lead to it: ASCII, and the three-byte characters from
// U+2000 to U+20FF (‐ among them) and from U+3000 to U+30FF (kana and ー).
struct KeyRules {
    std::array<KeyRule, 0x80> ascii;
    std::array<std::array<KeyRule, 0x100>, 2> pages; // U+20xx, U+30xx

    KeyRules()
    {
        for (char32_t c = 0; c < 0x80; ++c)
            ascii[c] = Within(RuleOf(c), 1);
        for (std::size_t page = 0; page < pages.size(); ++page)
            for (char32_t low = 0; low < 0x100; ++low)
                pages[page][low] = Within(RuleOf(static_cast<char32_t>(0x2000 + 0x1000 * page) | low), 3);
    }

    // A rule that adds no more bytes, to either key, than its character has
    // in UTF-8 (`size`), so that room as large as the reading holds the keys;
    // any other is left to the twin.
    static KeyRule Within(const KeyRule &rule, std::size_t size)
    {
        const auto fits = [size](const KeyCharacter &c) {
            return c.utf8Size <= size && c.shiftJisSize <= size;
        };
        const bool adds =
            rule.kind == KeyRule::AddsVowel ? size >= sizeof(KeyCharacter::utf8) : fits(rule.adds);
        return adds ? rule : KeyRule{};
    }
};

const KeyRules &TheKeyRules()
{
    static const KeyRules rules;
    return rules;
}

inline void Put(const KeyCharacter &character, char *key, std::size_t &keySize, char *order,
                std::size_t &orderSize)
{
    std::memcpy(key + keySize, character.utf8, sizeof character.utf8);
    keySize += character.utf8Size;
    std::memcpy(order + orderSize, character.shiftJis, sizeof character.shiftJis);
    orderSize += character.shiftJisSize;
}

// A reading written only in characters KeyRules knows, each step a lookup:
// false, having made nothing that counts, for any other.
bool MakeKeysByRules(std::string_view reading, std::string &key, std::string &order)
{
    const KeyRules &rules = TheKeyRules();
    // Each character adds at most as many bytes as it has, in either key, and
    // a character's bytes are written whole before its size counts.
    key.resize(reading.size() + sizeof(KeyCharacter::utf8));
    order.resize(reading.size() + sizeof(KeyCharacter::shiftJis));
    char *keyOut = key.data();
    char *orderOut = order.data();
    std::size_t keySize = 0;
    std::size_t orderSize = 0;
    KeyCharacter vowel;
    const auto *in = reinterpret_cast<const unsigned char *>(reading.data());
    const std::size_t size = reading.size();
    for (std::size_t p = 0; p < size;) {
        const KeyRule *rule;
        if (in[p] < 0x80) {
            rule = &rules.ascii[in[p]];
            p += 1;
        } else if ((in[p] == 0xE2 || in[p] == 0xE3) && p + 2 < size && (in[p + 1] & 0xFC) == 0x80 &&
                   (in[p + 2] & 0xC0) == 0x80) {
            rule = &rules.pages[in[p] - 0xE2][(in[p + 1] & 0x03) << 6 | (in[p + 2] & 0x3F)];
            p += 3;
        } else {
            return false;
        }
        switch (rule->kind) {
        case KeyRule::Unknown:
            return false;
        case KeyRule::Adds:
            Put(rule->adds, keyOut, keySize, orderOut, orderSize);
            break;
        case KeyRule::AddsAndSetsVowel:
            Put(rule->adds, keyOut, keySize, orderOut, orderSize);
            vowel = rule->vowel;
            break;
        case KeyRule::AddsVowel:
            Put(vowel, keyOut, keySize, orderOut, orderSize);
            break;
        }
    }
    key.resize(keySize);
    order.resize(orderSize);
    return true;
}

} // namespace

void MakeUtf8ReadingKeys(std::string_view reading, std::string &key, std::string &order)
{
    if (!MakeKeysByRules(reading, key, order))
        MakeKeysThroughTwin(reading, key, order);
}

Utf8ReadingKey NormaliseUtf8Reading(std::string_view reading)
{
    Utf8ReadingKey keys;
    MakeUtf8ReadingKeys(reading, keys.key, keys.order);
    return keys;
}
