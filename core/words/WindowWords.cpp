/*
 * Gives the windows their Japanese sentences on loading, writing, templates, settings, drops and
 * the preview. The functions share no state: they return fixed words, or join the names and counts
 * they are given into them. Those named Lead end in a colon and a space, ready for a name to
 * follow.
 */
#include "core/words/WindowWords.h"

std::string NothingLoadedText()
{
    return "ファイルを読み込んでください";
}

std::string LoadedCountText(std::size_t count, std::string_view encoding)
{
    // The count is written in plain digits: 1200 and "UTF-8" give "1200語 読み込みました (UTF-8)".
    std::string text = std::to_string(count) + "語 読み込みました";
    if (!encoding.empty())
        text += " (" + std::string(encoding) + ")";
    return text;
}

std::string PageWrittenBoxText()
{
    return "出力完了しました。";
}

std::string_view PageWrittenLead()
{
    return "出力しました: ";
}

std::string NoPageYetText()
{
    return "この単語帳のHTMLはまだありません。HTML出力で作れます";
}

std::string NoTemplateText()
{
    return "ひな形を使わずに出力します";
}

std::string_view TemplateInUseLead()
{
    return "ページのひな形: ";
}

std::string StartSettingsStoredText()
{
    return "いまの設定を次からの既定にしました";
}

std::string StartSettingsResetText()
{
    return "設定を初めの既定に戻しました";
}

std::string SettingsUnreadableText()
{
    return "設定を読めなかったため、既定の設定で始めました";
}

std::string SettingsUnreadableDetailText(std::string_view file)
{
    // Built on the short form, which must therefore keep its end free of a full stop.
    return SettingsUnreadableText() + "。\n" + std::string(file);
}

std::string SettingsNotStoredText()
{
    return "設定を保存できませんでした";
}

std::string SettingsNotStoredDetailText(std::string_view file)
{
    return SettingsNotStoredText() + "。\n" + std::string(file);
}

std::string_view RecentListGoneLead()
{
    return "見つかりません: ";
}

std::string BrowserFailedText(std::string_view page)
{
    return "ブラウザを起動できませんでした。\n" + std::string(page);
}

std::string DropOneFileText()
{
    return "単語帳は一度に一つだけ読み込めます。\nファイルを一つだけドロップしてください。";
}

std::string DropFolderText()
{
    return "フォルダは単語帳として読み込めません。\n単語帳のファイルをドロップしてください。";
}

std::string PreviewShortenedText(std::string_view all, std::string_view shown)
{
    // Both counts arrive as text, so any grouping of digits is the caller's, unlike in
    // LoadedCountText.
    return "全" + std::string(all) + "語のうち、初めの" + std::string(shown) + "語を表示しています";
}
