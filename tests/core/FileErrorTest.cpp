// Real files and folders: what the user sees when a file cannot be read or
// written, and that nothing is lost when it happens.
#include "core/FileError.h"
#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"

#include "ReasonNames.h"
#include "Sjis.h"
#include "TempDir.h"
#include "core/words/ReasonText.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

// Names with Japanese characters, as UTF-8 file names.
const fs::path kJapaneseFolder = fs::path(u8"単語帳");
const fs::path kJapaneseFile = fs::path(u8"辞書データ.txt");

// GoogleTest builds a new fixture for each test, so every test starts with a folder of its own.
class FileFixture : public testing::Test {
  protected:
    TempDir dir_;
};

struct ReadFailure {
    const char *name;
    // A function rather than a path, because the rows are built when the tests are registered,
    // before any test's folder exists. It also creates whatever the case needs on disk.
    std::function<fs::path(const TempDir &)> makeInput;
    const char *reason;
};

void PrintTo(const ReadFailure &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, beside the one from FileFixture.
class ReadFailureTest : public FileFixture, public testing::WithParamInterface<ReadFailure> {};

TEST_P(ReadFailureTest, Reports)
{
    const fs::path input = GetParam().makeInput(dir_);
    try {
        ReadWordListFile(input);
        FAIL() << "the load should have failed";
    } catch (const FileError &e) {
        EXPECT_STREQ(ReasonName(e.reason()), GetParam().reason);
        // The error must carry the path just as it was given, and its text must be the displayed
        // name, a colon and the reason, as the user reads it.
        EXPECT_EQ(e.file(), input);
        EXPECT_EQ(std::string(e.what()), DisplayName(input) + ": " + ReasonText(e));
    }
}

// Built in a function because the Linux-only row needs an #ifdef, which may not stand inside a
// macro's arguments. That row reads /proc/self/mem from address 0, where nothing is mapped, so
// open succeeds and read fails.
std::vector<ReadFailure> readFailures()
{
    // On POSIX a missing file and a missing folder both fail to open with the same error, ENOENT,
    // yet the rows expect different reasons for them.
    std::vector<ReadFailure> cases{
        ReadFailure{"MissingFile", [](const TempDir &d) { return d / "missing.txt"; },
                    ReasonName(Reason::FileNotFound)},
        ReadFailure{"MissingJapaneseFile", [](const TempDir &d) { return d / kJapaneseFile; },
                    ReasonName(Reason::FileNotFound)},
        ReadFailure{"MissingFolder", [](const TempDir &d) { return d / "no folder" / "words.txt"; },
                    ReasonName(Reason::FolderNotFound)},
        ReadFailure{"FolderGiven",
                    [](const TempDir &d) {
                        fs::create_directory(d / kJapaneseFolder);
                        return d / kJapaneseFolder;
                    },
                    ReasonName(Reason::IsFolder)}};
#ifdef __linux__
    // Opens fine, then fails at the first read.
    cases.push_back({"ReadErrorAfterOpen", [](const TempDir &) { return fs::path("/proc/self/mem"); },
                     ReasonName(Reason::ReadFailed)});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, ReadFailureTest, testing::ValuesIn(readFailures()),
                         [](const testing::TestParamInfo<ReadFailure> &info) { return info.param.name; });

TEST_F(FileFixture, JapaneseNamesLoad)
{
    fs::create_directory(dir_ / kJapaneseFolder);
    const fs::path input = dir_ / kJapaneseFolder / kJapaneseFile;
    // The file holds い before あ, while the check below wants あ first: the list comes back sorted
    // by reading, not in file order.
    writeBytes(input, sj("*い\r\n*あ\r\n"));
    const WordList list = ReadWordListFile(input);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.entries()[0].reading, sj("あ"));
    EXPECT_EQ(list.source().path, input);
}

struct WriteFailure {
    const char *name;
    // Like makeInput, this runs inside the test and may create things in the folder it is given.
    std::function<fs::path(const TempDir &)> makeOutput;
    const char *reason;
};

void PrintTo(const WriteFailure &c, std::ostream *os)
{
    *os << c.name;
}

class WriteFailureTest : public testing::TestWithParam<WriteFailure> {};

TEST_P(WriteFailureTest, ReportsAndLeavesNothingBehind)
{
    TempDir dir;
    // This page is never the output. It stands beside it to show that a failed write leaves its
    // neighbours alone.
    writeBytes(dir / "existing.html", "the user's earlier page");
    const fs::path output = GetParam().makeOutput(dir);
    // Counted after makeOutput, which in the FolderGiven case adds folder.html: 2 names there, 1
    // for MissingFolder. Counted earlier, that folder would look like something left behind.
    const std::size_t entriesBefore = dir.countEntries();
    try {
        WritePage(output, WordList(), TagSettings{});
        FAIL() << "the output should have failed";
    } catch (const FileError &e) {
        EXPECT_STREQ(ReasonName(e.reason()), GetParam().reason);
    }
    EXPECT_EQ(readBytes(dir / "existing.html"), "the user's earlier page");
    // This also shows that the missing folder was not created on the way to the page.
    EXPECT_EQ(dir.countEntries(), entriesBefore) << "no file was created or left behind";
}

INSTANTIATE_TEST_SUITE_P(Files, WriteFailureTest,
                         testing::Values(WriteFailure{"MissingFolder",
                                                      [](const TempDir &d) {
                                                          return d / "no folder" / "page.html";
                                                      },
                                                      ReasonName(Reason::FolderNotFound)},
                                         WriteFailure{"FolderGiven",
                                                      [](const TempDir &d) {
                                                          fs::create_directory(d / "folder.html");
                                                          return d / "folder.html";
                                                      },
                                                      ReasonName(Reason::IsFolder)}),
                         [](const testing::TestParamInfo<WriteFailure> &info) { return info.param.name; });

TEST(WritePageFile, JapaneseNamesWrite)
{
    TempDir dir;
    fs::create_directory(dir / kJapaneseFolder);
    const fs::path output = dir / kJapaneseFolder / fs::path(u8"辞書.html");
    WritePage(output, WordList(), TagSettings{});
    // An empty list still gives a complete page, so comparing with PageHtml proves that the bytes
    // arrived under the Japanese name.
    EXPECT_EQ(readBytes(output), PageHtml(WordList(), TagSettings{}));
}

} // namespace
