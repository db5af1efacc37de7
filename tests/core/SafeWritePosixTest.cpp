// Page names that lead elsewhere or run long: links are written through and
// stay links, loops are refused, and any valid name can be written.
#include "core/FileError.h"
#include "core/page/PageWriter.h"

#include "LoadedWords.h"
#include "ReasonNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own with a word list in it. The list counts as an entry of the
// folder, so a folder with one finished page holds two.
class PageNameTest : public testing::Test {
  protected:
    // The expected bytes, built in memory from the same words and default settings that the tests
    // pass to WritePage, so the file can be compared whole.
    std::string newPage() const { return PageHtml(words_, TagSettings{}); }

    // Must stay declared before words_: members are initialised in this order, and loadWords needs
    // the folder to exist.
    TempDir dir_;
    WordList words_ = loadWords(dir_, 3);
};

// One name to write to and what must come of it. In the cases below either reason or writtenAs is
// set, not both: a refused write has no place to land.
struct LinkCase {
    const char *name;
    // A function and not a path, because the links can be made only once the fixture's folder
    // exists, which is when the test runs.
    std::function<fs::path(const TempDir &)> makeName; // the name the user gives
    const char *reason;                                // nullptr: the page is written
    const char *writtenAs;                             // where the page lands, beside the word list
    std::vector<const char *> links;                   // names that must stay links
};

void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinkTest : public PageNameTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkTest, WritesWhereTheLinkLeadsAndKeepsIt)
{
    const LinkCase &c = GetParam();
    const fs::path name = c.makeName(dir_);
    // Counted after makeName, so the links and files of the case itself are already in the number.
    const std::size_t before = dir_.countEntries();
    try {
        WritePage(name, words_, TagSettings{});
        // Reached only when WritePage did not throw, so a case that expects a reason fails here.
        EXPECT_EQ(c.reason, nullptr) << "the page was written";
    } catch (const FileError &e) {
        // STREQ compares the characters, not the pointers. A null reason is swapped for a text
        // that no Reason has, so an unexpected error fails with its name in the report.
        EXPECT_STREQ(ReasonName(e.reason()), c.reason ? c.reason : "(no error)");
        // The error carries the name the user gave, not the place a link leads to.
        EXPECT_EQ(e.file(), name);
    }
    // is_symlink looks at the name itself without following it, so a new file renamed over the
    // link would fail here even though its bytes were right.
    for (const char *link : c.links)
        EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link << " stays a link";
    if (c.writtenAs) {
        EXPECT_EQ(readBytes(dir_ / c.writtenAs), newPage());
        // symlink_status does not follow links either: the landing place must be a real file and
        // not one more link.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / c.writtenAs)));
    } else {
        EXPECT_EQ(dir_.countEntries(), before) << "nothing was created";
    }
}

