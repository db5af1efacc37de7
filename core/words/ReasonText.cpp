/*
 * Turns the reason a file operation failed into the Japanese sentence the user reads. The form
 * taking a Reason alone is the table of sentences, some with marks in braces. The form taking a
 * detail as well gets its sentence from that table and puts the detail's values in place of the
 * marks, and the form for a FileError passes the failure's own reason and detail on to it. The
 * table alone leaves the marks standing, so a reason that has them needs one of the other two
 * forms.
 */
#include "core/words/ReasonText.h"

#include "core/encoding/TextCrossing.h"

std::string_view ReasonText(Reason reason)
{
    // There is no default case, so a compiler that warns of unhandled enumerators can point out a
    // reason added without words. Each sentence is a string literal, so the view returned stays
    // valid for the whole run.
    switch (reason) {
    case Reason::FileNotFound:
        return "ﾌｧｲﾙが見つかりません";
    case Reason::FolderNotFound:
        return "フォルダが見つかりません";
    case Reason::NoAccess:
        return "ファイルにアクセスする権限がありません";
    case Reason::ReadOnlyDisk:
        return "読み取り専用のディスクには書き込めません";
    case Reason::LinkLoop:
        return "リンクが循環しているためファイルを開けません";
    case Reason::OpenFailed:
        return "ファイルを開けませんでした";
    case Reason::IsFolder:
        return "ファイルではなくフォルダです";
    case Reason::NotAFile:
        return "通常のファイルではないため書き込めません";
    case Reason::ReadFailed:
        return "ファイルを読み込めませんでした";
    case Reason::DiskFull:
        return "ディスクの空き容量が足りません";
    case Reason::TooLarge:
        return "ファイルが大きすぎて書き込めません";
    case Reason::WriteFailed:
        return "ファイルに書き込めませんでした";
    case Reason::SameAsWordList:
        return "読み込んだ単語帳と同じファイルには出力できません";
    case Reason::NotAWordListFile:
        return "通常のファイルではないため読み込めません";
    case Reason::PipeSilent:
        return "パイプからデータが届かないため、読み込みをやめました";
    case Reason::NoEndInSight:
        // The size is part of the sentence and not filled in from the detail, so it does not
        // follow a change of the limit itself.
        return "見出しの行がないまま256MBを超えたため、読み込みをやめました";
    case Reason::OutOfMemory:
        return "メモリが足りません";
    case Reason::NameTooLong:
        return "ファイル名が長すぎます";
    case Reason::UntrustedLink:
        return "誰でも書き込めるフォルダにある、他のユーザーのリンクなので、たどりませんでした";
    case Reason::OthersFileInSharedFolder:
        return "誰でも書き込めるフォルダにある、他のユーザーのファイルなので、書き込みませんでした";
    case Reason::SharedFileWithOtherNames:
        return "誰でも書き込めるフォルダにある、別の名前も持つファイルなので、上書きしませんでした";
    case Reason::OthersFileInGroupFolder:
        return "他のユーザーも書き込めるフォルダにある、他のユーザーのファイルなので、書き込みませんでした";
    case Reason::SharedFileWithOtherNamesInGroupFolder:
        return "他のユーザーも書き込めるフォルダにある、別の名前も持つファイルなので、上書きしませんでした";
    case Reason::ReplacedByLink:
        return "書き込みの途中でファイルがリンクに置き換えられたため、書き込みませんでした";
    case Reason::PageInUse:
        return "ほかのプログラムがこのページを使っているため、書き込めませんでした";
    case Reason::WorkFileInUse:
        return "ほかのプログラムが作業用のファイルを使っているため、書き込めませんでした";
    case Reason::InputClosed:
        return "閉じられているため読み込めません";
    case Reason::OutputClosed:
        return "閉じられているため書き込めません";
    case Reason::FileInUse:
        return "ほかのプログラムが使用中のため書き込めません";
    case Reason::TemplateNotFound:
        return "ひな形のファイルが見つかりません";
    case Reason::TemplateNotAFile:
        return "通常のファイルではないため、ひな形に使えません";
    case Reason::TemplateTooLarge:
        return "ひな形が大きすぎます。1 MiB までにしてください";
    case Reason::TemplateWithoutEntries:
        return "ひな形に <!--quolma:entries--> がありません。見出しを入れる場所に書いてください";
    case Reason::TemplateEntriesTwice:
        return "ひな形に <!--quolma:entries--> が2つ以上あります。1つにしてください";
    case Reason::TemplateIsWordList:
        return "読み込んだ単語帳はひな形に使えません";
    case Reason::TemplateIsPage:
        return "出力するページそのものはひな形に使えません";
    case Reason::TemplateCharsetDiffers:
        return "ひな形の文字コード（{charset}）が出力の文字コード（{encoding}"
               "）と違います。どちらかに合わせてください";
    case Reason::TemplateCharsetUnknown:
        return "ひな形の文字コード（{charset}）では出力できません。Shift_JIS か UTF-8 にしてください";
    case Reason::TemplateCharacterUnwritable:
        return "ひな形に {encoding} で書けない文字「{character}」({codepoint}) があります";
    }
    // Reached only by a value that none of the cases names, which gets the same words as
    // OpenFailed.
    return "ファイルを開けませんでした";
}

std::string ReasonText(Reason reason, const ReasonDetail &detail)
{
    // One pass over the words, so that a filled-in name is never read as a mark.
    const std::string_view words = ReasonText(reason);
    std::string text;
    std::size_t p = 0;
    while (p < words.size()) {
        // Searching by bytes is enough in UTF-8, where no byte of a longer character can equal a
        // brace.
        const std::size_t open = words.find('{', p);
        // With no opening brace `close` becomes npos too, so the one test below covers both the
        // end of the marks and a brace left open. Either way the rest is copied as it stands.
        const std::size_t close = open == std::string_view::npos ? open : words.find('}', open);
        if (close == std::string_view::npos) {
            text += words.substr(p);
            break;
        }
        text += words.substr(p, open - p);
        // The name without its braces: with `open` at 0 and `close` at 8, "{charset}" gives the 7
        // bytes between. A name not known below is put back with its braces, so a misspelt mark
        // shows in the sentence instead of vanishing.
        const std::string_view mark = words.substr(open + 1, close - open - 1);
        if (mark == "charset")
            text += detail.charset;
        else if (mark == "encoding")
            text += detail.encoding;
        else if (mark == "character")
            text += Utf8Of(detail.character);
        else if (mark == "codepoint")
            text += CodePointName(detail.character);
        else
            text += words.substr(open, close + 1 - open);
        p = close + 1;
    }
    return text;
}

std::string ReasonText(const FileError &failure)
{
    return ReasonText(failure.reason(), failure.detail());
}
