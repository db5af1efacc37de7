#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the headword list looks for as the user types: the text as typed and
// as a reading's key folds it, both in the list's encoding.
class EntrySearch {
  public:
    // `text` in `encoding`, the encoding of the list's bytes.
    EntrySearch(std::string_view text, TextEncoding encoding);

    // Whether the entry's reading, headword or part of speech holds the text;
    // the reading also where its sort key holds the text folded, so that か
    // finds が and カ.
    bool matches(const Entry &entry) const noexcept;

    // The places in `list` of the entries that match, in the list's order.
    std::vector<std::uint32_t> find(const WordList &list) const;

  private:
    std::string text_;
    std::string folded_;
    TextEncoding encoding_;
};
