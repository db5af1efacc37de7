/*
 * Sends text to a Windows console as UTF-16 and to every other destination as the bytes given.
 * Both writers try WrittenToConsole first and fall back to the byte stream when it returns false.
 */
#include "batch/ConsoleText.h"

#include "core/pipeline/StandardOutput.h"

#include <cstdio>

#ifdef _WIN32
#include <algorithm>
#include <string>

#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// Whether `stream` is a console; if so, `text` went to it.
bool WrittenToConsole(DWORD stream, std::string_view text)
{
    const HANDLE console = ::GetStdHandle(stream);
    DWORD mode = 0;
    // GetConsoleMode fails for a pipe or a file, which is how redirected output is told from a
    // console.
    if (console == nullptr || console == INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &mode))
        return false;
    std::wstring wide;
    // MultiByteToWideChar rejects a length of zero, so empty text skips the conversion. Otherwise
    // the first call only measures and the second fills the buffer.
    if (!text.empty()) {
        const int size = static_cast<int>(text.size());
        wide.resize(
            static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)));
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    }
    const wchar_t *units = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
        // A console takes a limited amount in one call.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(left, 8192));
        DWORD written = 0;
        // A call may take fewer units than offered, so the loop advances by what was written;
        // stopping at zero keeps it from spinning forever.
        if (!::WriteConsoleW(console, units, chunk, &written, nullptr) || written == 0)
            break;
        units += written;
        left -= written;
    }
    return true;
}
#endif

} // namespace

void WriteStandardOutputText(std::string_view text)
{
#ifdef _WIN32
    if (WrittenToConsole(STD_OUTPUT_HANDLE, text))
        return;
#endif
    WriteStandardOutput(text);
}

void WriteStandardErrorText(std::string_view text)
{
#ifdef _WIN32
    if (WrittenToConsole(STD_ERROR_HANDLE, text))
        return;
#endif
    std::fwrite(text.data(), 1, text.size(), stderr);
}
