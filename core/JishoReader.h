#pragma once

#include "core/Jisho.h"

#include <array>
#include <cstddef>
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

// The byte size each text field of each slot reaches in a load: the reading,
// headword, part of speech and body, in that order.
using JishoFieldSizes = std::array<std::array<std::size_t, 4>, JishoCapacity + 1>;

// Turns a word list into entries, block by block, however the input is split.
//
// The format: lines end at CR LF, CR or LF; the byte 0x1A ends the input. A line
// starting with "*" opens an entry: its reading, then "#" headword and "@" part
// of speech (each switch may come in any order, and "*" selects the reading
// again). ";" starts a comment, an empty line is ignored, and any other line is
// appended to the body of the entry opened last.
class JishoParser {
  public:
    enum class Mode {
        Fill,   // build the entries
        Measure // only count the size of every field, and show no message
    };

    // With `expectedSizes` (from a Measure pass over the same input) every field
    // reserves its room once, so no field is ever copied to grow.
    explicit JishoParser(ShowErrorFn showError, Mode mode = Mode::Fill,
                         const JishoFieldSizes *expectedSizes = nullptr);

    // Takes the next block. Returns false once the input has ended, at 0x1A or at
    // the entry line past the limit; later blocks are ignored.
    bool feed(std::string_view block);

    // Ends the input and gives every entry its katakana reading and sort key.
    LoadedJisho finish();

    // The size every field has reached so far.
    const JishoFieldSizes &sizes() const { return sizes_; }

  private:
    enum class Line { Start, Entry, Comment, Body };
    enum Field { Yomi, MidashiGo, Hinshi, Honbun };

    void consume(std::string_view segment);
    void startLine(std::string_view &segment);
    void parseEntry(std::string_view segment);
    void append(std::string_view piece);
    std::string &field(int slot, Field which);

    ShowErrorFn showError_;
    Mode mode_;
    const JishoFieldSizes *expectedSizes_;
    JishoFieldSizes sizes_{};
    LoadedJisho loaded_;
    int slot_ = 0;
    Line line_ = Line::Start;
    Field field_ = Honbun;   // where entry bytes or body lines go
    bool afterLead_ = false; // the last entry byte began a two-byte character
    bool pendingCR_ = false; // the last block ended in CR: a leading LF belongs to it
    bool ended_ = false;
};

// Loads a word list from `in` and returns it, reading `blockSize` bytes at a
// time. A read failure raises JishoError naming `name`.
LoadedJisho ParseJisho(std::istream &in, const ShowErrorFn &showError, const std::filesystem::path &name = {},
                       std::size_t blockSize = kReadBlockSize);

// Makes a completed load the program's dictionary (Jisho and JishoCount).
void InstallJisho(LoadedJisho &&loaded);

// Loads the named word list into Jisho and JishoCount. On any failure it raises
// JishoError and the dictionary keeps its earlier load, whole.
void ReadJishoFile(const std::filesystem::path &fileName, const ShowErrorFn &showError);

// The same, from a stream.
void ReadJishoStream(std::istream &in, const ShowErrorFn &showError, std::size_t blockSize = kReadBlockSize);
