#pragma once

#include "core/encoding/Utf8CheckAvx2.h"

#include <cstddef>
#include <string_view>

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
