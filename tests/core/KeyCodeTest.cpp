// A key's code orders as the key's bytes do: a sort that compares the codes'
// first eight bytes, then (where those are equal) the codes' sizes while one
// of them ends within the eight, and the keys themselves only after that,
// orders any keys as comparing their bytes does.
#include "core/list/KeyCode.h"

#include <gtest/gtest.h>

#include <compare>
#include <random>
#include <string>
#include <vector>

namespace {

// How the sort orders two keys by their codes; `unordered` where it must
// compare the keys themselves.
std::partial_ordering ByCode(const KeyCode &a, const KeyCode &b)
{
    if (a.prefix != b.prefix)
        return a.prefix <=> b.prefix;
    if (a.size <= 8 || b.size <= 8)
        return a.size <=> b.size;
    return std::partial_ordering::unordered;
}

std::partial_ordering ByBytes(std::string_view a, std::string_view b)
{
    const int order = a.compare(b);
    return order < 0   ? std::partial_ordering::less
           : order > 0 ? std::partial_ordering::greater
                       : std::partial_ordering::equivalent;
}

// Keys of katakana, where the code is short, among the characters and bytes
// where it is not: others below and above the katakana, bytes alone, lead
// bytes that end a key or take a zero, and any byte at all.
std::vector<std::string> Keys()
{
    const std::vector<std::string> pieces = {"\x83\x40",
                                             "\x83\x41",
                                             "\x83\x4A",
                                             "\x83\x93",
                                             "\x83\x96",
                                             "\x83\x97",
                                             "\x83\x3F",
                                             "\x83\x7F",
                                             "\x81\x5B",
                                             "\x82\xA0",
                                             "\x88\x9F",
                                             "\xE0\x40",
                                             "\xFC\xFC",
                                             "a",
                                             "z",
                                             "\xB1",
                                             "\xDF",
                                             "\xFF",
                                             "\x80",
                                             "\xA0",
                                             std::string(1, '\0'),
                                             std::string("\x83\0", 2),
                                             "\x83",
                                             "\x81",
                                             "\x84"};
    std::vector<std::string> keys = {""};
    std::mt19937 random(20261218);
    for (int n = 0; n < 1500; ++n) {
        std::string key;
        const std::size_t length = random() % 10;
        for (std::size_t k = 0; k < length; ++k)
            key += random() % 8 == 0 ? std::string(1, static_cast<char>(random() % 256))
                                     : pieces[random() % pieces.size()];
        keys.push_back(key);
        // Its neighbours: the same key cut short, and with one more katakana.
        keys.push_back(key.substr(0, key.size() / 2));
        keys.push_back(key + "\x83\x40");
    }
    return keys;
}

TEST(KeyCode, OrdersAsTheKeysBytes)
{
    const std::vector<std::string> keys = Keys();
    std::vector<KeyCode> codes;
    for (const std::string &key : keys)
        codes.push_back(KeyCodeOf(key));
    for (std::size_t a = 0; a < keys.size(); ++a)
        for (std::size_t b = 0; b < keys.size(); ++b) {
            const std::partial_ordering byCode = ByCode(codes[a], codes[b]);
            if (byCode != std::partial_ordering::unordered) {
                ASSERT_EQ(byCode, ByBytes(keys[a], keys[b]))
                    << testing::PrintToString(keys[a]) << " against " << testing::PrintToString(keys[b]);
            }
        }
}

// Eight katakana fit the first eight bytes; a ninth, or one other character
// among them, takes the code past them.
TEST(KeyCode, EightKatakanaFitTheFirstEightBytes)
{
    const std::string eight = "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4A\x83\x4C\x83\x4E";
    EXPECT_EQ(KeyCodeOf(eight).size, 8u);
    EXPECT_EQ(KeyCodeOf(eight + "\x83\x50").size, 9u);
    EXPECT_EQ(KeyCodeOf("a" + eight.substr(2)).size, 10u);
    EXPECT_EQ(KeyCodeOf("").size, 0u);
    EXPECT_EQ(KeyCodeOf("").prefix, 0u);
}

} // namespace
