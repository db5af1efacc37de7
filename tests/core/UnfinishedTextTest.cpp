// Telling a UTF-8 word list caught part-way through a save from a finished one.
#include "core/list/UnfinishedText.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Case {
    const char *name;
    std::string bytes;
    bool unfinished;
};

const std::string kAi = "\xE6\x84\x9B"; // 愛 in UTF-8
const std::string kLine = "*\xE3\x81\x82\xE3\x81\x84#" + kAi + "\r\n";

class UnfinishedTextTest : public testing::TestWithParam<Case> {};

TEST_P(UnfinishedTextTest, Tells)
{
    EXPECT_EQ(EndsInsideUtf8Character(GetParam().bytes), GetParam().unfinished);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, UnfinishedTextTest,
    testing::Values(Case{"Whole", kLine + "*" + kAi, false},
                    Case{"CutAfterOneByte", kLine + "*" + kAi.substr(0, 1), true},
                    Case{"CutAfterTwoBytes", kLine + "*" + kAi.substr(0, 2), true},
                    Case{"FirstCharacterCut", kAi.substr(0, 2), true},
                    Case{"FourByteCharacterCut", kLine + "\xF0\x9F\x98", true},
                    // Latin text with a two-byte character cut short says nothing of Japanese.
                    Case{"OnlyTwoByteCharacters", "*caf\xC3", false},
                    Case{"TwoByteCutAfterJapanese", kLine + "caf\xC3", true}, Case{"Empty", "", false},
                    Case{"Ascii", "*ai#love\r\n", false},
                    // Shift_JIS ending in a lead byte: no UTF-8 before it.
                    Case{"ShiftJisCut", "*\x82\xA0\x82\xA2#\x88\xA4\r\n*\x88", false},
                    Case{"ShiftJisThenUtf8Lead", "*\x88\xA4\r\n\xE6\x84", false}),
    [](const testing::TestParamInfo<Case> &info) { return info.param.name; });
} // namespace
