#pragma once

// A program started the way a shell or a script starts it, for the tests that
// check a command from outside: its arguments as given, its standard streams
// wired as asked, and both outputs collected while it runs, so that neither
// pipe fills up and stalls it. Standard C++ and the system's own calls.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

// A descriptor of the test's own that the program is to write to.
#ifdef _WIN32
using NativeStream = void *; // a HANDLE
#else
using NativeStream = int;
#endif

// Where the program's standard input comes from.
struct InputBytes { // through a pipe, closed after the last byte
    std::string bytes;
};
struct InputFile {
    std::filesystem::path file;
};

// Where its standard output goes.
struct OutputCollected {}; // a pipe, read into ProgramEnd::output
struct OutputAppended {    // the file opened as `>>` opens it
    std::filesystem::path file;
};
struct OutputTo { // the test's own descriptor, as it is (its flags included)
    NativeStream stream;
};

// No stream at all: the program starts without the descriptor (or handle), as
// `<&-` or `>&-` leaves it.
struct StreamClosed {};

using StandardInput = std::variant<InputBytes, InputFile, StreamClosed>;
using StandardOutput = std::variant<OutputCollected, OutputAppended, OutputTo, StreamClosed>;

struct ProgramStart {
    std::filesystem::path program;
    // After the program's own name. On POSIX systems the bytes given; on
    // Windows UTF-8, handed over in UTF-16 on a command line that
    // CommandLineToArgvW splits back into exactly these arguments.
    std::vector<std::string> arguments{};
    std::filesystem::path folder{}; // to start in; empty: the test's own
    StandardInput input = InputBytes{};
    StandardOutput output = OutputCollected{};
#ifndef _WIN32
    // Bytes one file may grow to; past them a write fails with EFBIG instead
    // of SIGXFSZ ending the program. 0: no limit.
    rlim_t fileSizeLimit = 0;
#endif
};

struct ProgramEnd {
    std::optional<int> exitCode; // nothing when a signal ended it, or it ran out of time
    bool timedOut = false;
    std::string output; // standard output, when collected
    std::string errors; // standard error
};

class RunningProgram {
  public:
    // Throws std::system_error when the program cannot be started.
    explicit RunningProgram(const ProgramStart &start);
    // A program never finished is stopped and waited for.
    ~RunningProgram();
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    // Writes the input, collects both outputs until the program closes them,
    // and waits for it to end; a program still running after `limit` is
    // stopped. Once: a later call has nothing to tell.
    ProgramEnd finish(std::chrono::milliseconds limit = std::chrono::minutes(1));

#ifndef _WIN32
    // Whether the program writes to standard error within `wait`, before
    // finish() reads it.
    bool errorsWithin(std::chrono::milliseconds wait) const;
#endif

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Starts the program and finishes it.
inline ProgramEnd RunProgram(const ProgramStart &start)
{
    return RunningProgram(start).finish();
}
