/*
 * Builds the Japanese sentences the command line answers with: the help, the hint that points to
 * it, and the refusals of a bad command line. The help's option list is drawn from ChoiceTable, in
 * that table's order, so an option added there shows up without a change here. The refusals join
 * fixed words with the text they are given and share no state, so they can be called in any order.
 */
#include "core/words/CommandLineWords.h"

#include "core/page/ChoiceTable.h"

#include <algorithm>

namespace {
// The column the options' texts start at, after two spaces and the spelling.
constexpr std::size_t kHelpColumn = 30;

// "-n, --no-reading", "--reading-tags <OPEN CLOSE>".
std::string Spelling(const ChoiceDeclaration &choice)
{
    // An option with no short form starts straight at its long one, and valueName goes in as it
    // stands, with nothing added round it.
    std::string spelling;
    if (!choice.shortOption.empty())
        spelling += "-" + std::string(choice.shortOption) + ", ";
    spelling += "--" + std::string(choice.longOption);
    if (choice.takesValue())
        spelling += " " + std::string(choice.valueName);
    return spelling;
}
} // namespace

std::string CommandHelpText(std::string_view program)
{
    std::string text =
        "使い方: " + std::string(program) +
        " [オプション] WORDLIST\n"
        "単語帳(Shift_JIS、UTF-8、UTF-16)を読みの五十音順に並べ替え、HTML辞書ページを書き出します。\n"
        "\n"
        "オプション:\n";
    for (const ChoiceDeclaration &choice : ChoiceTable()) {
        const std::string spelling = Spelling(choice);
        // Pads the spelling to 30 characters: the 16 of "-n, --no-reading" get 14 spaces. The min
        // leaves one space after a spelling of 30 or more, where the unsigned subtraction would
        // otherwise wrap round to a huge count.
        text += "  " + spelling + std::string(kHelpColumn - std::min(spelling.size(), kHelpColumn - 1), ' ') +
                std::string(choice.help) + "\n";
    }
    // Spaced by hand to the same column as the options above, so a change of kHelpColumn has to be
    // followed here.
    return text + "\n"
                  "引数:\n"
                  "  WORDLIST                      単語帳のファイル(Shift_JIS、UTF-8、UTF-16)。-\n"
                  "                                なら標準入力から読みます。\n";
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
    // The dashes are added here, so `option` comes without them, while MissingValueText quotes its
    // argument as it stands.
    return "--" + std::string(option) + " には開きタグと閉じタグを一つずつ、続けて指定してください。";
}
