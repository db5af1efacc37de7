#pragma once

// The reading rules written out plainly, one character at a time, with the
// rows as they are told: the fuzzer and the tests hold the program's fast,
// table-driven pass to this.

#include "core/encoding/ShiftJis.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace reference {

inline unsigned codeAt(std::string_view text, std::size_t p)
{
    return static_cast<unsigned>(static_cast<unsigned char>(text[p])) << 8 |
           static_cast<unsigned char>(text[p + 1]);
}

inline void appendCode(std::string &out, unsigned code)
{
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

inline std::string toKatakana(std::string_view reading)
{
    std::string out;
    for (std::size_t p = 0; p < reading.size();) {
        if (sjis::CharLength(reading, p) == 1) {
            out.push_back(reading[p++]);
            continue;
        }
        unsigned code = codeAt(reading, p);
        p += 2;
        if (code >= 0x829F && code <= 0x82DD) // ぁ to み
            code += 0xA1;
        else if (code >= 0x82DE && code <= 0x82F1) // む to ん, past the gap at 0x837F
            code += 0xA2;
        if (code != 0x815D) // ‐ goes
            appendCode(out, code);
    }
    return out;
}

struct Fold {
    unsigned from;
    unsigned to;
};

// Voiced, semi-voiced and small kana to their plain kana.
constexpr Fold kFolds[] = {
    {0x8340, 0x8341}, {0x8342, 0x8343}, {0x8344, 0x8345}, {0x8394, 0x8345}, {0x8346, 0x8347}, // ァィゥヴェ
    {0x8348, 0x8349}, {0x834B, 0x834A}, {0x8395, 0x834A}, {0x834D, 0x834C}, {0x834F, 0x834E}, // ォガヵギグ
    {0x8351, 0x8350}, {0x8396, 0x8350}, {0x8353, 0x8352}, {0x8355, 0x8354}, {0x8357, 0x8356}, // ゲヶゴザジ
    {0x8359, 0x8358}, {0x835B, 0x835A}, {0x835D, 0x835C}, {0x835F, 0x835E}, {0x8361, 0x8360}, // ズゼゾダヂ
    {0x8364, 0x8363}, {0x8362, 0x8363}, {0x8366, 0x8365}, {0x8368, 0x8367}, {0x836F, 0x836E}, // ヅッデドバ
    {0x8370, 0x836E}, {0x8372, 0x8371}, {0x8373, 0x8371}, {0x8375, 0x8374}, {0x8376, 0x8374}, // パビピブプ
    {0x8378, 0x8377}, {0x8379, 0x8377}, {0x837B, 0x837A}, {0x837C, 0x837A}, {0x8383, 0x8384}, // ベペボポャ
    {0x8385, 0x8386}, {0x8387, 0x8388}, {0x838E, 0x838F},                                     // ュョヮ
};

struct VowelRow {
    unsigned vowel;
    unsigned kana[10];
};

// Plain kana by the vowel ー takes after them (0 ends a short row).
constexpr VowelRow kVowelRows[] = {
    {0x8341,
     {0x8341, 0x834A, 0x8354, 0x835E, 0x8369, 0x836E, 0x837D, 0x8384, 0x8389,
      0x838F}}, // アカサタナハマヤラワ
    {0x8343, {0x8343, 0x834C, 0x8356, 0x8360, 0x836A, 0x8371, 0x837E, 0x838A, 0x8390}}, // イキシチニヒミリヰ
    {0x8345, {0x8345, 0x834E, 0x8358, 0x8363, 0x836B, 0x8374, 0x8380, 0x8386, 0x838B}}, // ウクスツヌフムユル
    {0x8347, {0x8347, 0x8350, 0x835A, 0x8365, 0x836C, 0x8377, 0x8381, 0x838C, 0x8391}}, // エケセテネヘメレヱ
    {0x8349,
     {0x8349, 0x8352, 0x835C, 0x8367, 0x836D, 0x837A, 0x8382, 0x8388, 0x838D,
      0x8392}},         // オコソトノホモヨロヲ
    {0x8393, {0x8393}}, // ン
};

inline std::string toSortKey(std::string_view katakana)
{
    std::string out;
    unsigned remembered = 0; // none
    for (std::size_t p = 0; p < katakana.size();) {
        if (sjis::CharLength(katakana, p) == 1) {
            out.push_back(katakana[p++]);
            continue;
        }
        unsigned code = codeAt(katakana, p);
        p += 2;
        for (const Fold &fold : kFolds)
            if (code == fold.from)
                code = fold.to;
        for (const VowelRow &row : kVowelRows)
            if (std::find(std::begin(row.kana), std::end(row.kana), code) != std::end(row.kana))
                remembered = row.vowel;
        if (code == 0x815B) { // ー
            if (remembered == 0)
                continue;
            code = remembered;
        }
        appendCode(out, code);
    }
    return out;
}

} // namespace reference
