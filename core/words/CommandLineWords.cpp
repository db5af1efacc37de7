#include "core/words/CommandLineWords.h"

namespace {
// The help as the command has always printed it, wrapped at 80 columns.
constexpr std::string_view kHelp =
    "使い方: {program} [オプション] WORDLIST\n"
    "単語帳(Shift_JIS、UTF-8、UTF-16)を読みの五十音順に並べ替え、HTML辞書ページを書き出します。\n"
    "\n"
    "オプション:\n"
    "  -h, --help                    この説明を表示します。\n"
    "  -v, --version                 バージョンを表示します。\n"
    "  -o, --output <PAGE.html>      ページを書き出すファイル。省略すると標準出力に書きます。\n"
    "  -n, --no-reading              見出し語のある項目の読みを出力しません。\n"
    "  --reading-tags <OPEN CLOSE>   読みを囲む開きタグと閉じタグ(既定 <FONT COLOR=\"red\"><B>\n"
    "                                </B></FONT>)。\n"
    "  --headword-tags <OPEN CLOSE>  見出し語を囲む開きタグと閉じタグ(既定 【 】)。\n"
    "  -l, --list                    ページの代わりに、並べ替えた表を UTF-8\n"
    "                                "
    "のタブ区切りで標準出力に書きます(番号、読み、見出し語、品詞、ソートキー)。\n"
    "  --encoding <ENCODING>         単語帳の文字コード: auto(既定)、shift_jis、utf-8、utf-16。\n"
    "  --page-encoding <ENCODING>    ページの文字コード: same(単語帳と同じ、既定)、shift_jis、utf-8。\n"
    "  --max-entries <N>             読み込む項目の上限(既定 100)。0 なら上限なく読み込みます。100\n"
    "                                語を超える単語帳は、同じ読みの項目をファイルの順に並べます。\n"
    "  --index                       "
    "ページの先頭に五十音の行(ア行、カ行、…、その他)への索引を付け、各行の最初の項目の前に見出し\n"
    "                                を置きます。\n"
    "  --template <FILE>             ページのひな形にする HTML ファイル。<!--quolma:entries-->\n"
    "                                の所に項目を入れ、<!--quolma:index-->\n"
    "                                に索引、<!--quolma:count-->\n"
    "                                "
    "に語数を入れます。ひな形が文字コードを宣言していれば、ページはその文字コードで書きます。\n"
    "\n"
    "引数:\n"
    "  WORDLIST                      単語帳のファイル(Shift_JIS、UTF-8、UTF-16)。-\n"
    "                                なら標準入力から読みます。\n";
} // namespace

std::string CommandHelpText(std::string_view program)
{
    std::string text(kHelp);
    const std::string_view mark = "{program}";
    text.replace(text.find(mark), mark.size(), program);
    return text;
}

std::string UsageHintText()
{
    return "使い方は " + std::string(kCommandName) + " --help で表示されます。";
}

std::string UnknownOptionsText(const std::string *names, std::size_t count)
{
    if (count == 1)
        return "'" + names[0] + "' は未知のオプションです。";
    std::string joined;
    for (std::size_t i = 0; i < count; ++i)
        joined += (i == 0 ? "" : ", ") + names[i];
    return "未知のオプション: " + joined + ".";
}

std::string MissingValueText(std::string_view argument)
{
    return "'" + std::string(argument) + "' の後の値が欠けています。";
}

std::string UnexpectedValueText(std::string_view argument)
{
    return "'" + std::string(argument) + "' の後が予期せぬ値です。";
}

std::string NoWordListText()
{
    return "単語帳のファイルを指定してください。";
}

std::string OneWordListOnlyText(std::string_view others)
{
    return "単語帳のファイルは一つだけ指定してください: " + std::string(others);
}

std::string EmptyPageNameText()
{
    return "出力するファイルの名前が空です。";
}

std::string EmptyTemplateNameText()
{
    return "ひな形のファイルの名前が空です。";
}

std::string ListWithPageText()
{
    return "--list は表を標準出力に書くため、--output とは一緒に使えません。";
}

std::string UnknownListEncodingText(std::string_view name)
{
    return "--encoding に使える文字コードは auto、shift_jis、utf-8、utf-16 です: " + std::string(name);
}

std::string UnknownPageEncodingText(std::string_view name)
{
    return "--page-encoding に使える文字コードは same、shift_jis、utf-8 です: " + std::string(name);
}

std::string BadEntryLimitText(std::string_view value)
{
    return "--max-entries には 0 以上の整数を指定してください(0 は上限なし): " + std::string(value);
}

std::string TagPairText(std::string_view option)
{
    return "--" + std::string(option) + " には開きタグと閉じタグを一つずつ、続けて指定してください。";
}
