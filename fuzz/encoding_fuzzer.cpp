// The same word list in Shift_JIS and in UTF-8 loads into the same entries in
// the same order, with the same sort keys: each byte of the input picks one
// character of the format (switches, line ends, kana of every kind, long
// marks, half-width katakana, kanji, ASCII), written once in each encoding.

#include "FuzzCheck.h"

#include "core/encoding/ShiftJisTable.h"
#include "core/encoding/TextEncoding.h"
#include "core/list/WordListReader.h"
#include "core/reading/Utf8Readings.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using fuzzcheck::escaped;

constexpr char32_t kAlphabet[] = {
    U'*',  U'#',  U'@',  U';',  U'\r', U'\n', U'a',  U'b',  U' ',  U'-',  U'あ', U'い', U'か',
    U'が', U'っ', U'ゃ', U'ん', U'ア', U'カ', U'ガ', U'ヴ', U'ッ', U'ャ', U'ヵ', U'ン', U'ー',
    U'‐',  U'―',  U'ｱ',  U'ｶ',  U'ﾞ',  U'ｰ',  U'愛', U'亜', U'・', U'～', U'Ａ', U'１',
};

// Shift_JIS back to UTF-8, by the core's own table read the other way.
std::string ToUtf8(std::string_view sjis)
{
    static const std::map<unsigned, char32_t> characters = [] {
        std::map<unsigned, char32_t> map;
        for (std::size_t i = 0; i < kShiftJisCodeCount; ++i)
            map.emplace(kShiftJisCodes[i].code, kShiftJisCodes[i].character);
        return map;
    }();
    std::string out;
    for (std::size_t p = 0; p < sjis.size();) {
        const auto b = static_cast<unsigned char>(sjis[p]);
        const bool pair = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && p + 1 < sjis.size();
        const unsigned code = pair ? b << 8 | static_cast<unsigned char>(sjis[p + 1]) : b;
        p += pair ? 2 : 1;
        if (code < 0x80) {
            out += static_cast<char>(code);
            continue;
        }
        const auto found = characters.find(code);
        FUZZ_CHECK(found != characters.end(), "no character for Shift_JIS code " + std::to_string(code));
        AppendUtf8(out, found->second);
    }
    return out;
}

std::string ShiftJisOf(char32_t character)
{
    const unsigned code = ShiftJisCodeOf(character);
    FUZZ_CHECK(code != 0 || character == 0, "the alphabet holds U+" +
                                                std::to_string(static_cast<unsigned>(character)) +
                                                ", which Shift_JIS cannot");
    return code > 0xFF ? std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}
                       : std::string(1, static_cast<char>(code));
}

WordList Load(const std::string &bytes, EncodingChoice encoding)
{
    std::istringstream in(bytes);
    return ReadWordList(in, kReadBlockSize, encoding);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string sjis;
    std::string utf8;
    for (std::size_t i = 0; i < size; ++i) {
        const char32_t character = kAlphabet[data[i] % std::size(kAlphabet)];
        sjis += ShiftJisOf(character);
        AppendUtf8(utf8, character);
    }
    const WordList fromShiftJis = Load(sjis, EncodingChoice::ShiftJis);
    const WordList fromUtf8 = Load(utf8, EncodingChoice::Utf8);
    FUZZ_CHECK(fromShiftJis.size() == fromUtf8.size(),
               std::to_string(fromShiftJis.size()) + " entries against " + std::to_string(fromUtf8.size()));
    FUZZ_CHECK(fromShiftJis.notices().size() == fromUtf8.notices().size(), "the notices differ");
    for (std::size_t k = 0; k < fromUtf8.size(); ++k) {
        const Entry &s = fromShiftJis.entries()[k];
        const Entry &u = fromUtf8.entries()[k];
        const std::string where = "entry " + std::to_string(k + 1) + ": " + escaped(u.reading) + " #" +
                                  escaped(u.headword) + " against " + escaped(s.reading) + " #" +
                                  escaped(s.headword);
        FUZZ_CHECK(ToUtf8(s.reading) == u.reading, where);
        FUZZ_CHECK(ToUtf8(s.headword) == u.headword, where);
        FUZZ_CHECK(ToUtf8(s.partOfSpeech) == u.partOfSpeech, where);
        FUZZ_CHECK(ToUtf8(s.body) == u.body, where);
        FUZZ_CHECK(ToUtf8(s.sortKey) == u.sortKey,
                   where + ": keys " + escaped(u.sortKey) + " and " + escaped(s.sortKey));
    }
    // Detected rather than chosen, a UTF-8 list with a character of three
    // bytes is UTF-8 (unless the list ended at its entry limit before one).
    if (utf8.size() != sjis.size()) {
        const WordList detected = Load(utf8, EncodingChoice::Detect);
        FUZZ_CHECK(detected.encoding() == TextEncoding::Utf8 || !detected.notices().empty(),
                   "a UTF-8 list was taken for Shift_JIS");
    }
    return 0;
}
