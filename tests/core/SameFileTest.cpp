// The page may never be written over the word list it was made from, however
// the user spells its name: files are compared, not names or contents.
#include "core/list/WordListReader.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;

struct SameFileCase {
    const char *name;
    // The page's name for the word list dir/words.txt; nothing when this
    // system cannot make what the case needs.
    std::function<std::optional<fs::path>(const TempDir &)> pageName;
    bool same;
};

void PrintTo(const SameFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class SameFileTest : public testing::TestWithParam<SameFileCase> {};

TEST_P(SameFileTest, ComparesFilesNotNames)
{
    TempDir dir;
    writeBytes(dir / "words.txt", "*a\r\n");
    fs::create_directory(dir / "sub");
    const std::optional<fs::path> page = GetParam().pageName(dir);
    if (!page)
        GTEST_SKIP() << "this system cannot make the link the case needs";
    const WordList list = ReadWordListFile(dir / "words.txt");
    EXPECT_EQ(IsSameFile(*page, list), GetParam().same);
}

std::optional<fs::path> linked(const TempDir &d, bool hard)
{
    std::error_code ec;
    if (hard)
        fs::create_hard_link(d / "words.txt", d / "page.html", ec);
    else
        fs::create_symlink("words.txt", d / "page.html", ec);
    return ec ? std::nullopt : std::optional(d / "page.html");
}

INSTANTIATE_TEST_SUITE_P(
    Names, SameFileTest,
    testing::Values(
        SameFileCase{"SamePath", [](const TempDir &d) { return std::optional(d / "words.txt"); }, true},
        SameFileCase{"ThroughDot", [](const TempDir &d) { return std::optional(d / "." / "words.txt"); },
                     true},
        SameFileCase{"ThroughDotDot",
                     [](const TempDir &d) { return std::optional(d / "sub" / ".." / "words.txt"); }, true},
        SameFileCase{"SymbolicLink", [](const TempDir &d) { return linked(d, false); }, true},
        SameFileCase{"HardLink", [](const TempDir &d) { return linked(d, true); }, true},
        SameFileCase{"PageDoesNotExist", [](const TempDir &d) { return std::optional(d / "page.html"); },
                     false},
        SameFileCase{"DifferentFileSameBytes",
                     [](const TempDir &d) {
                         writeBytes(d / "page.html", "*a\r\n");
                         return std::optional(d / "page.html");
                     },
                     false},
        SameFileCase{"DanglingLink",
                     [](const TempDir &d) -> std::optional<fs::path> {
                         std::error_code ec;
                         fs::create_symlink("missing.html", d / "page.html", ec);
                         return ec ? std::nullopt : std::optional(d / "page.html");
                     },
                     false}),
    [](const testing::TestParamInfo<SameFileCase> &info) { return info.param.name; });

// An editor that saves by writing a new file and renaming it over the old one
// leaves the loaded list's file under no name: the name still reaches the word list.
TEST(SameFile, WordListSavedOverSinceTheLoad)
{
    TempDir dir;
    writeBytes(dir / "words.txt", "*a\r\n");
    const WordList list = ReadWordListFile(dir / "words.txt");
    writeBytes(dir / "saved.txt", "*b\r\n");
    fs::rename(dir / "saved.txt", dir / "words.txt");
    EXPECT_TRUE(IsSameFile(dir / "words.txt", list));
}

// The loaded file itself, under a new name after the load.
TEST(SameFile, WordListMovedSinceTheLoad)
{
    TempDir dir;
    writeBytes(dir / "words.txt", "*a\r\n");
    const WordList list = ReadWordListFile(dir / "words.txt");
    fs::rename(dir / "words.txt", dir / "moved.txt");
    EXPECT_TRUE(IsSameFile(dir / "moved.txt", list));
}

TEST(SameFile, ListFromMemoryReachesNoFile)
{
    TempDir dir;
    writeBytes(dir / "page.html", "");
    EXPECT_FALSE(IsSameFile(dir / "page.html", WordList()));
}

} // namespace
