// The word list in examples/ and the page beside it must never drift apart.
#include "core/list/WordListReader.h"
#include "core/page/PageWriter.h"

#include "TempDir.h"

#include <gtest/gtest.h>

TEST(Example, PageBesideTheWordListIsWhatTheProgramWrites)
{
    const std::filesystem::path examples = QUOLMA_EXAMPLES_DIR;
    TempDir dir;
    const WordList list = ReadWordListFile(examples / "wordlist.txt");
    WritePage(dir / "page.html", list, TagSettings{});
    EXPECT_TRUE(list.notices().empty());
    EXPECT_EQ(list.size(), 13u);
    EXPECT_EQ(readBytes(dir / "page.html"), readBytes(examples / "wordlist.html"))
        << "examples/wordlist.html is out of date: regenerate it from examples/wordlist.txt";
}
