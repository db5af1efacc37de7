#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The four tags of a page, in the order the window shows them.
enum class PageTag : std::size_t { ReadingOpen, ReadingClose, HeadwordOpen, HeadwordClose };
inline constexpr std::size_t kPageTagCount = 4;
inline constexpr std::array<PageTag, kPageTagCount> kPageTags = {
    PageTag::ReadingOpen, PageTag::ReadingClose, PageTag::HeadwordOpen, PageTag::HeadwordClose};

// The tags every start shows, as UTF-8: the one place they are defined.
inline constexpr std::array<std::string_view, kPageTagCount> kDefaultPageTags = {"<FONT COLOR=\"red\"><B>",
                                                                                 "</B></FONT>", "【", "】"};

// The tags as the user typed them, in UTF-8; they become bytes of the page's
// encoding only when it is written.
struct PageTags {
    std::array<std::string, kPageTagCount> texts = {
        std::string(kDefaultPageTags[0]), std::string(kDefaultPageTags[1]), std::string(kDefaultPageTags[2]),
        std::string(kDefaultPageTags[3])};

    std::string &operator[](PageTag tag) { return texts[static_cast<std::size_t>(tag)]; }
    const std::string &operator[](PageTag tag) const { return texts[static_cast<std::size_t>(tag)]; }

    friend bool operator==(const PageTags &, const PageTags &) = default;
};

// What shapes a page and its load, as the window, the stored start settings
// and the command's options all hold it; ChoiceTable declares how each is
// spelled, shown and stored.
struct PageChoices {
    PageTags tags;
    bool omitReadings = false;                // leave out the reading of entries that have a headword
    std::optional<TextEncoding> pageEncoding; // nothing: the word list's own
    bool kanaIndex = false;                   // links to the kana rows, and a heading before each
    std::size_t maxEntries = kMaxEntries;     // entries read at most; 0: no limit
    std::filesystem::path pageTemplate;       // the user's page around the entries; empty: none
    std::string title;                        // the page's title, in UTF-8; empty: none
    EncodingChoice listEncoding = EncodingChoice::Detect; // how the word list's bytes are read

    friend bool operator==(const PageChoices &, const PageChoices &) = default;
};
