#include "batch/ConsoleText.h"

#include "batch/StandardOutput.h"

#include <cstdio>

#ifdef _WIN32
#include <algorithm>

#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// Whether `stream` is a console; if so, `text` went to it.
bool WrittenToConsole(DWORD stream, const QString &text)
{
    const HANDLE console = ::GetStdHandle(stream);
    DWORD mode = 0;
    if (console == nullptr || console == INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &mode))
        return false;
    const auto *units = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        // A console takes a limited amount in one call.
        const auto chunk = static_cast<DWORD>(std::min<qsizetype>(left, 8192));
        DWORD written = 0;
        if (!::WriteConsoleW(console, units, chunk, &written, nullptr) || written == 0)
            break;
        units += written;
        left -= written;
    }
    return true;
}
#endif

} // namespace

void WriteStandardOutputText(const QString &text)
{
#ifdef _WIN32
    if (WrittenToConsole(STD_OUTPUT_HANDLE, text))
        return;
#endif
    WriteStandardOutput(text.toStdString());
}

void WriteStandardErrorText(const QString &text)
{
#ifdef _WIN32
    if (WrittenToConsole(STD_ERROR_HANDLE, text))
        return;
#endif
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}
