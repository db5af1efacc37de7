#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// A file the program could not read or write: the reason, one of the texts
// below, the file, and the system's own error where there was one. Each
// program words it for its own reader; what() is "NAME: reason", as a log
// line has it.
class FileError : public std::runtime_error {
  public:
    FileError(const std::string &reason, const std::filesystem::path &file, std::error_code code = {});

    const std::string &reason() const noexcept { return reason_; }
    const std::filesystem::path &file() const noexcept { return file_; }
    // The system's error behind the reason; empty where the program itself refused.
    const std::error_code &code() const noexcept { return code_; }

  private:
    std::string reason_;
    std::filesystem::path file_;
    std::error_code code_;
};

// The refusal to write a page over the word list it is made from: a usage
// error for the command, told apart by its type and never by its words.
class WordListItselfRefused : public FileError {
  public:
    explicit WordListItselfRefused(const std::filesystem::path &page);
};

// The reasons, in the user's words.
namespace reasons {
inline constexpr const char *kFileNotFound = "ﾌｧｲﾙが見つかりません";
inline constexpr const char *kFolderNotFound = "フォルダが見つかりません";
inline constexpr const char *kNoAccess = "ファイルにアクセスする権限がありません";
inline constexpr const char *kReadOnlyDisk = "読み取り専用のディスクには書き込めません";
inline constexpr const char *kLinkLoop = "リンクが循環しているためファイルを開けません";
inline constexpr const char *kOpenFailed = "ファイルを開けませんでした";
inline constexpr const char *kIsFolder = "ファイルではなくフォルダです";
inline constexpr const char *kNotAFile = "通常のファイルではないため書き込めません";
inline constexpr const char *kReadFailed = "ファイルを読み込めませんでした";
inline constexpr const char *kDiskFull = "ディスクの空き容量が足りません";
inline constexpr const char *kTooLarge = "ファイルが大きすぎて書き込めません";
inline constexpr const char *kWriteFailed = "ファイルに書き込めませんでした";
inline constexpr const char *kSameAsWordList = "読み込んだ単語帳と同じファイルには出力できません";
inline constexpr const char *kNotAWordListFile = "通常のファイルではないため読み込めません";
inline constexpr const char *kPipeSilent = "パイプからデータが届かないため、読み込みをやめました";
inline constexpr const char *kNoEndInSight = "見出しの行がないまま256MBを超えたため、読み込みをやめました";
inline constexpr const char *kOutOfMemory = "メモリが足りません";
inline constexpr const char *kTooManyEntries = "ごめんなさい、このバージョンは100語までしか読み込めないの。";
inline constexpr const char *kNameTooLong = "ファイル名が長すぎます";
inline constexpr const char *kUntrustedLink =
    "誰でも書き込めるフォルダにある、他のユーザーのリンクなので、たどりませんでした";
inline constexpr const char *kOthersFileInSharedFolder =
    "誰でも書き込めるフォルダにある、他のユーザーのファイルなので、書き込みませんでした";
inline constexpr const char *kSharedFileWithOtherNames =
    "誰でも書き込めるフォルダにある、別の名前も持つファイルなので、上書きしませんでした";
inline constexpr const char *kOthersFileInGroupFolder =
    "他のユーザーも書き込めるフォルダにある、他のユーザーのファイルなので、書き込みませんでした";
inline constexpr const char *kSharedFileWithOtherNamesInGroupFolder =
    "他のユーザーも書き込めるフォルダにある、別の名前も持つファイルなので、上書きしませんでした";
inline constexpr const char *kReplacedByLink =
    "書き込みの途中でファイルがリンクに置き換えられたため、書き込みませんでした";
inline constexpr const char *kPageInUse =
    "ほかのプログラムがこのページを使っているため、書き込めませんでした";
inline constexpr const char *kWorkFileInUse =
    "ほかのプログラムが作業用のファイルを使っているため、書き込めませんでした";
inline constexpr const char *kInputClosed = "閉じられているため読み込めません";
inline constexpr const char *kOutputClosed = "閉じられているため書き込めません";
inline constexpr const char *kFileInUse = "ほかのプログラムが使用中のため書き込めません";
// A page's template: each says what to mend.
inline constexpr const char *kTemplateNotFound = "ひな形のファイルが見つかりません";
inline constexpr const char *kTemplateNotAFile = "通常のファイルではないため、ひな形に使えません";
inline constexpr const char *kTemplateTooLarge = "ひな形が大きすぎます。1 MiB までにしてください";
inline constexpr const char *kTemplateWithoutEntries =
    "ひな形に <!--quolma:entries--> がありません。見出しを入れる場所に書いてください";
inline constexpr const char *kTemplateEntriesTwice =
    "ひな形に <!--quolma:entries--> が2つ以上あります。1つにしてください";
inline constexpr const char *kTemplateIsWordList = "読み込んだ単語帳はひな形に使えません";
inline constexpr const char *kTemplateIsPage = "出力するページそのものはひな形に使えません";
} // namespace reasons

// The reasons that name what the template holds.
namespace reasons {
// The template declares `declared`, but the page is to be written in `chosen`.
std::string TemplateCharsetDiffers(std::string_view declared, std::string_view chosen);
// The template declares `declared`, which no page of the program is written in.
std::string TemplateCharsetUnknown(std::string_view declared);
// The template holds `character`, which the page's encoding (`encoding`) cannot.
std::string TemplateCharacterUnwritable(char32_t character, std::string_view encoding);
} // namespace reasons

// Memory ran short (std::bad_alloc) while reading or writing `file`, or
// where no file was at hand: the one shape out of memory takes.
FileError OutOfMemory(const std::filesystem::path &file = {});

// The reason that best explains a failed open or write of `file`, from the
// system's error number and what the file system says about the path.
const char *ReasonForOpenError(int errorNumber, const std::filesystem::path &file);
const char *ReasonForWriteError(int errorNumber);

// The path as UTF-8 text for messages. Bytes of the name that are not UTF-8
// are shown as \xHH, so that a name the system holds as bytes never turns
// into another name on the screen.
std::string DisplayName(const std::filesystem::path &file);
