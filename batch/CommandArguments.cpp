/*
 * Turns the command line into strings the parser can compare, and such strings back into paths. On
 * Windows each UTF-16 argument passes through FromWide, and PathOfArgument undoes that with
 * ToWide, so the two must stay inverses or a name would reach a different file. Elsewhere the
 * bytes pass through unchanged.
 */
#include "batch/CommandArguments.h"

#ifdef _WIN32
#include "core/encoding/TextEncoding.h"

#include <windows.h>

#include <shellapi.h>

namespace {

// UTF-16 as UTF-8, a lone surrogate kept as the three bytes of its value.
std::string FromWide(const wchar_t *wide)
{
    std::string text;
    for (const wchar_t *at = wide; *at; ++at) {
        char32_t c = static_cast<char16_t>(*at);
        // D842 DFB7 becomes 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7. At the last unit at[1] is
        // the terminating zero, so no pair is formed.
        if (c >= 0xD800 && c < 0xDC00 && at[1] >= 0xDC00 && at[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(at[1]) - 0xDC00);
            ++at;
        }
        AppendUtf8(text, c);
    }
    return text;
}

// The reverse of FromWide.
std::wstring ToWide(const std::string &text)
{
    std::wstring wide;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload bits: for E3 81 82 the length is 3, 0xE3 & 0x0F
        // is 3, and the loop below shifts in 0x01 and 0x02 to give 0x3042.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && at + k < text.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
        if (c >= 0x10000) {
            wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(c);
        }
        at += length;
    }
    return wide;
}

} // namespace

std::vector<std::string> CommandArguments(int, char **)
{
    std::vector<std::string> arguments;
    int count = 0;
    // A null result leaves the list empty, without even the program's name.
    if (wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments.push_back(FromWide(wide[i]));
        ::LocalFree(wide);
    }
    return arguments;
}

std::filesystem::path PathOfArgument(const std::string &argument)
{
    return std::filesystem::path(ToWide(argument));
}

#else

std::vector<std::string> CommandArguments(int argc, char **argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::filesystem::path PathOfArgument(const std::string &argument)
{
    return std::filesystem::path(argument);
}

#endif