// The last argument names each test after its case, so a failure reads as Links/LinkTest and so on
// with, for example, Loop at its end.
INSTANTIATE_TEST_SUITE_P(Links, LinkTest,
                         testing::Values(LinkCase{"ChainToFile",
                                                  [](const TempDir &d) {
                                                      // link.html leads to middle.html, which leads to
                                                      // real.html. Stopping after one step would replace
                                                      // middle.html, which has to stay a link.
                                                      writeBytes(d / "real.html", "old");
                                                      fs::create_symlink("real.html", d / "middle.html");
                                                      fs::create_symlink("middle.html", d / "link.html");
                                                      return d / "link.html";
                                                  },
                                                  nullptr,
                                                  "real.html",
                                                  {"link.html", "middle.html"}},
                                         LinkCase{"Dangling",
                                                  [](const TempDir &d) {
                                                      // The target does not exist yet. Creating such a
                                                      // link is allowed, and writing through it must
                                                      // create new.html.
                                                      fs::create_symlink("new.html", d / "link.html");
                                                      return d / "link.html";
                                                  },
                                                  nullptr,
                                                  "new.html",
                                                  {"link.html"}},
                                         LinkCase{"DanglingIntoFolder",
                                                  [](const TempDir &d) {
                                                      // The folder is there but the file is not, so the
                                                      // new page belongs in pages and not beside the link.
                                                      fs::create_directory(d / "pages");
                                                      fs::create_symlink("pages/new.html", d / "link.html");
                                                      return d / "link.html";
                                                  },
                                                  nullptr,
                                                  "pages/new.html",
                                                  {"link.html"}},
                                         LinkCase{"DanglingAbsolute",
                                                  [](const TempDir &d) {
                                                      // An absolute target stands by itself and must not
                                                      // be joined to the link's folder.
                                                      fs::create_symlink(d / "new.html", d / "link.html");
                                                      return d / "link.html";
                                                  },
                                                  nullptr,
                                                  "new.html",
                                                  {"link.html"}},
                                         LinkCase{"DanglingFromAnotherFolder",
                                                  [](const TempDir &d) {
                                                      fs::create_directory(d / "links");
                                                      // A relative target is read from the folder that
                                                      // holds the link: ../new.html seen from links is
                                                      // new.html beside the word list. Read from the
                                                      // working directory it would lead elsewhere.
                                                      fs::create_symlink("../new.html",
                                                                         d / "links" / "link.html");
                                                      return d / "links" / "link.html";
                                                  },
                                                  nullptr,
                                                  "new.html",
                                                  {"links/link.html"}},
                                         LinkCase{"DanglingIntoMissingFolder",
                                                  [](const TempDir &d) {
                                                      // Here the target's folder is missing as well. The
                                                      // write is refused and the folder is not made on the
                                                      // user's behalf, which the entry count checks.
                                                      fs::create_symlink("missing/new.html", d / "link.html");
                                                      return d / "link.html";
                                                  },
                                                  ReasonName(Reason::FolderNotFound),
                                                  nullptr,
                                                  {"link.html"}},
                                         LinkCase{"Loop",
                                                  [](const TempDir &d) {
                                                      // a.html leads to b.html and back again, so
                                                      // following them has no end. The first link can be
                                                      // made before b.html exists because the target is
                                                      // not looked up at creation.
                                                      fs::create_symlink("b.html", d / "a.html");
                                                      fs::create_symlink("a.html", d / "b.html");
                                                      return d / "a.html";
                                                  },
                                                  ReasonName(Reason::LinkLoop),
                                                  nullptr,
                                                  {"a.html", "b.html"}},
                                         LinkCase{"LinkToItself",
                                                  [](const TempDir &d) {
                                                      fs::create_symlink("a.html", d / "a.html");
                                                      return d / "a.html";
                                                  },
                                                  ReasonName(Reason::LinkLoop),
                                                  nullptr,
                                                  {"a.html"}},
                                         LinkCase{"LoopInTheFolder",
                                                  [](const TempDir &d) {
                                                      // The loop is in the folder part of the name. It
                                                      // must be reported as a loop, not as a missing
                                                      // folder, although page.html itself was never a
                                                      // link.
                                                      fs::create_symlink("pages", d / "pages");
                                                      return d / "pages" / "page.html";
                                                  },
                                                  ReasonName(Reason::LinkLoop),
                                                  nullptr,
                                                  {"pages"}}),
                         [](const testing::TestParamInfo<LinkCase> &info) { return info.param.name; });

// 3 bytes of UTF-8 for each kanji.
std::string kanji(int count)
{
    std::string name;
    for (int k = 0; k < count; ++k)
        name += "\xE8\xBE\x9E"; // 辞
    return name;
}

// A page name given as UTF-8 bytes, with a flag for whether a page of that name is there before
// the write.
struct LongNameCase {
    const char *name;
    std::string fileName;
    bool earlierPage;
};

void PrintTo(const LongNameCase &c, std::ostream *os)
{
    *os << c.name;
}

class LongNameTest : public PageNameTest, public testing::WithParamInterface<LongNameCase> {};

// Any name the file system takes for the page can be written: the work is
// done under names that never grow with the page's.
TEST_P(LongNameTest, IsWritten)
{
    const LongNameCase &c = GetParam();
    // Going through u8string tells the path that the bytes are UTF-8, so the length in bytes
    // worked out for the case is the length the file system sees.
    const fs::path page = dir_ / fs::path(std::u8string(c.fileName.begin(), c.fileName.end()));
    // With an earlier page the write has to replace a file, without one it has to create it; the
    // two can use different working names.
    if (c.earlierPage)
        writeBytes(page, "old");
    WritePage(page, words_, TagSettings{});
    EXPECT_EQ(readBytes(page), newPage());
    // Two in either case, since a replaced page adds no entry. A leftover working file would make
    // it three.
    EXPECT_EQ(dir_.countEntries(), 2u) << "the word list and the page, nothing else";
}

// The lengths are exact: 81 kanji are 243 bytes and "ab.html" adds 7, giving 250; 82 kanji are 246
// and "abcd.html" adds 9, giving 255, the longest name common Linux file systems take. A working
// name made by adding even one character to the last would be too long.
INSTANTIATE_TEST_SUITE_P(Names, LongNameTest,
                         testing::Values(LongNameCase{"NewPageOf250Bytes", kanji(81) + "ab.html", false},
                                         LongNameCase{"ReplacedPageOf250Bytes", kanji(81) + "ab.html", true},
                                         LongNameCase{"ReplacedPageOf255Bytes", kanji(82) + "abcd.html",
                                                      true}),
                         [](const testing::TestParamInfo<LongNameCase> &info) { return info.param.name; });

} // namespace
