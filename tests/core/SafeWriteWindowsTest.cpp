// The writer on Windows' own rules: a page another program holds open is
// written in place under a lock, one it holds locked is left alone, and
// Japanese names open and write. Runs as a Windows program under Wine.
#include "core/FileError.h"
#include "core/files/FileIdentity.h"
#include "core/files/SafeFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string_view>

#include <windows.h>

namespace {

namespace fs = std::filesystem;

void Write(const fs::path &file, std::string_view bytes)
{
    WriteFileSafely(file, std::span(&bytes, 1));
}

// The page held open by another program, as an editor or a browser holds it:
// reading, letting others read and write, but not delete or rename it.
class HeldOpen {
  public:
    explicit HeldOpen(const fs::path &file)
        : handle_(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldOpen() { ::CloseHandle(handle_); }
    HeldOpen(const HeldOpen &) = delete;
    HeldOpen &operator=(const HeldOpen &) = delete;

    HANDLE get() const { return handle_; }
    bool lock()
    {
        OVERLAPPED whole{};
        return ::LockFileEx(handle_, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
    }

  private:
    HANDLE handle_;
};

TEST(SafeWriteWindows, PageHeldOpenIsWrittenInPlaceAndCut)
{
    TempDir dir;
    const fs::path page = dir / "page.html";
    writeBytes(page, std::string(1000, 'o'));
    const FileIdentity before = IdentityOf(page);
    HeldOpen other(page);
    ASSERT_NE(other.get(), INVALID_HANDLE_VALUE);
    Write(page, "new page");
    EXPECT_EQ(readBytes(page), "new page");
    EXPECT_EQ(IdentityOf(page), before) << "the other program's file is the page still";
    EXPECT_EQ(dir.countEntries(), 1u) << "no temporary file stays behind";
}

TEST(SafeWriteWindows, PageLockedByAnotherProgramIsLeftWholeAndNamed)
{
    TempDir dir;
    const fs::path page = dir / "page.html";
    writeBytes(page, "old page");
    HeldOpen other(page);
    ASSERT_TRUE(other.lock());
    try {
        Write(page, "new page");
        FAIL() << "a locked page was written";
    } catch (const FileError &error) {
        EXPECT_EQ(error.reason(), Reason::FileInUse);
        EXPECT_EQ(error.file(), page);
    }
    EXPECT_EQ(readBytes(page), "old page");
}

TEST(SafeWriteWindows, JapaneseNamesOpenAndWrite)
{
    TempDir dir;
    const fs::path folder = dir / u8"単語帳フォルダ";
    fs::create_directory(folder);
    const fs::path page = folder / u8"辞書ページ①.html";
    Write(page, "first");
    Write(page, "second");
    EXPECT_EQ(readBytes(page), "second");
}

TEST(FileIdentityWindows, HardLinksAreOneFileAndCopiesAreNot)
{
    TempDir dir;
    writeBytes(dir / "words.txt", "*a\r\n");
    fs::create_hard_link(dir / "words.txt", dir / "linked.txt");
    fs::copy_file(dir / "words.txt", dir / "copy.txt");
    const FileIdentity words = IdentityOf(dir / "words.txt");
    ASSERT_TRUE(words.known);
    EXPECT_EQ(IdentityOf(dir / "linked.txt"), words);
    EXPECT_NE(IdentityOf(dir / "copy.txt"), words);
    EXPECT_FALSE(IdentityOf(dir / "missing.txt").known);
}

} // namespace
