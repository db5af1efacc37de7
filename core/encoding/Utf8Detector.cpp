#include "core/encoding/Utf8Detector.h"

#include <algorithm>
#include <cstring>

Utf8Detector::Utf8Detector(Pass pass) : vector_(pass == Pass::Best && utf8check::VectorCheckAvailable()) {}

void Utf8Detector::feed(std::string_view bytes)
{
    if (!vector_) {
        feedScalar(bytes);
        return;
    }
    if (failed_)
        return;
    auto p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t size = bytes.size();
    if (partialSize_ > 0) {
        const std::size_t taken = std::min(size, utf8check::kBlock - partialSize_);
        std::memcpy(partial_ + partialSize_, p, taken);
        partialSize_ += taken;
        p += taken;
        size -= taken;
        if (partialSize_ < utf8check::kBlock)
            return;
        utf8check::CheckBlocks(vectorState_, partial_, 1);
        partialSize_ = 0;
    }
    const std::size_t blocks = size / utf8check::kBlock;
    utf8check::CheckBlocks(vectorState_, p, blocks);
    partialSize_ = size - blocks * utf8check::kBlock;
    std::memcpy(partial_, p + blocks * utf8check::kBlock, partialSize_);
    // Shift_JIS text is found out in its first block or so: no need to look further.
    failed_ = std::any_of(std::begin(vectorState_.errors), std::end(vectorState_.errors),
                          [](unsigned char e) { return e != 0; });
}

bool Utf8Detector::saysUtf8() const
{
    if (!vector_)
        return valid_ && pending_ == 0 && longSequence_;
    if (failed_)
        return false;
    // The bytes short of a block, then nothing: a sequence cut off at the end
    // shows as one too short.
    utf8check::VectorState state = vectorState_;
    unsigned char last[utf8check::kBlock] = {};
    std::memcpy(last, partial_, partialSize_);
    utf8check::CheckBlocks(state, last, 1);
    const bool valid =
        std::all_of(std::begin(state.errors), std::end(state.errors), [](unsigned char e) { return e == 0; });
    // In valid UTF-8 only the lead byte of three or four bytes is E0 or above.
    return valid && state.highest >= 0xE0;
}

void Utf8Detector::feedScalar(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (valid_ && p < end) {
        if (pending_ == 0) {
            // Runs of ASCII, eight bytes at a time.
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if ((word & 0x8080808080808080u) != 0)
                    break;
                p += 8;
            }
            if (p == end)
                break;
            const unsigned char b = *p++;
            if (b < 0x80)
                continue;
            lowest_ = 0x80;
            highest_ = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                pending_ = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                pending_ = 2;
                longSequence_ = true;
                if (b == 0xE0)
                    lowest_ = 0xA0; // no overlong forms
                else if (b == 0xED)
                    highest_ = 0x9F; // no surrogates
            } else if (b >= 0xF0 && b <= 0xF4) {
                pending_ = 3;
                longSequence_ = true;
                if (b == 0xF0)
                    lowest_ = 0x90;
                else if (b == 0xF4)
                    highest_ = 0x8F; // nothing past U+10FFFF
            } else {
                valid_ = false;
            }
            continue;
        }
        const unsigned char b = *p++;
        if (b < lowest_ || b > highest_) {
            valid_ = false;
            break;
        }
        lowest_ = 0x80;
        highest_ = 0xBF;
        --pending_;
    }
}
