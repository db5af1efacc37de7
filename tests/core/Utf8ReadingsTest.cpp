// A UTF-8 reading's key is the key its Shift_JIS twin gets, written in UTF-8,
// and it is ordered by that key's Shift_JIS bytes; whichever way the key is
// made, by the rules of each character or through the twin, it is the same.
#include "core/reading/Utf8Readings.h"
#include "core/encoding/ShiftJisCodes.h"
#include "core/encoding/TextCrossing.h"
#include "core/encoding/TextEncoding.h"
#include "core/reading/ReadingForms.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Utf8OfReading(const std::vector<char32_t> &reading)
{
    std::string bytes;
    for (const char32_t c : reading)
        bytes += Utf8Of(c);
    return bytes;
}

// The key and order as their definition gives them, for a reading of
// characters Shift_JIS holds: the reading in Shift_JIS, its key by the scalar
// rules, and that key back in UTF-8.
Utf8ReadingKey Expected(const std::vector<char32_t> &reading)
{
    const std::string twin = EncodeUtf8As(Utf8OfReading(reading), TextEncoding::ShiftJis).bytes;
    Utf8ReadingKey expected;
    expected.order = NormaliseReadingWith(ReadingPass::Scalar, twin, ReadingSource::AsTyped).key;
    expected.key = ShiftJisToUtf8(expected.order);
    return expected;
}

// Every character Shift_JIS holds among ASCII, the punctuation from U+2000
// and the kana from U+3000, the ones a reading is mostly written in, and a
// few beyond them: kanji, full-width letters, half-width kana.
std::vector<char32_t> HeldCharacters()
{
    std::vector<char32_t> held;
    for (const auto &[from, to] : {std::pair<char32_t, char32_t>{0x01, 0x80},
                                   {0x2000, 0x2100},
                                   {0x3000, 0x3100},
                                   {0x4E00, 0x4E10},
                                   {0xFF10, 0xFF20},
                                   {0xFF61, 0xFFA0}})
        for (char32_t c = from; c < to; ++c)
            if (ShiftJisCodeOf(c) != 0)
                held.push_back(c);
    return held;
}

std::string Shown(const std::string &bytes)
{
    std::string shown;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        static const char kHex[] = "0123456789ABCDEF";
        shown += kHex[b >> 4];
        shown += kHex[b & 0xF];
        shown += ' ';
    }
    return shown;
}

void ExpectSameKeys(const std::vector<char32_t> &reading)
{
    const std::string bytes = Utf8OfReading(reading);
    const Utf8ReadingKey made = NormaliseUtf8Reading(bytes);
    const Utf8ReadingKey expected = Expected(reading);
    ASSERT_EQ(made.key, expected.key) << Shown(bytes);
    ASSERT_EQ(made.order, expected.order) << Shown(bytes);
}

// Each pair of characters, then ー: what the first leaves remembered for
// ー, what the second does to it, and both their keys.
TEST(Utf8ReadingKeys, EveryPairOfHeldCharactersThenLongMark)
{
    const std::vector<char32_t> held = HeldCharacters();
    for (const char32_t first : held)
        for (const char32_t second : held)
            ExpectSameKeys({first, second, U'ー'});
}

TEST(Utf8ReadingKeys, LongerMixesOfHeldCharacters)
{
    const std::vector<char32_t> held = HeldCharacters();
    const std::vector<char32_t> kana = {U'ア', U'か', U'ガ', U'ッ', U'ゃ', U'ン',
                                        U'ヴ', U'ヵ', U'ー', U'‐',  U'ゝ'};
    std::mt19937 random(20261218);
    for (int n = 0; n < 50000; ++n) {
        std::vector<char32_t> reading(random() % 20);
        for (char32_t &c : reading)
            c = random() % 3 == 0 ? held[random() % held.size()] : kana[random() % kana.size()];
        ExpectSameKeys(reading);
    }
}

// Characters Shift_JIS cannot hold and bytes that are no UTF-8 stay in the
// key as they are, wherever they stand among kana.
TEST(Utf8ReadingKeys, UnheldCharactersAndInvalidBytesStayInTheKey)
{
    struct Case {
        std::string reading;
        std::string key;
        std::string order;
    };
    const Case cases[] = {
        {"あ😀ー", "ア😀ア", std::string("\x83\x41\xFF\x01\xF6\x00\x83\x41", 8)},
        {"ゔか", "ゔカ", std::string("\xFF\x00\x30\x94\x83\x4A", 6)},
        {"か\xFFー", "カ\xFFア", "\x83\x4A\xFF\xFF\xFF\xFF\x83\x41"},
        {"\xE3\x81", "\xE3\x81", "\xFF\xFF\xFF\xE3\xFF\xFF\xFF\x81"},
    };
    for (const Case &c : cases) {
        const Utf8ReadingKey made = NormaliseUtf8Reading(c.reading);
        EXPECT_EQ(made.key, c.key) << c.reading;
        EXPECT_EQ(Shown(made.order), Shown(c.order)) << c.reading;
    }
}

// Room kept from one reading to the next holds nothing of the last one.
TEST(Utf8ReadingKeys, KeptRoomIsMadeAfresh)
{
    std::string key;
    std::string order;
    for (const std::string reading : {"ながいながいよみかた", "か", "😀", "", "カー"}) {
        MakeUtf8ReadingKeys(reading, key, order);
        const Utf8ReadingKey once = NormaliseUtf8Reading(reading);
        EXPECT_EQ(key, once.key) << reading;
        EXPECT_EQ(order, once.order) << reading;
    }
    EXPECT_EQ(key, "カア");
}

} // namespace
