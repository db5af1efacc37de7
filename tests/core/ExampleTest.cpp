// The word list in examples/ and the page beside it must never drift apart.
#include "core/Jisho.h"
#include "core/JishoHtml.h"
#include "core/JishoReader.h"

#include "TempDir.h"

#include <gtest/gtest.h>

class Example : public testing::Test {
  protected:
    void TearDown() override
    {
        ClearJisho();
        JishoCount = 0;
    }
};

TEST_F(Example, PageBesideTheWordListIsWhatTheProgramWrites)
{
    const std::filesystem::path examples = QUOLMA_EXAMPLES_DIR;
    TempDir dir;
    int messages = 0;
    ReadJishoFile(examples / "wordlist.txt", [&](const std::string &) { ++messages; });
    SortJisho();
    WriteJishoHtml(dir / "page.html", TagSettings{});
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(JishoCount, 13);
    EXPECT_EQ(readBytes(dir / "page.html"), readBytes(examples / "wordlist.html"))
        << "examples/wordlist.html is out of date: regenerate it from examples/wordlist.txt";
}
