// The pipeline both programs run: the one refusal of a page that would be
// written over its word list, by every way a page can reach the list.
#include "core/pipeline/Pipeline.h"
#include "ChildProcess.h"
#include "core/FileError.h"
#include "core/pipeline/WordListJob.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

class Scratch {
  public:
    Scratch()
        : path_(fs::temp_directory_path() / ("quolma-pipeline-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(path_);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    const fs::path &path() const { return path_; }

  private:
    fs::path path_;
};

struct RefusalCase {
    const char *name;
    const char *page;         // in the scratch folder
    bool byNameBeforeLoading; // compared with the list's name, before anything is read
    bool refused;
};

void PrintTo(const RefusalCase &c, std::ostream *out)
{
    *out << c.name;
}

class RefuseWordListItselfTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefuseWordListItselfTest, RefusesOnlyThePageThatIsTheList)
{
    const RefusalCase &c = GetParam();
    const Scratch scratch;
    const fs::path list = scratch.path() / "words.txt";
    std::ofstream(list, std::ios::binary) << "*a\r\n";
    fs::create_symlink(list, scratch.path() / "link.html");
    const WordList loaded = LoadWordList(ListInput{list});
    const fs::path page = scratch.path() / c.page;
    try {
        if (c.byNameBeforeLoading)
            RefuseWordListItself(page, list);
        else
            RefuseWordListItself(page, {}, &loaded);
        EXPECT_FALSE(c.refused);
    } catch (const WordListItselfRefused &refusal) {
        EXPECT_TRUE(c.refused);
        EXPECT_EQ(refusal.file(), page);
        EXPECT_EQ(refusal.reason(), Reason::SameAsWordList);
    }
}

const RefusalCase kRefusals[] = {
    {"SameNameBeforeLoading", "words.txt", true, true},
    {"SameNameOnceLoaded", "words.txt", false, true},
    {"LinkBeforeLoading", "link.html", true, true},
    {"LinkOnceLoaded", "link.html", false, true},
    {"AnotherSpellingOnceLoaded", "./words.txt", false, true},
    {"AnotherFileBeforeLoading", "page.html", true, false},
    {"AnotherFileOnceLoaded", "page.html", false, false},
};

INSTANTIATE_TEST_SUITE_P(Pages, RefuseWordListItselfTest, testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

// A list saved over since it was read: the file it was read from still decides.
TEST(RefuseWordListItself, FollowsTheNameToTheFileItReachesNow)
{
    const Scratch scratch;
    const fs::path list = scratch.path() / "words.txt";
    std::ofstream(list, std::ios::binary) << "*a\r\n";
    const WordList loaded = LoadWordList(ListInput{list});
    fs::remove(list);
    std::ofstream(list, std::ios::binary) << "*b\r\n"; // an editor's save: a new file under the name
    EXPECT_THROW(RefuseWordListItself(list, {}, &loaded), WordListItselfRefused);
}

// Standard output appended to a file while standard input reads the list:
// once loaded, the list's identity alone decides, as it must where standard
// input has no name to compare before (Windows).
TEST(RefuseWordListItself, KnowsStandardOutputByTheIdentityOfTheListReadFromStandardInput)
{
    const Scratch scratch;
    const fs::path list = scratch.path() / "words.txt";
    const fs::path other = scratch.path() / "other.txt";
    std::ofstream(list, std::ios::binary) << "*a\r\n";
    std::ofstream(other, std::ios::binary) << "";
    for (const auto &[output, report] : {std::pair{list, "SameAsWordList"}, std::pair{other, "kept"}}) {
        EXPECT_EQ(inChild([&] {
                      ::dup2(::open(list.c_str(), O_RDONLY), 0);
                      ::dup2(::open(output.c_str(), O_WRONLY | O_APPEND), 1);
                      const WordList loaded = LoadWordList(ListInput::StandardInput());
                      RefuseWordListItself({}, {}, &loaded);
                      return std::string("kept");
                  }),
                  report)
            << output;
    }
}

// A page that is the list is refused before anything is written: by the job
// that loaded it, and by one that is given the page before the load, which
// reads nothing.
TEST(WordListJob, LeavesTheListAsItWas)
{
    const Scratch scratch;
    const fs::path list = scratch.path() / "words.txt";
    std::ofstream(list, std::ios::binary) << "*a\r\n";
    const auto listBytes = [&] {
        std::ifstream in(list, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    WordListJob loaded;
    loaded.load(ListInput{list});
    EXPECT_THROW(loaded.write(list), WordListItselfRefused);
    EXPECT_EQ(listBytes(), "*a\r\n");
    EXPECT_FALSE(loaded.page().has_value()) << "a refused page is not the list's page";

    WordListJob pageFirst;
    pageFirst.setPage(list);
    EXPECT_THROW(pageFirst.load(ListInput{list}), WordListItselfRefused);
    EXPECT_FALSE(pageFirst.list().has_value());
    EXPECT_EQ(listBytes(), "*a\r\n");
}

} // namespace
