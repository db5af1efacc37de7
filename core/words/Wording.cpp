/*
 * Builds the user's messages as UTF-8 strings, with no state kept between calls. The refusals of
 * unwritable characters share one sentence and differ only in the place named, while the failure
 * texts join a reason and a file name in different orders.
 */
#include "core/words/Wording.h"

#include "core/FileError.h"
#include "core/encoding/TextCrossing.h"
#include "core/list/WordList.h"
#include "core/words/ReasonText.h"

std::string_view TagName(PageTag tag)
{
    switch (tag) {
    case PageTag::ReadingOpen:
        return "読みのタグ";
    case PageTag::ReadingClose:
        return "読みの閉じタグ";
    case PageTag::HeadwordOpen:
        return "見出し語のタグ";
    case PageTag::HeadwordClose:
        // Leaves for the return below, so a value outside the enum also gets a name.
        break;
    }
    return "見出し語の閉じタグ";
}

namespace {
std::string CannotWrite(std::string_view where, char32_t character)
{
    // The sentence says no HTML file was output, so it holds only where the page was not written.
    return std::string(where) + "に Shift_JIS で書けない文字「" + Utf8Of(character) + "」(" +
           CodePointName(character) + ") があります。\nHTMLファイルは出力しませんでした。";
}
} // namespace

std::string UnwritableTagText(PageTag tag, char32_t character)
{
    return CannotWrite(TagName(tag), character);
}

std::string UnwritableTitleText(char32_t character)
{
    return CannotWrite("題名", character);
}

std::string UnwritableCharacterText(char32_t character)
{
    return CannotWrite("単語帳", character);
}

std::string BoxText(const FileError &failure)
{
    if (failure.file().empty())
        return ReasonText(failure);
    return ReasonText(failure) + '\n' + DisplayName(failure.file());
}

std::string StatusFileName(const FileError &failure)
{
    const std::filesystem::path name = failure.file().filename();
    // A path that ends in a separator, such as "lists/", has an empty last part, so the whole path
    // is shown.
    return DisplayName(name.empty() ? failure.file() : name);
}

std::string StatusText(const FileError &failure)
{
    if (failure.file().empty())
        return ReasonText(failure);
    return ReasonText(failure) + ": " + StatusFileName(failure);
}

std::string CommandLineText(const FileError &failure)
{
    if (failure.file().empty())
        return ReasonText(failure);
    return DisplayName(failure.file()) + ": " + ReasonText(failure);
}

std::string NoticeText(LoadNotice notice)
{
    switch (notice) {
    case LoadNotice::TooManyEntries:
        break;
    }
    // The 100 is literal text and does not follow kMaxEntries.
    return "ごめんなさい、このバージョンは100語までしか読み込めないの。";
}

std::string NoticeCommandLineText(LoadNotice notice, const std::string &listName, std::size_t maxEntries)
{
    // A limit of 3 is named as "--max-entries 3"; one equal to kMaxEntries gets the default words,
    // even if the user typed it.
    if (notice == LoadNotice::TooManyEntries && maxEntries != kMaxEntries)
        return listName + ": --max-entries " + std::to_string(maxEntries) + " の語数で読み込みをやめました。";
    return listName + ": " + NoticeText(notice);
}
