#pragma once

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

// The length (1 to 4) of the well-formed UTF-8 character at the start of
// `bytes`, or 0 when none starts there: a byte that starts no character, a
// sequence cut short, an overlong form or a surrogate. The one way the
// program steps through UTF-8; where an invalid byte must still be stepped
// over, it stands alone.
std::size_t Utf8CharacterLength(std::string_view bytes) noexcept;

// The code point of the valid UTF-8 character at `pos` of length `length`.
char32_t Utf8CodePoint(std::string_view text, std::size_t pos, std::size_t length) noexcept;

// Appends `character` as UTF-8.
void AppendUtf8(std::string &out, char32_t character);
// Writes `character` as UTF-8 at `out`, which has room for four bytes, and
// returns how many it took.
std::size_t PutUtf8(char *out, char32_t character) noexcept;
