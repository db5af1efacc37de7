#include "batch/StandardOutput.h"

#include "core/JishoError.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

void WriteStandardOutput(std::string_view bytes)
{
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    // The buffer's last part reaches the system only here, and may fail here.
    if (!written || std::fflush(stdout) != 0)
        throw JishoError(reasonForWriteError(errno), kStandardOutputName);
}

void UseBinaryStandardStreams()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}
