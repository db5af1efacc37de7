#pragma once

#include "core/Utf8CheckVector.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The encodings a word list may come in. A UTF-16 list is turned into UTF-8
// as it is read, so a loaded list's bytes are Shift_JIS or UTF-8.
enum class TextEncoding { ShiftJis, Utf8, Utf16 };

// What the user asks the reader to take a word list as.
enum class EncodingChoice { Detect, ShiftJis, Utf8, Utf16 };

// "Shift_JIS", "UTF-8", "UTF-16".
std::string_view EncodingName(TextEncoding encoding);

// The byte-order mark at the start of `bytes`, if there is one.
struct ByteOrderMark {
    TextEncoding encoding;
    bool bigEndian; // for UTF-16
    std::size_t length;
};
std::optional<ByteOrderMark> FindByteOrderMark(std::string_view bytes);

// Follows bytes as they arrive and tells whether all of them so far are valid
// UTF-8 and whether one of them starts a sequence of three or four bytes, as
// Japanese text in UTF-8 always has. Shift_JIS text is almost never valid
// UTF-8; where it happens to be (ASCII and half-width katakana only), it has
// no such sequence.
class Utf8Detector {
  public:
    // Best checks 32 bytes at a time on processors with AVX2; Scalar one at a
    // time everywhere, so that tests can hold the two to the same answers.
    enum class Pass { Best, Scalar };
    explicit Utf8Detector(Pass pass = Pass::Best);

    void feed(std::string_view bytes);
    // Whether the bytes fed, ending where they end, read as UTF-8 text.
    bool saysUtf8() const;
    // Whether bytes fed already rule UTF-8 out, whatever follows.
    bool knowsItIsNot() const { return vector_ ? failed_ : !valid_; }

  private:
    void feedScalar(std::string_view bytes);

    bool vector_ = false;
    bool failed_ = false; // the vector check found bytes that are no UTF-8
    utf8check::VectorState vectorState_;
    unsigned char partial_[utf8check::kBlock] = {}; // bytes short of a whole block
    std::size_t partialSize_ = 0;

    bool valid_ = true;
    bool longSequence_ = false;
    int pending_ = 0;              // continuation bytes still due
    unsigned char lowest_ = 0x80;  // the next continuation byte's range, for the
    unsigned char highest_ = 0xBF; // first one after a lead byte
};

// UTF-16 text (without its mark) as UTF-8. A lone surrogate or a last odd
// byte becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Turns UTF-16 into UTF-8 as it arrives in pieces, split anywhere: the same
// bytes as Utf16ToUtf8 of the whole, so that a reader can stop converting
// where it stops reading.
class Utf16Decoder {
  public:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

    // The most bytes feed() may write for `size` bytes of input.
    static std::size_t mostOutput(std::size_t size) { return (size / 2 + 2) * 4; }

    // Writes the UTF-8 of `bytes` to `out` (room for mostOutput(bytes.size())
    // bytes) and returns its length. A last odd byte, or a high surrogate
    // whose partner may still come, waits for the next piece.
    std::size_t feed(std::string_view bytes, char *out);
    // Writes what still waits (at most mostOutput(0) bytes) as U+FFFD.
    std::size_t finish(char *out);

  private:
    bool bigEndian_;
    bool hasOdd_ = false;
    unsigned char odd_ = 0;
    char32_t high_ = 0; // a high surrogate waiting for its low one, or 0
};

// Length (1 to 4) of the UTF-8 character that starts at `pos`; an invalid
// byte stands alone.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos) noexcept;

// The code point of the valid UTF-8 character at `pos` of length `length`.
char32_t Utf8CodePoint(std::string_view text, std::size_t pos, std::size_t length) noexcept;

// Appends `character` as UTF-8.
void AppendUtf8(std::string &out, char32_t character);
