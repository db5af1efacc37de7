#pragma once

#include "core/Jisho.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

// Shows the user an error message (UTF-8 text) while a load is running.
using ShowErrorFn = std::function<void(const std::string &message)>;

// How much of the input is read at a time.
inline constexpr std::size_t kReadBlockSize = std::size_t{1} << 20;

// A complete load: its own table, not yet the program's.
struct LoadedJisho {
    std::unique_ptr<TJishoTable> slots = std::make_unique<TJishoTable>();
    int count = 0;
};

// Turns a word list into entries, block by block, however the input is split.
//
// The format: lines end at CR LF, CR or LF; the byte 0x1A ends the input. A line
// starting with "*" opens an entry: its reading, then "#" headword and "@" part
// of speech (each switch may come in any order, and "*" selects the reading
// again). ";" starts a comment, an empty line is ignored, and any other line is
// appended to the body of the entry opened last.
class JishoParser {
  public:
    // `expectedSize`, when known (non-zero), lets long fields reserve their room
    // once instead of growing by copies.
    explicit JishoParser(ShowErrorFn showError, std::uint64_t expectedSize = 0);

    // Takes the next block. Returns false once the input has ended, at 0x1A or at
    // the entry line past the limit; later blocks are ignored.
    bool feed(std::string_view block);

    // Ends the input and gives every entry its katakana reading and sort key.
    LoadedJisho finish();

  private:
    enum class Line { Start, Entry, Comment, Body };

    void consume(std::string_view segment);
    void startLine(std::string_view &segment);
    void parseEntry(std::string_view segment);
    void append(std::string &field, std::string_view piece);
    void settleSlot(int slot);

    ShowErrorFn showError_;
    std::uint64_t expectedSize_;
    std::uint64_t fedBefore_ = 0; // bytes of the blocks before the current one
    LoadedJisho loaded_;
    int slot_ = 0;
    Line line_ = Line::Start;
    std::string *field_ = nullptr; // the field that entry bytes or body lines go to
    bool afterLead_ = false;       // the last entry byte began a two-byte character
    bool pendingCR_ = false;       // the last block ended in CR: a leading LF belongs to it
    bool ended_ = false;
};

// Loads a word list from `in` and returns it, reading `blockSize` bytes at a
// time. A read failure raises JishoError naming `name`.
LoadedJisho ParseJisho(std::istream &in, const ShowErrorFn &showError, const std::filesystem::path &name = {},
                       std::size_t blockSize = kReadBlockSize, std::uint64_t expectedSize = 0);

// Makes a completed load the program's dictionary (Jisho and JishoCount).
void InstallJisho(LoadedJisho &&loaded);

// Loads the named word list into Jisho and JishoCount. On any failure it raises
// JishoError and the dictionary keeps its earlier load, whole.
void ReadJishoFile(const std::filesystem::path &fileName, const ShowErrorFn &showError);

// The same, from a stream.
void ReadJishoStream(std::istream &in, const ShowErrorFn &showError, std::size_t blockSize = kReadBlockSize);
