/*
 * Holds the programs' option declarations in one constant array and hands it out as a read-only
 * view. Callers walk the rows and use each row's kind to tell which of its fields matter: a Flag
 * row points at a bool of PageChoices, a TagPair row names two PageTag values, and File and Text
 * rows point at a path or a string. Nothing here parses, stores or changes a value. The rows'
 * order is visible to users, since the help lists them as they stand.
 */
#include "core/page/ChoiceTable.h"

namespace {

// A --help line that goes on: indented to the column the texts start at.
#define QUOLMA_HELP_GOES_ON "\n                                "

// Designated initialisers must follow the member order of ChoiceDeclaration, and a member left out
// keeps its default. So "no-reading" has the key "n", while "reading-tags", with no short name,
// has its long one. In a tag pair, settingsKeys and tags run in parallel, opening first; swapping
// just one would store each tag under the other's key. PageEncoding, ListEncoding and EntryLimit
// rows carry no member pointer, so code walking the table must handle them by kind. Defaults
// quoted in the help are plain text and don't follow a change made elsewhere.
const ChoiceDeclaration kChoices[] = {
    {.longOption = "help",
     .shortOption = "h",
     .scope = ChoiceScope::Command,
     .kind = ChoiceKind::Action,
     .help = "この説明を表示します。"},
    {.longOption = "version",
     .shortOption = "v",
     .scope = ChoiceScope::Command,
     .kind = ChoiceKind::Action,
     .help = "バージョンを表示します。"},
    {.longOption = "output",
     .shortOption = "o",
     .scope = ChoiceScope::Command,
     .kind = ChoiceKind::Action,
     .valueName = "<PAGE.html>",
     .help = "ページを書き出すファイル。省略すると標準出力に書きます。"},
    {.longOption = "no-reading",
     .shortOption = "n",
     .scope = ChoiceScope::Page,
     .kind = ChoiceKind::Flag,
     .help = "見出し語のある項目の読みを出力しません。",
     .settingsKeys = {"start/omitReadings"},
     .flag = &PageChoices::omitReadings},
    {.longOption = "reading-tags",
     .scope = ChoiceScope::Page,
     .kind = ChoiceKind::TagPair,
     .valueName = "<OPEN CLOSE>",
     .help = "読みを囲む開きタグと閉じタグ(既定 <FONT COLOR=\"red\"><B>" QUOLMA_HELP_GOES_ON "</B></FONT>)。",
     .settingsKeys = {"start/readingOpen", "start/readingClose"},
     .tags = {PageTag::ReadingOpen, PageTag::ReadingClose}},
    {.longOption = "headword-tags",
     .scope = ChoiceScope::Page,
     .kind = ChoiceKind::TagPair,
     .valueName = "<OPEN CLOSE>",
     .help = "見出し語を囲む開きタグと閉じタグ(既定 【 】)。",
     .settingsKeys = {"start/headwordOpen", "start/headwordClose"},
     .tags = {PageTag::HeadwordOpen, PageTag::HeadwordClose}},
    {.longOption = "list",
     .shortOption = "l",
     .scope = ChoiceScope::Command,
     .kind = ChoiceKind::Action,
     .help = "ページの代わりに、並べ替えた表を UTF-8" QUOLMA_HELP_GOES_ON
             "のタブ区切りで標準出力に書きます(番号、読み、見出し語、品詞、ソートキー)。"},
    {.longOption = "encoding",
     .scope = ChoiceScope::Load,
     .kind = ChoiceKind::ListEncoding,
     .valueName = "<ENCODING>",
     .help = "単語帳の文字コード: auto(既定)、shift_jis、utf-8、utf-16。"},
    {.longOption = "page-encoding",
     .scope = ChoiceScope::Page,
     .kind = ChoiceKind::PageEncoding,
     .valueName = "<ENCODING>",
     .help = "ページの文字コード: same(単語帳と同じ、既定)、shift_jis、utf-8。",
     .settingsKeys = {"start/pageEncoding"}},
    {.longOption = "max-entries",
     .scope = ChoiceScope::Load,
     .kind = ChoiceKind::EntryLimit,
     .valueName = "<N>",
     .help = "読み込む項目の上限(既定 100)。0 なら上限なく読み込みます。100" QUOLMA_HELP_GOES_ON
             "語を超える単語帳は、同じ読みの項目をファイルの順に並べます。",
     .settingsKeys = {"start/noEntryLimit"}},
    {.longOption = "index",
     .scope = ChoiceScope::Page,
     .kind = ChoiceKind::Flag,
     .help = "ページの先頭に五十音の行(ア行、カ行、…、その他)への索引を付け、各行の最初の項目の前に見出し" //
     QUOLMA_HELP_GOES_ON "を置きます。",
     .flag = &PageChoices::kanaIndex},
    {.longOption = "template",
     .scope = ChoiceScope::Page,
     .kind = ChoiceKind::File,
     .valueName = "<FILE>",
     .help = "ページのひな形にする HTML ファイル。<!--quolma:entries-->" QUOLMA_HELP_GOES_ON
             "の所に項目を入れ、<!--quolma:index-->" QUOLMA_HELP_GOES_ON "に索引、<!--quolma:count-->" //
     QUOLMA_HELP_GOES_ON
             "に語数を入れます。ひな形が文字コードを宣言していれば、ページはその文字コードで書きます。",
     .settingsKeys = {"start/pageTemplate"},
     .mayBeMissing = true,
     .file = &PageChoices::pageTemplate},
    {.longOption = "title",
     .scope = ChoiceScope::Page,
     .kind = ChoiceKind::Text,
     .valueName = "<TEXT>",
     .help = "ページの題名。HEAD の TITLE に書き、ひな形では <!--quolma:title--> の所に入れます。",
     .settingsKeys = {"start/title"},
     .mayBeMissing = true,
     .text = &PageChoices::title},
};

#undef QUOLMA_HELP_GOES_ON

} // namespace

// The span takes its length from the array, so a new row needs no count updated.
std::span<const ChoiceDeclaration> ChoiceTable()
{
    // The array has static storage, so the view and the literals its rows refer to stay valid
    // after the return.
    return kChoices;
}
