#include "core/list/UnfinishedText.h"

#include "core/encoding/TextEncoding.h"
#include "core/encoding/Utf8Detector.h"

#include <cstddef>

namespace {
bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// How many bytes the UTF-8 sequence that `lead` starts has; 0 for no lead byte.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}
} // namespace

bool EndsInsideUtf8Character(std::string_view bytes)
{
    // The last lead byte, at most three bytes back, followed only by continuation bytes.
    std::size_t start = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (!IsContinuation(byte)) {
            start = bytes.size() - back;
            break;
        }
    }
    if (start == bytes.size())
        return false;
    const auto lead = static_cast<unsigned char>(bytes[start]);
    const std::size_t length = SequenceLength(lead);
    if (length <= bytes.size() - start)
        return false;                                // complete, or no lead byte at all
    Utf8Detector before(Utf8Detector::Pass::Scalar); // sees every byte fed, the last ones included
    before.feed(bytes.substr(0, start));
    // Japanese UTF-8 has characters of three bytes or more: the one cut short, or one before it.
    return !before.knowsItIsNot() && (length >= 3 || before.saysUtf8());
}
