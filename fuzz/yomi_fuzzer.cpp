// Reading normalisation: ToKatakana, ToSortKey and NormaliseReading on any bytes,
// held to the rules written out plainly (ReadingReference.h).
//
// "Never splits a two-byte character" means, with the program's stepping rule
// (a lead byte 0x81-0x9F or 0xE0-0xFC starts a two-byte character unless it is
// the last byte; every other byte is a character of its own): stepping through
// input and output alike, the output holds exactly the input's one-byte
// characters, in the same order, and between two of them no more two-byte
// characters than the input had there. A two-byte character may be replaced by
// another or dropped, but never cut in half, never glued to a neighbour and
// never moved across a one-byte character.

#include "FuzzCheck.h"
#include "ReadingReference.h"

#include "core/encoding/ShiftJis.h"
#include "core/reading/ReadingForms.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzzcheck::escaped;

// The text as its one-byte characters, and the number of two-byte characters
// before the first, between each two, and after the last of them.
struct Shape {
    std::string singles;
    std::vector<std::size_t> pairRuns{0};
};

Shape shapeOf(std::string_view text)
{
    Shape shape;
    for (std::size_t p = 0; p < text.size();) {
        if (sjis::CharLength(text, p) == 2) {
            ++shape.pairRuns.back();
            p += 2;
        } else {
            shape.singles.push_back(text[p++]);
            shape.pairRuns.push_back(0);
        }
    }
    return shape;
}

bool keepsCharacters(std::string_view input, std::string_view output)
{
    const Shape in = shapeOf(input);
    const Shape out = shapeOf(output);
    if (in.singles != out.singles)
        return false;
    for (std::size_t i = 0; i < in.pairRuns.size(); ++i)
        if (out.pairRuns[i] > in.pairRuns[i])
            return false;
    return true;
}

// A normalisation applied to `input`, held to the rules every one of them keeps.
std::string checked(std::string (*normalise)(std::string_view), const char *name, std::string_view input)
{
    const std::string output = normalise(input);
    const std::string what = std::string(name) + " of " + escaped(input) + " gave " + escaped(output);
    FUZZ_CHECK(output.size() <= input.size(), what);
    FUZZ_CHECK(keepsCharacters(input, output), what);
    FUZZ_CHECK(normalise(output) == output,
               what + ", which it changes again to " + escaped(normalise(output)));
    return output;
}

// The first character boundary at or after `pos`.
std::size_t boundaryFrom(std::string_view text, std::size_t pos)
{
    std::size_t p = 0;
    while (p < pos)
        p += sjis::CharLength(text, p);
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    const std::string katakana = checked(ToKatakana, "ToKatakana", input);
    checked(ToSortKey, "ToSortKey", input);
    const std::string key = checked(ToSortKey, "ToSortKey", katakana); // as the reader chains them

    // The program's pass, whichever form it makes, follows the rules as written plainly.
    const std::string expectedKatakana = reference::toKatakana(input);
    FUZZ_CHECK(katakana == expectedKatakana, "ToKatakana of " + escaped(input) + " gave " +
                                                 escaped(katakana) + ", the rules give " +
                                                 escaped(expectedKatakana));
    const std::string expectedKey = reference::toSortKey(input);
    FUZZ_CHECK(ToSortKey(input) == expectedKey, "ToSortKey of " + escaped(input) + " gave " +
                                                    escaped(ToSortKey(input)) + ", the rules give " +
                                                    escaped(expectedKey));
    FUZZ_CHECK(key == reference::toSortKey(expectedKatakana),
               "ToSortKey of " + escaped(katakana) + " gave " + escaped(key) + ", the rules give " +
                   escaped(reference::toSortKey(expectedKatakana)));

    // The reader's one-pass form gives the same as the two operations in turn.
    const ReadingForms forms = NormaliseReading(input);
    FUZZ_CHECK(forms.katakana == katakana && forms.key == key,
               "NormaliseReading of " + escaped(input) + " gave " + escaped(forms.katakana) + " and " +
                   escaped(forms.key) + ", expected " + escaped(katakana) + " and " + escaped(key));

    // Each pass behind them, the vector one (where the processor has it) and
    // the scalar one, gives what the rules give, from a reading as typed and
    // from katakana alike.
    for (const ReadingPass pass : {ReadingPass::Best, ReadingPass::Scalar}) {
        const char *passName = pass == ReadingPass::Best ? "best" : "scalar";
        const ReadingForms typed = NormaliseReadingWith(pass, input, ReadingSource::AsTyped);
        FUZZ_CHECK(typed.katakana == expectedKatakana && typed.key == reference::toSortKey(expectedKatakana),
                   std::string("the ") + passName + " pass of " + escaped(input) + " gave " +
                       escaped(typed.katakana) + " and " + escaped(typed.key));
        const std::string passKey = NormaliseReadingWith(pass, input, ReadingSource::Katakana).key;
        FUZZ_CHECK(passKey == expectedKey, std::string("the ") + passName + " pass's key of " +
                                               escaped(input) + " gave " + escaped(passKey) +
                                               ", the rules give " + escaped(expectedKey));
    }

    // Cut where the input's first byte says, at a character boundary.
    const std::size_t cut = boundaryFrom(input, size == 0 ? 0 : data[0] % (size + 1));
    const std::string_view head = input.substr(0, cut);
    const std::string_view tail = input.substr(cut);

    // ToKatakana converts character by character, with no memory of what came before.
    FUZZ_CHECK(ToKatakana(head) + ToKatakana(tail) == katakana,
               "ToKatakana of " + escaped(input) + " cut after " + std::to_string(cut) + " bytes");

    // The key of a beginning begins the key: a reading sorts no later than any
    // reading it starts.
    const std::string headKey = ToSortKey(ToKatakana(head));
    FUZZ_CHECK(key.starts_with(headKey), "ToSortKey of " + escaped(katakana) + " is " + escaped(key) +
                                             ", of its first " + std::to_string(cut) + " bytes " +
                                             escaped(headKey));
    return 0;
}
