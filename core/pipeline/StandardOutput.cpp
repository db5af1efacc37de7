#include "core/pipeline/StandardOutput.h"

#include "core/pipeline/StandardStreams.h"

#include "core/FileError.h"
#include "core/files/SafeFile.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

void WriteStandardOutput(std::span<const std::string_view> pieces)
{
    // Where it stands on /dev/null, the bytes would vanish unseen.
    if (StandardOutputWasClosed())
        throw FileError(Reason::OutputClosed, kStandardOutputName);
    // Nothing of the program's own may wait in the stream's buffer behind the page.
    if (std::fflush(stdout) != 0)
        throw FileError(ReasonForWriteError(errno), kStandardOutputName,
                        std::error_code(errno, std::generic_category()));
    WriteToStandardOutput(pieces, kStandardOutputName);
}

void WriteStandardOutput(std::string_view bytes)
{
    WriteStandardOutput(std::span(&bytes, 1));
}

void UseBinaryStandardStreams()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}
