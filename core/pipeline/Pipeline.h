#pragma once

#include "core/list/WordList.h"
#include "core/list/WordListReader.h"
#include "core/page/PageChoices.h"

#include <filesystem>
#include <optional>
#include <string>

// The steps at the ends of the way from a word list to its page: where the
// list comes from and how it is loaded, where the page goes, and the one rule
// that keeps a page from replacing its list. WordListJob strings them
// together, for both programs.

// Where a word list comes from: a file, or standard input.
struct ListInput {
    std::filesystem::path file; // empty for standard input
    bool standardInput = false;

    static ListInput StandardInput() { return {{}, true}; }

    // The file it is, for comparing files before anything is read: for
    // standard input, whatever it was opened from, where the system can say.
    std::filesystem::path comparableFile() const;
    // How messages name it.
    std::string shownName() const;
};

// Where a page goes: a file, or standard output when there is none.
using PageOutput = std::optional<std::filesystem::path>;

// Loads the word list. Standard input that the program was started without
// is refused (Reason: input closed) rather than read as an empty list.
WordList LoadWordList(const ListInput &input, const ReadOptions &options = {});

// The one refusal of a page that would be written over its word list: raises
// FileError (the same file as the word list) when `page` reaches the file
// `listFile` names, or, once loaded, the file `list` was read from, by its
// name or through the name it has now. Standard output is compared as the
// file it was opened on (`words.txt >> words.txt`, as cat refuses it).
void RefuseWordListItself(const PageOutput &page, const std::filesystem::path &listFile,
                          const WordList *list = nullptr);

// The way out, once the page is known not to be the list: prepares the page in
// its encoding, and replaces the file durably with it or sends it to standard
// output in bounded parts; entries the page holds in another encoding than the
// list's are converted as they go out, never as a whole copy of the list.
// Raises what those raise; a file is left as it was.
void OutputPage(const PageOutput &page, const WordList &list, const PageChoices &choices);
