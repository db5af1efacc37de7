#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// Why a file could not be read or written, as the program tells it apart;
// the user's words for each are in core/words/ReasonText.h.
enum class Reason {
    FileNotFound,
    FolderNotFound,
    NoAccess,
    ReadOnlyDisk,
    LinkLoop,
    OpenFailed,
    IsFolder,
    NotAFile,
    ReadFailed,
    DiskFull,
    TooLarge,
    WriteFailed,
    SameAsWordList,
    NotAWordListFile,
    PipeSilent,
    NoEndInSight,
    OutOfMemory,
    NameTooLong,
    UntrustedLink,
    OthersFileInSharedFolder,
    SharedFileWithOtherNames,
    OthersFileInGroupFolder,
    SharedFileWithOtherNamesInGroupFolder,
    ReplacedByLink,
    PageInUse,
    WorkFileInUse,
    InputClosed,
    OutputClosed,
    FileInUse,
    // A page's template: each says what to mend.
    TemplateNotFound,
    TemplateNotAFile,
    TemplateTooLarge,
    TemplateWithoutEntries,
    TemplateEntriesTwice,
    TemplateIsWordList,
    TemplateIsPage,
    // These name what the template holds (ReasonDetail).
    TemplateCharsetDiffers,
    TemplateCharsetUnknown,
    TemplateCharacterUnwritable,
};

// Every reason, in order, for whoever must go through them all.
inline constexpr std::array kAllReasons = {
    Reason::FileNotFound,
    Reason::FolderNotFound,
    Reason::NoAccess,
    Reason::ReadOnlyDisk,
    Reason::LinkLoop,
    Reason::OpenFailed,
    Reason::IsFolder,
    Reason::NotAFile,
    Reason::ReadFailed,
    Reason::DiskFull,
    Reason::TooLarge,
    Reason::WriteFailed,
    Reason::SameAsWordList,
    Reason::NotAWordListFile,
    Reason::PipeSilent,
    Reason::NoEndInSight,
    Reason::OutOfMemory,
    Reason::NameTooLong,
    Reason::UntrustedLink,
    Reason::OthersFileInSharedFolder,
    Reason::SharedFileWithOtherNames,
    Reason::OthersFileInGroupFolder,
    Reason::SharedFileWithOtherNamesInGroupFolder,
    Reason::ReplacedByLink,
    Reason::PageInUse,
    Reason::WorkFileInUse,
    Reason::InputClosed,
    Reason::OutputClosed,
    Reason::FileInUse,
    Reason::TemplateNotFound,
    Reason::TemplateNotAFile,
    Reason::TemplateTooLarge,
    Reason::TemplateWithoutEntries,
    Reason::TemplateEntriesTwice,
    Reason::TemplateIsWordList,
    Reason::TemplateIsPage,
    Reason::TemplateCharsetDiffers,
    Reason::TemplateCharsetUnknown,
    Reason::TemplateCharacterUnwritable,
};

// What a reason names besides the file, where it names more: the charset a
// page's template declares, the page's encoding, a character it cannot hold.
struct ReasonDetail {
    std::string charset;
    std::string encoding;
    char32_t character = 0;
};

// A file the program could not read or write: the reason, the file, the
// system's own error where there was one, and the reason's detail. Each
// program words it for its own reader; what() is "NAME: reason", as a log
// line has it.
class FileError : public std::runtime_error {
  public:
    FileError(Reason reason, const std::filesystem::path &file, std::error_code code = {},
              ReasonDetail detail = {});

    Reason reason() const noexcept { return reason_; }
    const std::filesystem::path &file() const noexcept { return file_; }
    // The system's error behind the reason; empty where the program itself refused.
    const std::error_code &code() const noexcept { return code_; }
    const ReasonDetail &detail() const noexcept { return detail_; }

  private:
    Reason reason_;
    std::filesystem::path file_;
    std::error_code code_;
    ReasonDetail detail_;
};

// The refusal to write a page over the word list it is made from: a usage
// error for the command, told apart by its type and never by its words.
class WordListItselfRefused : public FileError {
  public:
    explicit WordListItselfRefused(const std::filesystem::path &page);
};

// Memory ran short (std::bad_alloc) while reading or writing `file`, or
// where no file was at hand: the one shape out of memory takes.
FileError OutOfMemory(const std::filesystem::path &file = {});

// The reason that best explains a failed open or write of `file`, from the
// system's error number and what the file system says about the path.
Reason ReasonForOpenError(int errorNumber, const std::filesystem::path &file);
Reason ReasonForWriteError(int errorNumber);

// The path as UTF-8 text for messages. Bytes of the name that are not UTF-8
// are shown as \xHH, so that a name the system holds as bytes never turns
// into another name on the screen.
std::string DisplayName(const std::filesystem::path &file);
