// The one Shift_JIS conversion every layer and every system uses.
#include "core/encoding/ShiftJisCodes.h"
#include "core/encoding/ShiftJisTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

namespace {

// Every character the table holds is read back from the code it is written as.
TEST(ShiftJisCodes, EveryCharacterReadsBackFromItsCode)
{
    for (const ShiftJisCode &entry : std::span(kShiftJisCodes, kShiftJisCodeCount)) {
        ASSERT_EQ(ShiftJisCodeOf(entry.character), entry.code)
            << std::hex << static_cast<unsigned>(entry.character);
        ASSERT_EQ(static_cast<std::uint32_t>(ShiftJisCharacterOf(entry.code)), entry.character)
            << std::hex << entry.code;
    }
}

struct CodeCase {
    const char *name;
    unsigned code;
    char32_t readAs;      // 0: no character
    unsigned writtenWith; // the code the character read is written with
};

class ShiftJisCodeCases : public testing::TestWithParam<CodeCase> {};

TEST_P(ShiftJisCodeCases, ReadsAndWritesBack)
{
    const CodeCase &c = GetParam();
    EXPECT_EQ(static_cast<std::uint32_t>(ShiftJisCharacterOf(c.code)), static_cast<std::uint32_t>(c.readAs));
    if (c.readAs != 0) {
        EXPECT_EQ(ShiftJisCodeOf(c.readAs), c.writtenWith);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, ShiftJisCodeCases,
                         testing::Values(CodeCase{"AsciiIsItself", 0x7F, 0x7F, 0x7F},
                                         CodeCase{"HalfWidthKatakana", 0xB1, U'ｱ', 0xB1},
                                         // The NEC row and the IBM rows hold some characters twice: any of
                                         // their codes reads, and the one Windows writes is written.
                                         CodeCase{"IbmRowOfAnNecCharacter", 0x8790, U'≒', 0x81E0},
                                         CodeCase{"NecSelectedIbmRow", 0xED40, U'纊', 0xFA5C},
                                         CodeCase{"WindowsSideOfTheWaveDash", 0x8160, U'～', 0x8160},
                                         CodeCase{"UnassignedPair", 0x8540, 0, 0},
                                         CodeCase{"ByteThatIsNoCharacter", 0x80, 0, 0},
                                         CodeCase{"ByteAboveTheLeadBytes", 0xFD, 0, 0}),
                         [](const testing::TestParamInfo<CodeCase> &info) {
                             return std::string(info.param.name);
                         });

// Input methods on Linux and macOS type the JIS X 0208 side; it is written
// with the code of its Windows twin.
TEST(ShiftJisCodes, JisSideIsWrittenWithTheWindowsCode)
{
    EXPECT_EQ(ShiftJisCodeOf(U'〜'), 0x8160u);
    EXPECT_EQ(ShiftJisCodeOf(U'−'), 0x817Cu);
    EXPECT_EQ(ShiftJisCodeOf(U'é'), 0u);
    EXPECT_EQ(ShiftJisCodeOf(U'𠮷'), 0u);
}

} // namespace
