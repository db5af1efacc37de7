#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"
#include "core/list/WordListReader.h"
#include "core/page/PageChoices.h"
#include "core/pipeline/Pipeline.h"

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>

// A page as it would be written, held as bytes: the whole page, or the page
// of a list's first entries.
struct RenderedPage {
    std::string bytes; // the page, in `encoding`
    TextEncoding encoding = TextEncoding::ShiftJis;
    std::size_t shownEntries = 0;
    std::size_t allEntries = 0;

    bool shortened() const { return shownEntries < allEntries; }
};

// One word list's work, the same for both programs: where the list comes
// from, the list as loaded, where its page goes, and the choices that shape
// the page. quolma-html runs one job; the window's session keeps one for as
// long as it runs. Every way from a list to its page goes through it, and
// each refusal is made here, once:
//
//   load      reads the list; with a page already set, a page that reaches
//             the list is refused first, with nothing read, and again by the
//             file the list was read from.
//   write     writes the page, durably, to a file or to standard output; the
//             page that reaches the list is refused.
//   render    the page as write would write it, as bytes, whole or for the
//             list's first entries (the window's preview).
//   checkTemplate  what write would refuse of the template, said at once
//             when the user chooses one.
//
// A failed step raises what the core raises (FileError,
// WordListItselfRefused, UnwritableTag, UnwritableCharacter, std::bad_alloc)
// and changes nothing.
class WordListJob {
  public:
    WordListJob() = default;
    explicit WordListJob(PageChoices choices) : choices_(std::move(choices)) {}

    // Every choice that shapes the page or the load, as the user holds them.
    PageChoices &choices() { return choices_; }
    const PageChoices &choices() const { return choices_; }

    // Where the page goes; nothing while the list has no page. A page set
    // before the load is held against the list as it is read.
    void setPage(std::optional<PageOutput> page) { page_ = std::move(page); }
    const std::optional<PageOutput> &page() const { return page_; }

    // Loads `input`, which becomes the list's source; the page stays.
    const WordList &load(const ListInput &input);
    // Loads the source again.
    const WordList &reload() { return load(source_); }
    const std::optional<WordList> &list() const { return list_; }
    const ListInput &source() const { return source_; }

    // Writes the page for the list (a page with no entries before one is
    // loaded) to `page`, which becomes the list's page. An existing file
    // stays as it was on failure.
    void write(const PageOutput &page);
    // Writes the list's page again: to the page set. Does nothing without one.
    bool writeAgain();

    // The page as write would write it now, for at most `mostEntries` of the
    // list's first entries. Writes nothing.
    RenderedPage render(std::size_t mostEntries = std::numeric_limits<std::size_t>::max()) const;

    // Raises what a write would raise for the template chosen (read, refused
    // as the list or the page, its encoding against the choice, its text in
    // the page's encoding); nothing without a template.
    void checkTemplate() const;

  private:
    const WordList &listOrEmpty() const;
    // The page's file; empty for standard output or no page.
    std::filesystem::path pageFile() const;

    PageChoices choices_;
    ListInput source_;
    std::optional<WordList> list_;
    std::optional<PageOutput> page_;
};
