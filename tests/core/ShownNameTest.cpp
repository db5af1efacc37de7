// File names in messages: any bytes can be shown, and two different names
// never look the same.
#include "core/files/ShownName.h"
#include "core/FileError.h"

#include <gtest/gtest.h>

namespace {

struct ShownCase {
    const char *name;
    std::string bytes;
    std::string shown;
};

// GoogleTest finds this by argument-dependent lookup and names the case in a failure, where it
// would otherwise dump the object's raw bytes.
void PrintTo(const ShownCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShownNameTest : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownNameTest, EscapesEveryByteThatIsNotUtf8)
{
    EXPECT_EQ(EscapeInvalidUtf8(GetParam().bytes), GetParam().shown);
#ifndef _WIN32
    // A POSIX path keeps the bytes it is given. Windows would convert them to wide characters
    // first, so the invalid ones could not arrive unchanged.
    EXPECT_EQ(DisplayName(std::filesystem::path(GetParam().bytes)), GetParam().shown);
#endif
}

// F4 90 80 80 would decode to U+110000, one past the last code point, so all four bytes are
// escaped. "b" stands in a literal of its own because a hex escape takes every hex digit after it:
// "\xAFb" would be one escape.
INSTANTIATE_TEST_SUITE_P(
    Names, ShownNameTest,
    testing::Values(ShownCase{"JapaneseAsItIs", "\xE8\xBE\x9E\xE6\x9B\xB8.html",
                              "\xE8\xBE\x9E\xE6\x9B\xB8.html"},
                    ShownCase{"ReplacementCharacterAsItIs", "\xEF\xBF\xBD.html", "\xEF\xBF\xBD.html"},
                    ShownCase{"Latin1Byte", "\xE9.html", "\\xE9.html"},
                    ShownCase{"ShiftJisName", "\x82\xA0.txt", "\\x82\\xA0.txt"},
                    ShownCase{"OverlongSlash",
                              "a\xC0\xAF"
                              "b",
                              "a\\xC0\\xAFb"},
                    ShownCase{"EncodedSurrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                    ShownCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                    ShownCase{"CutShortAtTheEnd", "a\xE8\xBE", "a\\xE8\\xBE"},
                    ShownCase{"FourByteCharacter", "\xF0\x9F\x93\x96", "\xF0\x9F\x93\x96"}),
    [](const testing::TestParamInfo<ShownCase> &info) { return info.param.name; });

} // namespace
