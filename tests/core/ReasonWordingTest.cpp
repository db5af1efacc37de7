#include "ReasonNames.h"
#include "core/FileError.h"
#include "core/words/ReasonText.h"
#include "core/words/Wording.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

namespace {
// A detail for every reason that names one, so that no mark is left unfilled.
const ReasonDetail kDetail{.charset = "EUC-JP", .encoding = "Shift_JIS", .character = U'\u2713'};

const std::filesystem::path kFile = u8"/tmp/辞書/words.txt";
} // namespace

TEST(ReasonList, HoldsEveryReasonOnceInOrder)
{
    for (std::size_t i = 0; i < kAllReasons.size(); ++i)
        EXPECT_EQ(kAllReasons[i], static_cast<Reason>(i));
    // A reason added after the last one would have no name and no place in the list.
    EXPECT_STREQ(ReasonName(static_cast<Reason>(kAllReasons.size())), "?");
}

TEST(ReasonList, EachReasonHasWordsOfItsOwn)
{
    std::set<std::string> seen;
    for (Reason reason : kAllReasons) {
        const std::string text = ReasonText(reason, kDetail);
        EXPECT_FALSE(text.empty()) << ReasonName(reason);
        EXPECT_EQ(text.find('{'), std::string::npos) << ReasonName(reason) << ": " << text;
        EXPECT_TRUE(seen.insert(text).second) << ReasonName(reason) << " says what another says: " << text;
    }
}

class ReasonWording : public testing::TestWithParam<Reason> {};

// Each way of showing a failure names the reason and the file in its own
// order, so the three differ; without a file each is the reason alone.
TEST_P(ReasonWording, EveryWayOfShowingItHasItsWords)
{
    const Reason reason = GetParam();
    const FileError failure(reason, kFile, {}, kDetail);
    const std::string text = ReasonText(failure);
    const std::string path = DisplayName(kFile);
    EXPECT_EQ(BoxText(failure), text + "\n" + path);
    EXPECT_EQ(StatusText(failure), text + ": words.txt");
    EXPECT_EQ(CommandLineText(failure), path + ": " + text);
    EXPECT_EQ(std::string(failure.what()), CommandLineText(failure));
    EXPECT_NE(BoxText(failure), StatusText(failure));
    EXPECT_NE(StatusText(failure), CommandLineText(failure));
    EXPECT_NE(BoxText(failure), CommandLineText(failure));

    const FileError withoutFile(reason, {}, {}, kDetail);
    EXPECT_EQ(BoxText(withoutFile), text);
    EXPECT_EQ(StatusText(withoutFile), text);
    EXPECT_EQ(CommandLineText(withoutFile), text);
}

INSTANTIATE_TEST_SUITE_P(AllReasons, ReasonWording, testing::ValuesIn(kAllReasons),
                         [](const testing::TestParamInfo<Reason> &info) { return ReasonName(info.param); });

struct FilledWords {
    const char *name;
    Reason reason;
    ReasonDetail detail;
    const char *text;
};

void PrintTo(const FilledWords &c, std::ostream *out)
{
    *out << c.name;
}

class ReasonDetailWording : public testing::TestWithParam<FilledWords> {};

TEST_P(ReasonDetailWording, FillsInWhatTheFailureNames)
{
    EXPECT_EQ(ReasonText(GetParam().reason, GetParam().detail), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ReasonDetailWording,
    testing::Values(
        FilledWords{"HalfWidthFileNotFound", Reason::FileNotFound, {}, "ﾌｧｲﾙが見つかりません"},
        FilledWords{"CharsetDiffers",
                    Reason::TemplateCharsetDiffers,
                    {.charset = "Shift_JIS", .encoding = "UTF-8", .character = 0},
                    "ひな形の文字コード（Shift_JIS）が出力の文字コード（UTF-"
                    "8）と違います。どちらかに合わせてください"},
        FilledWords{"CharsetUnknown",
                    Reason::TemplateCharsetUnknown,
                    {.charset = "EUC-JP", .encoding = "", .character = 0},
                    "ひな形の文字コード（EUC-JP）では出力できません。Shift_JIS か UTF-8 にしてください"},
        FilledWords{"CharacterUnwritable",
                    Reason::TemplateCharacterUnwritable,
                    {.charset = "", .encoding = "Shift_JIS", .character = U'\u2713'},
                    "ひな形に Shift_JIS で書けない文字「\u2713」(U+2713) があります"},
        // A declared name is the template's own text: what looks like a mark in it stays as written.
        FilledWords{"MarkInADeclaredName",
                    Reason::TemplateCharsetUnknown,
                    {.charset = "{encoding}", .encoding = "UTF-8", .character = 0},
                    "ひな形の文字コード（{encoding}）では出力できません。Shift_JIS か UTF-8 にしてください"}),
    [](const testing::TestParamInfo<FilledWords> &info) { return std::string(info.param.name); });
